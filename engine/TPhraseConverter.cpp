#include "TPhraseConverter.h"

#include "PairRule.h"
#include "TPhraseOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

using PairRule::FirstCharacterByte;
using PairRule::FirstLeadByte;
using PairRule::FirstTrailByte;

// The part's first bytes, copied behind the carry, are enough to settle
// every character of the carry.
constexpr std::size_t HeadBytes = 2 * TPhraseTable::MaxReachBytes;

const char* PhraseTableName(ConversionDirection direction, Vocabulary vocabulary) {
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    if (vocabulary == Vocabulary::Local)
        return toBig5 ? "GB2BIGLOCAL" : "BIG2GBLOCAL";
    return toBig5 ? "GB2BIGPHRASES" : "BIG2GBPHRASES";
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

// Where the table's text of `size` bytes of source goes in their room: at
// its end, so that the result, written from the start, may grow.
std::size_t ConvertedAt(std::size_t size) {
    return (TPhraseTable::MostGrowth - 1) * size;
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

// How many bytes of ASCII `text` starts with, at most `size`, at least one:
// eight at a time.
std::size_t AsciiRun(const unsigned char* text, std::size_t size) {
    constexpr std::uint64_t HighBits = 0x8080'8080'8080'8080;
    std::size_t run = 0;
    for (; run + 8 <= size; run += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + run, 8);
        if ((word & HighBits) != 0)
            break;
    }
    while (run < size && text[run] < 0x80)
        ++run;
    return run;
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
                                   ConversionDirection direction, Vocabulary vocabulary)
    : FPairs(PairsOf(big5ToGb, gbToBig5, direction)),
      FFullTables(
          (direction == ConversionDirection::GbToBig5 ? gbToBig5.Tables() : big5ToGb.Tables()) ==
          CodeTables::Full),
      FPhraseData(FModule, PhraseTableName(direction, vocabulary), ResourceType::RawData),
      FPhrases({FPhraseData.Memory(), FPhraseData.Size()}) {}

ByteString TPhraseConverter::Convert(std::string_view source) const {
    std::size_t unmapped = 0;
    return ConvertLine(source, unmapped, nullptr);
}

ByteString TPhraseConverter::Convert(std::string_view source, std::size_t& unmapped) const {
    return ConvertLine(source, unmapped, nullptr);
}

ByteString TPhraseConverter::Convert(std::string_view source, std::size_t& unmapped,
                                     std::vector<TextResize>& resized) const {
    return ConvertLine(source, unmapped, &resized);
}

ByteString TPhraseConverter::ConvertLine(std::string_view source, std::size_t& unmapped,
                                         std::vector<TextResize>* resized) const {
    ByteString result(PartRoom(source.size()), '\0');
    char* const converted = result.data() + ConvertedAt(source.size());
    PendingLead pending;
    const char* const end = FPairs.FinishLine(
        FPairs.ConvertPart(source, converted, pending, unmapped), pending, unmapped);
    TPhraseOutput output(converted, result.data(), resized);
    Scan(Bytes(source), source.size(), {}, source.size(), true, output, unmapped);
    output.CopyUpTo(static_cast<std::size_t>(end - converted));
    result.resize(output.Written());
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
    const std::string_view text = Text(part);
    char* const converted = out + ConvertedAt(carry.size + text.size());
    PendingLead pending;
    FPairs.ConvertPart(part,
                       FPairs.ConvertPart(View(carry, carry.size), converted, pending, unmapped),
                       pending, unmapped);
    TPhraseOutput output(converted, out);
    const Position settled = ScanCarried(carry, text, output, unmapped);
    output.CopyUpTo(settled.converted);

    PhraseCarry rest;
    rest.size = carry.size + text.size() - settled.in;
    if (settled.in < carry.size) {
        const std::size_t fromCarry = carry.size - settled.in;
        std::copy_n(carry.bytes + settled.in, fromCarry, rest.bytes);
        std::copy_n(text.data(), text.size(), rest.bytes + fromCarry);
    } else {
        std::copy_n(text.data() + (settled.in - carry.size), rest.size, rest.bytes);
    }
    unmapped -= CountedUnmapped(rest.bytes, rest.size, converted + settled.converted,
                                FPairs.ReadsFourByteCodes());
    carry = rest;
    return out + output.Written();
}

char* TPhraseConverter::FinishLine(char* out, PhraseCarry& carry, std::size_t& unmapped) const {
    char* const converted = out + ConvertedAt(carry.size);
    PendingLead pending;
    const char* const end =
        FPairs.FinishLine(FPairs.ConvertPart(View(carry, carry.size), converted, pending, unmapped),
                          pending, unmapped);
    TPhraseOutput output(converted, out);
    Scan(carry.bytes, carry.size, {}, carry.size, true, output, unmapped);
    output.CopyUpTo(static_cast<std::size_t>(end - converted));
    carry.size = 0;
    return out + output.Written();
}

PhraseLinesStep TPhraseConverter::ConvertLines(PaddedPart lines, char* out, std::size_t room,
                                               LineEndStyle style, std::size_t& unmapped) const {
    if (lines.bytes.size() + TPairTable::ExtraRoom > room)
        return {};
    // Lines whose targets outgrow the room are tried again, fewer of them.
    PhraseLinesStep step;
    while (!lines.bytes.empty() && !TryConvertLines(lines, out, room, style, unmapped, step))
        lines.bytes =
            lines.bytes.substr(0, WholeLines(lines.bytes.substr(0, lines.bytes.size() / 2)));
    return step;
}

// The table converts the lines into the end of the room, and the result is
// written from its start.
bool TPhraseConverter::TryConvertLines(PaddedPart lines, char* out, std::size_t room,
                                       LineEndStyle style, std::size_t& unmapped,
                                       PhraseLinesStep& step) const {
    const std::size_t size = lines.bytes.size();
    char* const converted = out + (room - size - TPairTable::ExtraRoom);
    std::size_t counted = 0;
    const std::size_t byTable = FPairs.ConvertLines(lines, converted, style, counted);
    // A line the table stopped in goes part by part, phrases and all, and is
    // counted then.
    const std::size_t whole = byTable == size ? size : WholeLines(lines.bytes.substr(0, byTable));
    TPhraseOutput output(converted, out);
    Scan(Bytes(lines.bytes), byTable, {}, whole, true, output, counted);
    output.CopyUpTo(whole);
    if (!output.Fits())
        return false;
    counted -= CountedUnmapped(Bytes(lines.bytes) + whole, byTable - whole, converted + whole,
                               FPairs.ReadsFourByteCodes());
    unmapped += counted;
    step = {whole, output.Written()};
    return true;
}

// Scans the carry followed by `part` as far as the text settles its
// characters, and writes them to `output`. The position is in that text.
TPhraseConverter::Position TPhraseConverter::ScanCarried(const PhraseCarry& carry,
                                                         std::string_view part,
                                                         TPhraseOutput& output,
                                                         std::size_t& unmapped) const {
    // The characters of the carry are settled in a copy of the carry with
    // the part's first bytes behind it; the rest in the part itself.
    unsigned char head[TPhraseTable::MaxReachBytes + HeadBytes];
    const std::size_t inHead = std::min(part.size(), HeadBytes);
    // Copies that may be empty, of a part that may have no bytes at all.
    std::copy_n(carry.bytes, carry.size, head);
    std::copy_n(part.data(), inHead, head + carry.size);
    const std::size_t headSize = carry.size + inHead;
    if (inHead == part.size())
        return Scan(head, headSize, {}, headSize, false, output, unmapped);
    const Position inCarry = Scan(head, headSize, {}, carry.size, false, output, unmapped);
    const Position inPart =
        Scan(Bytes(part), part.size(), {inCarry.in - carry.size, inCarry.converted}, part.size(),
             false, output, unmapped);
    return {carry.size + inPart.in, inPart.converted};
}

// Follows the pairs of text[at.in, size) from `at`, and writes each phrase
// or single to `output` when there is one; stops at the first character at
// or after `stop` where no phrase goes on. Unless the text ends its line, it
// also stops before a character that the next bytes could still settle
// otherwise.
//
// Phrases hold only pairs, and none holds two characters in a row that the
// filter says none holds: there the text is cut into phrases anew. So the
// search for phrases starts only where the filter says that a phrase that
// changes the text may start, or at a character with a single, from the
// last such cut before it, and goes on until the next cut.
TPhraseConverter::Position TPhraseConverter::Scan(const unsigned char* text, std::size_t size,
                                                  Position at, std::size_t stop, bool lineEnds,
                                                  TPhraseOutput& output,
                                                  std::size_t& unmapped) const {
    const std::size_t reach = FPhrases.ReachBytes();
    const std::size_t limit =
        lineEnds ? stop : std::min(stop, size >= reach ? size - reach + 1 : 0);
    const bool fourByteCodes = FPairs.ReadsFourByteCodes();
    std::size_t in = at.in;
    std::size_t converted = at.converted;
    // Where a phrase may start, and the search may begin: all from it to
    // `in` are pairs.
    std::size_t cut = in;
    while (in < limit) {
        const unsigned lead = text[in];
        if (lead >= FirstLeadByte && in + 1 < size && text[in + 1] >= FirstTrailByte) {
            // A pair, the most frequent; no four-byte code, which has a
            // digit second.
            if ((in + 3 < size && FPhrases.MayChange(text + in)) || FPhrases.HasSingle(text + in)) {
                const std::size_t from = LastCut(text, cut, in);
                const Position past = PutPhrases(text, size, {from, converted - (in - from)}, limit,
                                                 output, unmapped);
                in = past.in;
                converted = past.converted;
                cut = in;
            } else {
                in += 2;
                converted += 2;
            }
        } else if (lead < 0x80) {
            // ASCII passes, and has no single.
            const std::size_t run = AsciiRun(text + in, limit - in);
            in += run;
            converted += run;
            cut = in;
        } else if (lead < FirstLeadByte) {
            if (FPhrases.HasSingle(text[in])) {
                const TPhraseTable::Match single = FPhrases.Single(text + in, 1, FFullTables);
                if (single.length != 0)
                    unmapped -=
                        output.Replace(converted, 1, single.target, single.targetLength, in);
            }
            ++in;
            ++converted;
            cut = in;
        } else if (in + 1 == size) {
            // Only at a line's end: a lead byte with no trail byte.
            ++in;
            converted += lead >= FirstCharacterByte ? 2 : 1;
            cut = in;
        } else if (fourByteCodes && PairRule::FourBytePrefix(text + in, size - in) == 4) {
            // One character of four bytes, in no phrase.
            in += 4;
            converted += 2;
            cut = in;
        } else {
            // No pair: two spaces for a lead byte, or the byte itself, and
            // then the next byte on its own. Taken together, so that the
            // table never has a byte waiting where a scan stops.
            in += 2;
            converted += lead >= FirstCharacterByte ? 3 : 2;
            cut = in;
        }
    }
    // The scan may have stepped into a phrase that goes on after it.
    if (in != cut && in + 1 < size) {
        const std::size_t from = LastCut(text, cut, in);
        if (from != in)
            return PutPhrases(text, size, {from, converted - (in - from)}, limit, output, unmapped);
    }
    return {in, converted};
}

// The last place at or before `in`, and not before `cut`, where no phrase
// holds the characters on both sides. All from `cut` to `in` are pairs.
bool TPhraseConverter::StartsWord(const unsigned char* at, const unsigned char* end) const {
    const TPhraseTable::Match match = FPhrases.Find(at, end);
    return match.length != 0 && !match.inner;
}

std::size_t TPhraseConverter::LastCut(const unsigned char* text, std::size_t cut,
                                      std::size_t in) const {
    while (in > cut && FPhrases.MayBeInside(text + in - 2))
        in -= 2;
    return in;
}

// Puts the longest phrase from each character in its place, or the
// character's single, from `at`, a place where a phrase may start, to the
// next place before which no phrase can end later, at or after `limit`.
TPhraseConverter::Position TPhraseConverter::PutPhrases(const unsigned char* text, std::size_t size,
                                                        Position at, std::size_t limit,
                                                        TPhraseOutput& output,
                                                        std::size_t& unmapped) const {
    std::size_t in = at.in;
    std::size_t converted = at.converted;
    do {
        TPhraseTable::Match match = FPhrases.Find(text + in, text + size);
        if (match.inner)
            match = InnerAt(text, size, in, match);
        if (match.length == 0 && FPhrases.HasSingle(text + in))
            match = FPhrases.Single(text + in, 2, FFullTables);
        if (match.length != 0)
            unmapped -=
                output.Replace(converted, match.length, match.target, match.targetLength, in);
        const std::size_t length = match.length != 0 ? match.length : 2;
        in += length;
        converted += length;
    } while (in < limit && in + 1 < size && PairRule::LeadsPair(text[in], text[in + 1]) &&
             FPhrases.MayBeInside(text + in - 2));
    return {in, converted};
}

// The inner phrase that starts at `in`, where no word does: `match`, the
// longest, or the longest that ends by the first word that starts within
// it, or none.
TPhraseTable::Match TPhraseConverter::InnerAt(const unsigned char* text, std::size_t size,
                                              std::size_t in, TPhraseTable::Match match) const {
    while (match.inner) {
        std::size_t within = in + 2;
        while (within < in + match.length && !StartsWord(text + within, text + size))
            within += 2;
        if (within == in + match.length)
            break;
        match = FPhrases.Find(text + in, text + within);
    }
    return match;
}
