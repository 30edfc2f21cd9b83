#include "TPhraseConverter.h"

#include "PairRule.h"

#include <algorithm>
#include <cstring>

namespace {

using PairRule::FirstCharacterByte;
using PairRule::FirstLeadByte;
using PairRule::FirstTrailByte;

// The part's first bytes, copied behind the carry, are enough for any
// phrase that starts in the carry.
constexpr std::size_t HeadBytes = 2 * TPhraseTable::MaxPhraseBytes;

const char* PhraseTableName(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? "GB2BIGPHRASES" : "BIG2GBPHRASES";
}

const TPairTable& PairsOf(const TBIG2GB& big5ToGb, const TGB2BIG& gbToBig5,
                          ConversionDirection direction) {
    if (direction == ConversionDirection::GbToBig5)
        return gbToBig5;
    return big5ToGb;
}

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

std::string_view View(const PhraseCarry& carry, std::size_t size) {
    return {reinterpret_cast<const char*>(carry.bytes), size};
}

std::string_view Text(std::string_view part) {
    return part;
}

std::string_view Text(PaddedPart part) {
    return part.bytes;
}

// How many characters the table counted as without counterpart when it
// converted `text` to `out`: pairs that gave two spaces, and lone lead
// bytes. A lead byte that ends the text waited, and was not counted.
std::size_t CountedUnmapped(const unsigned char* text, std::size_t size, const char* out,
                            bool fourByteCodes) {
    std::size_t counted = 0;
    std::size_t in = 0;
    std::size_t put = 0;
    while (in < size) {
        const unsigned lead = text[in];
        const std::size_t four = fourByteCodes ? PairRule::FourBytePrefix(text + in, size - in) : 0;
        if (lead < FirstLeadByte) {
            ++in;
            ++put;
        } else if (in + 1 == size || (four != 0 && four == size - in && four < 4)) {
            // What waits for the bytes that may end it.
            break;
        } else if (four == 4) {
            counted += out[put] == ' ' && out[put + 1] == ' ';
            in += 4;
            put += 2;
        } else if (text[in + 1] < FirstTrailByte) {
            counted += lead >= FirstCharacterByte;
            in += 2;
            put += lead >= FirstCharacterByte ? 3 : 2;
        } else {
            counted += out[put] == ' ' && out[put + 1] == ' ';
            in += 2;
            put += 2;
        }
    }
    return counted;
}

// How many bytes up to and with the last line end of `text`; a CR that ends
// the text may still have its LF after it.
std::size_t WholeLines(std::string_view text) {
    std::size_t lineEnd = text.find_last_of("\r\n");
    if (lineEnd != std::string_view::npos && lineEnd + 1 == text.size() && text[lineEnd] == '\r')
        lineEnd = lineEnd == 0 ? std::string_view::npos : text.find_last_of("\r\n", lineEnd - 1);
    return lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
}

} // namespace

TPhraseConverter::TPhraseConverter(const TBIG2GB& big5ToGb, const TGB2BIG& gbToBig5,
                                   ConversionDirection direction)
    : FPairs(PairsOf(big5ToGb, gbToBig5, direction)),
      FPhraseData(FModule, PhraseTableName(direction), ResourceType::RawData),
      FPhrases({FPhraseData.Memory(), FPhraseData.Size()}) {}

ByteString TPhraseConverter::Convert(std::string_view source) const {
    std::size_t unmapped = 0;
    return Convert(source, unmapped);
}

ByteString TPhraseConverter::Convert(std::string_view source, std::size_t& unmapped) const {
    ByteString result = FPairs.Convert(source, unmapped);
    Scan(Bytes(source), source.size(), {}, source.size(), true, result.data(), unmapped);
    return result;
}

char* TPhraseConverter::ConvertPart(std::string_view part, char* out, PhraseCarry& carry,
                                    std::size_t& unmapped) const {
    return ConvertCarried(part, out, carry, unmapped);
}

char* TPhraseConverter::ConvertPart(PaddedPart part, char* out, PhraseCarry& carry,
                                    std::size_t& unmapped) const {
    return ConvertCarried(part, out, carry, unmapped);
}

// The text is the carry followed by the part. The table converts all of it,
// the phrases are put in as far as the text settles them, and the rest
// becomes the carry, to be converted again with the next part: what the
// table counted in it is taken back.
template <typename Part>
char* TPhraseConverter::ConvertCarried(Part part, char* out, PhraseCarry& carry,
                                       std::size_t& unmapped) const {
    PendingLead pending;
    FPairs.ConvertPart(part, FPairs.ConvertPart(View(carry, carry.size), out, pending, unmapped),
                       pending, unmapped);
    const std::string_view text = Text(part);
    const Position settled = ScanCarried(carry, text, out, unmapped);

    PhraseCarry rest;
    rest.size = carry.size + text.size() - settled.in;
    if (settled.in < carry.size) {
        const std::size_t fromCarry = carry.size - settled.in;
        std::copy_n(carry.bytes + settled.in, fromCarry, rest.bytes);
        std::copy_n(text.data(), text.size(), rest.bytes + fromCarry);
    } else {
        std::copy_n(text.data() + (settled.in - carry.size), rest.size, rest.bytes);
    }
    unmapped -=
        CountedUnmapped(rest.bytes, rest.size, out + settled.out, FPairs.ReadsFourByteCodes());
    carry = rest;
    return out + settled.out;
}

char* TPhraseConverter::FinishLine(char* out, PhraseCarry& carry, std::size_t& unmapped) const {
    PendingLead pending;
    char* const end = FPairs.FinishLine(
        FPairs.ConvertPart(View(carry, carry.size), out, pending, unmapped), pending, unmapped);
    Scan(carry.bytes, carry.size, {}, carry.size, true, out, unmapped);
    carry.size = 0;
    return end;
}

std::size_t TPhraseConverter::ConvertLines(PaddedPart lines, char* out, LineEndStyle style,
                                           std::size_t& unmapped) const {
    std::size_t counted = 0;
    const std::size_t converted = FPairs.ConvertLines(lines, out, style, counted);
    if (converted == lines.bytes.size()) {
        Scan(Bytes(lines.bytes), converted, {}, converted, true, out, counted);
        unmapped += counted;
        return converted;
    }
    // A line the table stopped in goes part by part, phrases and all, and is
    // counted then.
    const std::size_t whole = WholeLines(lines.bytes.substr(0, converted));
    Scan(Bytes(lines.bytes), converted, {}, whole, true, out, counted);
    unmapped += counted - CountedUnmapped(Bytes(lines.bytes) + whole, converted - whole,
                                          out + whole, FPairs.ReadsFourByteCodes());
    return whole;
}

// Scans the carry followed by `part` as far as the text settles its phrases,
// and puts them in their place at `out`. The position is in that text.
TPhraseConverter::Position TPhraseConverter::ScanCarried(const PhraseCarry& carry,
                                                         std::string_view part, char* out,
                                                         std::size_t& unmapped) const {
    // A phrase that starts in the carry is searched in a copy of the carry
    // with the part's first bytes behind it; the rest in the part itself.
    unsigned char head[TPhraseTable::MaxPhraseBytes + HeadBytes];
    const std::size_t inHead = std::min(part.size(), HeadBytes);
    // Copies that may be empty, of a part that may have no bytes at all.
    std::copy_n(carry.bytes, carry.size, head);
    std::copy_n(part.data(), inHead, head + carry.size);
    const std::size_t headSize = carry.size + inHead;
    if (inHead == part.size())
        return Scan(head, headSize, {}, headSize, false, out, unmapped);
    const Position inCarry = Scan(head, headSize, {}, carry.size, false, out, unmapped);
    const Position inPart = Scan(Bytes(part), part.size(), {inCarry.in - carry.size, inCarry.out},
                                 part.size(), false, out, unmapped);
    return {carry.size + inPart.in, inPart.out};
}

// Follows the pairs of text[at.in, size) from `at`, and puts each phrase in
// its place at `out` when there is one; stops at the first character at or
// after `stop` where no phrase goes on. Unless the text ends its line, it
// also stops before a character whose phrase the next bytes could still
// make longer.
//
// Phrases hold only pairs, and none holds two characters in a row that the
// filter says none holds: there the text is cut into phrases anew. So the
// search for phrases starts only where the filter says that a phrase that
// changes the text may start, from the last such cut before it, and goes on
// until the next cut.
TPhraseConverter::Position TPhraseConverter::Scan(const unsigned char* text, std::size_t size,
                                                  Position at, std::size_t stop, bool lineEnds,
                                                  char* out, std::size_t& unmapped) const {
    const std::size_t longest = FPhrases.LongestBytes();
    const std::size_t limit =
        lineEnds ? stop : std::min(stop, size >= longest ? size - longest + 1 : 0);
    const bool fourByteCodes = FPairs.ReadsFourByteCodes();
    std::size_t in = at.in;
    std::size_t put = at.out;
    // Where a phrase may start, and the search may begin: all from it to
    // `in` are pairs.
    std::size_t cut = in;
    while (in < limit) {
        const unsigned lead = text[in];
        if (lead < FirstLeadByte) {
            ++in;
            ++put;
            cut = in;
        } else if (in + 1 == size) {
            // Only at a line's end: a lead byte with no trail byte.
            ++in;
            put += lead >= FirstCharacterByte ? 2 : 1;
            cut = in;
        } else if (fourByteCodes && PairRule::FourBytePrefix(text + in, size - in) == 4) {
            // One character of four bytes, in no phrase.
            in += 4;
            put += 2;
            cut = in;
        } else if (text[in + 1] < FirstTrailByte) {
            // No pair: two spaces for a lead byte, or the byte itself, and
            // then the next byte on its own. Taken together, so that the
            // table never has a byte waiting where a scan stops.
            in += 2;
            put += lead >= FirstCharacterByte ? 3 : 2;
            cut = in;
        } else if (in + 3 < size && FPhrases.MayChange(text + in)) {
            const std::size_t from = LastCut(text, cut, in);
            const Position past =
                PutPhrases(text, size, {from, put - (in - from)}, limit, out, unmapped);
            in = past.in;
            put = past.out;
            cut = in;
        } else {
            in += 2;
            put += 2;
        }
    }
    // The scan may have stepped into a phrase that goes on after it.
    if (in != cut && in + 1 < size) {
        const std::size_t from = LastCut(text, cut, in);
        if (from != in)
            return PutPhrases(text, size, {from, put - (in - from)}, limit, out, unmapped);
    }
    return {in, put};
}

// The last place at or before `in`, and not before `cut`, where no phrase
// holds the characters on both sides. All from `cut` to `in` are pairs.
std::size_t TPhraseConverter::LastCut(const unsigned char* text, std::size_t cut,
                                      std::size_t in) const {
    while (in > cut && FPhrases.MayBeInside(text + in - 2))
        in -= 2;
    return in;
}

// Puts the longest phrase from each character in its place, from `at`, a
// place where a phrase may start, to the next place before which no phrase
// can end later, at or after `limit`.
TPhraseConverter::Position TPhraseConverter::PutPhrases(const unsigned char* text, std::size_t size,
                                                        Position at, std::size_t limit, char* out,
                                                        std::size_t& unmapped) const {
    std::size_t in = at.in;
    std::size_t put = at.out;
    do {
        const TPhraseTable::Match match = FPhrases.Find(text + in, text + size);
        const std::size_t length = match.length != 0 ? match.length : 2;
        if (match.length != 0)
            unmapped -= Put(match, out + put);
        in += length;
        put += length;
    } while (in < limit && in + 1 < size && PairRule::LeadsPair(text[in], text[in + 1]) &&
             FPhrases.MayBeInside(text + in - 2));
    return {in, put};
}

// Writes a phrase's characters over what the table gave; returns how many
// of them the table had no counterpart for.
std::size_t TPhraseConverter::Put(const TPhraseTable::Match& match, char* at) {
    std::size_t putRight = 0;
    for (std::size_t i = 0; i < match.length; i += 2)
        putRight += at[i] == ' ' && at[i + 1] == ' ' &&
                    (match.target[i] != ' ' || match.target[i + 1] != ' ');
    std::memcpy(at, match.target, match.length);
    return putRight;
}
