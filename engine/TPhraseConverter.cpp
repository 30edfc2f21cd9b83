#include "TPhraseConverter.h"

#include "BIG2GB.h"
#include "GB2BIG.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The part's first bytes, copied behind the carry, are enough for any
// phrase that starts in the carry.
constexpr std::size_t HeadBytes = 2 * TPhraseTable::MaxPhraseBytes;

const char* CodeTableName(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? "GB2BIG" : "BIG2GB";
}

const char* PhraseTableName(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? "GB2BIGPHRASES" : "BIG2GBPHRASES";
}

std::uint16_t BaseOf(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? TGB2BIG::Base : TBIG2GB::Base;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string_view View(const PhraseCarry& carry) {
    return {reinterpret_cast<const char*>(carry.bytes), carry.size};
}

// How many bytes after the last CR LF of `text`.
std::size_t WholeLines(std::string_view text) {
    const std::size_t lf = text.rfind("\r\n");
    return lf == std::string_view::npos ? 0 : lf + 2;
}

} // namespace

TPhraseConverter::TPhraseConverter(ConversionDirection direction)
    : FCodeTable(FModule, CodeTableName(direction), ResourceType::RawData),
      FPhraseData(FModule, PhraseTableName(direction), ResourceType::RawData),
      FPairs({FCodeTable.Memory(), FCodeTable.Size()}, BaseOf(direction)),
      FPhrases({FPhraseData.Memory(), FPhraseData.Size()}) {}

ByteString TPhraseConverter::Convert(std::string_view source) const {
    ByteString result = FPairs.Convert(source);
    Scan(Bytes(source), source.size(), {}, source.size(), true, result.data());
    return result;
}

char* TPhraseConverter::ConvertPart(std::string_view part, char* out, PhraseCarry& carry) const {
    PendingLead pending;
    char* const end = FPairs.ConvertPart(View(carry), out, pending);
    FPairs.ConvertPart(part, end, pending);
    return TakePhrases(part, out, carry);
}

char* TPhraseConverter::ConvertPart(PaddedPart part, char* out, PhraseCarry& carry) const {
    PendingLead pending;
    char* const end = FPairs.ConvertPart(View(carry), out, pending);
    FPairs.ConvertPart(part, end, pending);
    return TakePhrases(part.bytes, out, carry);
}

char* TPhraseConverter::FinishLine(char* out, PhraseCarry& carry) const {
    PendingLead pending;
    char* const end = FPairs.FinishLine(FPairs.ConvertPart(View(carry), out, pending), pending);
    Scan(carry.bytes, carry.size, {}, carry.size, true, out);
    carry.size = 0;
    return end;
}

std::size_t TPhraseConverter::ConvertLines(PaddedPart lines, char* out) const {
    std::size_t converted = FPairs.ConvertLines(lines, out);
    // A line the code table stopped in goes part by part, phrases and all.
    if (converted < lines.bytes.size())
        converted = WholeLines(lines.bytes.substr(0, converted));
    Scan(Bytes(lines.bytes), converted, {}, converted, true, out);
    return converted;
}

// The text the code table has converted at `out` is the carry followed by
// `part`. Puts the phrases that end in it in their place and keeps the end
// that may still begin one in `carry`; returns the end of the rest.
char* TPhraseConverter::TakePhrases(std::string_view part, char* out, PhraseCarry& carry) const {
    // A phrase that starts in the carry is searched in a copy of the carry
    // with the part's first bytes behind it; the rest in the part itself.
    unsigned char head[TPhraseTable::MaxPhraseBytes + HeadBytes];
    const std::size_t inHead = std::min(part.size(), HeadBytes);
    std::memcpy(head, carry.bytes, carry.size);
    std::memcpy(head + carry.size, part.data(), inHead);
    const std::size_t headSize = carry.size + inHead;
    const unsigned char* text = head;
    std::size_t size = headSize;
    Position at =
        Scan(head, headSize, {}, inHead == part.size() ? headSize : carry.size, false, out);
    if (inHead < part.size()) {
        text = Bytes(part);
        size = part.size();
        at = Scan(text, size, {at.in - carry.size, at.out}, size, false, out);
    }
    carry.size = size - at.in;
    std::memcpy(carry.bytes, text + at.in, carry.size);
    return out + at.out;
}

// Puts each phrase of text[at.in, size) in its place at `out`, scanning
// from `at` and stopping at the first character at or after `stop`. Unless
// the text ends its line, it stops before a character whose phrase the next
// bytes could still make longer.
TPhraseConverter::Position TPhraseConverter::Scan(const unsigned char* text, std::size_t size,
                                                  Position at, std::size_t stop, bool lineEnds,
                                                  char* out) const {
    const std::size_t longest = lineEnds ? 0 : FPhrases.LongestBytes();
    std::size_t in = at.in;
    std::size_t put = at.out;
    while (in < stop && size - in >= longest) {
        const unsigned lead = text[in];
        if (lead < 0x81) {
            ++in;
            ++put;
        } else if (in + 1 == size) {
            // Only at a line's end: a lead byte with no trail byte.
            ++in;
            put += lead > 0xA0 ? 2 : 1;
        } else if (text[in + 1] < 0x40) {
            // No pair: two spaces for a lead byte, or the byte itself, and
            // then the next byte on its own. Taken together, so that a part
            // never ends between them.
            in += 2;
            put += lead > 0xA0 ? 3 : 2;
        } else {
            const TPhraseTable::Match match =
                lead > 0xA0 ? FPhrases.Find(text + in, text + size) : TPhraseTable::Match{};
            if (match.length != 0) {
                std::memcpy(out + put, match.target, match.length);
                in += match.length;
                put += match.length;
            } else {
                in += 2;
                put += 2;
            }
        }
    }
    return {in, put};
}
