#include "TUnicodeConverter.h"

#include "PairRule.h"
#include "TResourceStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Text goes through in pieces that keep the units in the cache.
constexpr std::size_t PieceSize = 16 * 1024;
// Units after the last, read by the phrase filter and never converted.
constexpr std::size_t PadUnits = 2;
constexpr std::uint32_t Replacement = 0xFFFD;
constexpr std::uint16_t ByteOrderMark = 0xFEFF;
constexpr std::uint64_t HighBits = 0x8080'8080'8080'8080;

// Units are stored big-endian, as the phrase tables hold them.
void PutUnit(unsigned char* at, std::uint32_t unit) {
    auto value = static_cast<std::uint16_t>(unit);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap16(value);
    std::memcpy(at, &value, 2);
}

std::uint16_t UnitAt(const unsigned char* at) {
    std::uint16_t value;
    std::memcpy(&value, at, 2);
    if constexpr (std::endian::native == std::endian::little)
        value = __builtin_bswap16(value);
    return value;
}

// The character maps hold hanzi alone.
constexpr std::uint16_t FirstMapped = 0x3400;

// Writes `cp` as one unit or a surrogate pair; returns the end.
unsigned char* PutCodePoint(unsigned char* out, std::uint32_t cp) {
    if (cp < 0x10000) {
        PutUnit(out, cp);
        return out + 2;
    }
    cp -= 0x10000;
    PutUnit(out, 0xD800 + (cp >> 10));
    PutUnit(out + 2, 0xDC00 + (cp & 0x3FF));
    return out + 4;
}

unsigned char* PutSpaces(unsigned char* out) {
    PutUnit(out, ' ');
    PutUnit(out + 2, ' ');
    return out + 4;
}

// A code read from GB or Big5: its code point, or two spaces for one that
// has none (0), counted in `unmapped`.
unsigned char* PutMapped(unsigned char* out, std::uint32_t cp, std::size_t& unmapped) {
    if (cp != 0)
        return PutCodePoint(out, cp);
    ++unmapped;
    return PutSpaces(out);
}

// How a UTF-8 sequence starting with `lead` goes on: the bytes that follow
// and the range of the first of them (no overlong form, no surrogate,
// nothing beyond U+10FFFF); none for a byte that starts no sequence.
struct Utf8Lead {
    int follow;
    unsigned char low;
    unsigned char high;
};

constexpr Utf8Lead LeadOf(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return {1, 0x80, 0xBF};
    if (lead == 0xE0)
        return {2, 0xA0, 0xBF};
    if (lead == 0xED)
        return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {2, 0x80, 0xBF};
    if (lead == 0xF0)
        return {3, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {3, 0x80, 0xBF};
    if (lead == 0xF4)
        return {3, 0x80, 0x8F};
    return {0, 0, 0};
}

// The UTF-8 sequence at `in`, of `available` bytes: how many bytes it
// takes and its code point; `length` 0 with `cut` set when the bytes end
// before it does, and otherwise, when broken, the length of its maximal
// valid part (at least 1) and no code point.
struct Utf8Step {
    std::size_t length;
    std::uint32_t cp;
    bool valid;
    bool cut;
};

Utf8Step ReadUtf8(const unsigned char* in, std::size_t available) {
    const Utf8Lead lead = LeadOf(in[0]);
    if (lead.follow == 0)
        return {1, 0, false, false};
    std::uint32_t cp = in[0] & (0x3F >> lead.follow);
    for (int i = 1; i <= lead.follow; ++i) {
        if (static_cast<std::size_t>(i) == available)
            return {0, 0, false, true};
        const unsigned char low = i == 1 ? lead.low : 0x80;
        const unsigned char high = i == 1 ? lead.high : 0xBF;
        if (in[i] < low || in[i] > high)
            return {static_cast<std::size_t>(i), 0, false, false};
        cp = cp << 6 | (in[i] & 0x3F);
    }
    return {static_cast<std::size_t>(lead.follow) + 1, cp, true, false};
}

// A run of ASCII from `in`, a word at a time where it can: each byte a unit.
void WidenAscii(const unsigned char*& in, const unsigned char* end, unsigned char*& out) {
    while (end - in >= 8) {
        std::uint64_t word;
        std::memcpy(&word, in, 8);
        if ((word & HighBits) != 0)
            break;
        for (int i = 0; i < 8; ++i) {
            out[2 * i] = 0;
            out[2 * i + 1] = in[i];
        }
        in += 8;
        out += 16;
    }
    for (; in != end && *in < 0x80; ++in, out += 2)
        PutUnit(out, *in);
}

// A run of ASCII units from `in`, four at a time where it can: each a byte.
void NarrowAscii(const unsigned char*& in, const unsigned char* end, char*& out) {
    while (end - in >= 8 && (in[0] | in[2] | in[4] | in[6]) == 0 &&
           ((in[1] | in[3] | in[5] | in[7]) & 0x80) == 0) {
        out[0] = static_cast<char>(in[1]);
        out[1] = static_cast<char>(in[3]);
        out[2] = static_cast<char>(in[5]);
        out[3] = static_cast<char>(in[7]);
        out += 4;
        in += 8;
    }
    for (; in != end && in[0] == 0 && in[1] < 0x80; in += 2)
        *out++ = static_cast<char>(in[1]);
}

// How many bytes the UTF-8 character at `in` takes, its maximal valid part
// when broken; 0 when the bytes end before it does.
std::size_t Utf8Length(const unsigned char* in, std::size_t available) {
    const Utf8Step step = ReadUtf8(in, available);
    return step.cut ? 0 : step.length;
}

// How many bytes the GB or Big5 character at `in` takes, read as the code
// tables read it; 0 when the bytes end before it does.
std::size_t PairLength(const unsigned char* in, std::size_t available) {
    if (in[0] < PairRule::FirstLeadByte)
        return 1;
    if (available == 1)
        return 0;
    if (in[1] >= PairRule::FirstTrailByte)
        return 2;
    const std::size_t prefix = PairRule::FourBytePrefix(in, available);
    if (prefix == 4)
        return 4;
    return prefix != 0 && prefix == available ? 0 : 1;
}

// Big5 has no four-byte codes.
std::size_t Big5Length(const unsigned char* in, std::size_t available) {
    if (in[0] < PairRule::FirstLeadByte)
        return 1;
    if (available == 1)
        return 0;
    return in[1] >= PairRule::FirstTrailByte ? 2 : 1;
}

// The result of conversion by phrase, in units: the mapped units copied as
// far as nothing takes their place, and a phrase's or single's target
// written in the place of what it takes.
class UnitOutput {
  public:
    UnitOutput(const unsigned char* mapped, unsigned char* result)
        : FMapped(mapped), FResult(result) {}

    void CopyUpTo(std::size_t at) {
        if (at <= FCopied)
            return;
        std::memcpy(FResult + 2 * FWritten, FMapped + 2 * FCopied, 2 * (at - FCopied));
        FWritten += at - FCopied;
        FCopied = at;
    }
    void Replace(std::size_t at, const TPhraseTable::Match& match) {
        CopyUpTo(at);
        std::memcpy(FResult + 2 * FWritten, match.target, match.targetLength);
        FWritten += match.targetLength / 2;
        FCopied = at + match.length / 2;
    }
    std::size_t Written() const { return FWritten; }

  private:
    const unsigned char* FMapped;
    unsigned char* FResult;
    std::size_t FCopied = 0;
    std::size_t FWritten = 0;
};

bool StartsWord(const TPhraseTable& phrases, const unsigned char* at, const unsigned char* end) {
    const TPhraseTable::Match match = phrases.Find(at, end);
    return match.length != 0 && !match.inner;
}

// The inner phrase that starts at unit `at`, where no word does: `match`,
// the longest, or the longest that ends by the first word that starts
// within it, or none.
TPhraseTable::Match InnerAt(const TPhraseTable& phrases, const unsigned char* source,
                            std::size_t units, std::size_t at, TPhraseTable::Match match) {
    while (match.inner) {
        const std::size_t end = at + match.length / 2;
        std::size_t within = at + 1;
        while (within < end && !StartsWord(phrases, source + 2 * within, source + 2 * units))
            ++within;
        if (within == end)
            break;
        match = phrases.Find(source + 2 * at, source + 2 * within);
    }
    return match;
}

// The last place at or before `at`, and not before `cut`, where no phrase
// holds the units on both sides.
std::size_t LastCut(const TPhraseTable& phrases, const unsigned char* source, std::size_t cut,
                    std::size_t at) {
    while (at > cut && phrases.MayBeInside(source + 2 * (at - 1)))
        --at;
    return at;
}

// Puts the longest phrase from each unit in its place, or the unit's
// single, from `from`, a place where a phrase may start, to the next place
// before which no phrase can end later, at or after `limit`.
std::size_t PutPhrases(const TPhraseTable& phrases, const unsigned char* source, std::size_t units,
                       std::size_t from, std::size_t limit, UnitOutput& output) {
    std::size_t at = from;
    do {
        TPhraseTable::Match match = phrases.Find(source + 2 * at, source + 2 * units);
        if (match.inner)
            match = InnerAt(phrases, source, units, at, match);
        if (match.length == 0 && phrases.HasSingle(source + 2 * at))
            match = phrases.Single(source + 2 * at, 2, true);
        if (match.length != 0) {
            output.Replace(at, match);
            at += match.length / 2;
        } else {
            ++at;
        }
    } while (at < limit && at < units && phrases.MayBeInside(source + 2 * (at - 1)));
    return at;
}

// Puts the phrases in their place as far as the text settles them, and
// returns how many units are settled: all at the text's end.
//
// As the GB and Big5 converters do: the search starts only where the filter
// says that a phrase that changes the text may start, or at a unit with a
// single, from the last place before it that no phrase spans, and goes on
// until the next such place.
std::size_t ScanPhrases(const TPhraseTable& phrases, const unsigned char* source, std::size_t units,
                        bool last, UnitOutput& output) {
    const std::size_t reach = phrases.ReachBytes() / 2;
    const std::size_t limit = last ? units : units >= reach ? units - reach + 1 : 0;
    std::size_t at = 0;
    std::size_t cut = 0;
    while (at < limit) {
        if ((at + 1 < units && phrases.MayChange(source + 2 * at)) ||
            phrases.HasSingle(source + 2 * at)) {
            at = PutPhrases(phrases, source, units, LastCut(phrases, source, cut, at), limit,
                            output);
            cut = at;
        } else {
            ++at;
        }
    }
    // The scan may have stepped into a phrase that goes on after it.
    if (at != cut && at < units) {
        const std::size_t from = LastCut(phrases, source, cut, at);
        if (from != at)
            return PutPhrases(phrases, source, units, from, limit, output);
    }
    return at;
}

} // namespace

TUnicodeConverter::TUnicodeConverter(const TUnicodeMap& map, const Setup& setup)
    : FMap(map), FSetup(setup) {
    if (setup.byPhrase)
        FPhrases.emplace(map.PhraseTable(setup.direction, setup.vocabulary));
}

ByteString TUnicodeConverter::ConvertAll(std::string_view text, std::size_t& unmapped) const {
    std::string out;
    UnicodeCarry carry;
    Convert(text, out, carry, unmapped);
    Finish(out, carry, unmapped);
    return out;
}

void TUnicodeConverter::Convert(std::string_view piece, std::string& out, UnicodeCarry& carry,
                                std::size_t& unmapped) const {
    for (std::size_t at = 0; at < piece.size(); at += PieceSize)
        ConvertPiece(piece.substr(at, PieceSize), false, out, carry, unmapped);
}

void TUnicodeConverter::Finish(std::string& out, UnicodeCarry& carry, std::size_t& unmapped) const {
    ConvertPiece({}, true, out, carry, unmapped);
    if (FSetup.lineEnds == LineEndStyle::CrLf && carry.wroteAny && carry.last != '\r' &&
        carry.last != '\n')
        out.append("\r\n");
    carry = UnicodeCarry{};
}

// Reads the piece after the carried units, converts every unit, puts the
// phrases in as far as the text settles them and writes the settled units;
// the rest waits in the carry.
void TUnicodeConverter::ConvertPiece(std::string_view piece, bool last, std::string& out,
                                     UnicodeCarry& carry, std::size_t& unmapped) const {
    // Every input byte gives at most two units (a lone lead byte's two
    // spaces); the carry's bytes at most two each as well.
    const std::size_t most = carry.units + 2 * (piece.size() + carry.count) + PadUnits + 4;
    if (carry.source.size() < 2 * most) {
        carry.source.resize(2 * most);
        carry.converted.resize(2 * most);
        if (FPhrases)
            carry.result.resize(2 * TPhraseTable::MostGrowth * most);
    }
    unsigned char* const source = carry.source.data();
    const auto* const in = reinterpret_cast<const unsigned char*>(piece.data());
    const unsigned char* const end =
        Decode(in, in + piece.size(), last, source + 2 * carry.units, carry, unmapped);
    carry.offset += piece.size();
    const auto units = static_cast<std::size_t>(end - source) / 2;
    std::memset(source + 2 * units, 0, 2 * PadUnits);
    unsigned char* const converted = carry.converted.data();
    MapUnits(source, units, converted);
    std::size_t settled = units;
    if (FPhrases) {
        UnitOutput output(converted, carry.result.data());
        settled = ScanPhrases(*FPhrases, source, units, last, output);
        // A surrogate pair is written whole.
        if (settled != 0 && settled < units &&
            (UnitAt(source + 2 * (settled - 1)) & 0xFC00) == 0xD800)
            --settled;
        output.CopyUpTo(settled);
        Encode(carry.result.data(), output.Written(), out, carry, unmapped);
    } else {
        Encode(converted, units, out, carry, unmapped);
    }
    std::memmove(source, source + 2 * settled, 2 * (units - settled));
    carry.units = units - settled;
}

unsigned char* TUnicodeConverter::Decode(const unsigned char* in, const unsigned char* end,
                                         bool last, unsigned char* out, UnicodeCarry& carry,
                                         std::size_t& unmapped) const {
    const unsigned char* const start = in;
    if (carry.count != 0)
        out = Pending(in, end, last, out, carry, unmapped);
    if (FSetup.from == TextEncoding::Utf8)
        return DecodeUtf8(in, end, last, out, carry, start);
    return DecodePairs(in, end, last, out, carry, unmapped);
}

// The bytes that waited, with as many of the piece's as they need: the
// first character is read from a copy of both, and the piece goes on after
// what it took of it.
unsigned char* TUnicodeConverter::Pending(const unsigned char*& in, const unsigned char* end,
                                          bool last, unsigned char* out, UnicodeCarry& carry,
                                          std::size_t& unmapped) const {
    const bool utf8 = FSetup.from == TextEncoding::Utf8;
    while (carry.count != 0) {
        unsigned char joined[8] = {};
        const std::size_t waiting = carry.count;
        const std::size_t added = std::min<std::size_t>(4, static_cast<std::size_t>(end - in));
        const std::size_t available = waiting + added;
        std::memcpy(joined, carry.bytes, waiting);
        // The text's end has no bytes, and may have no address either.
        if (added != 0)
            std::memcpy(joined + waiting, in, added);
        const bool ends = last && added == static_cast<std::size_t>(end - in);
        const std::size_t length = utf8 ? Utf8Length(joined, available)
                                   : FSetup.from == TextEncoding::Big5
                                       ? Big5Length(joined, available)
                                       : PairLength(joined, available);
        if (length == 0 && !ends) {
            // Still cut short: all of it waits.
            std::memcpy(carry.bytes, joined, available);
            carry.count = static_cast<std::uint8_t>(available);
            in = end;
            return out;
        }
        carry.count = 0;
        const std::size_t taken = length == 0 ? (utf8 ? available : 1) : length;
        if (utf8) {
            const Utf8Step step = ReadUtf8(joined, taken);
            out = step.valid ? PutCodePoint(out, step.cp) : BrokenUtf8(carry.offset - waiting, out);
        } else {
            out = DecodePairs(joined, joined + taken, true, out, carry, unmapped);
        }
        if (taken >= waiting) {
            in += taken - waiting;
        } else {
            // A lead byte that led nothing: the bytes after it are read anew.
            std::memcpy(carry.bytes, joined + taken, waiting - taken);
            carry.count = static_cast<std::uint8_t>(waiting - taken);
        }
    }
    return out;
}

unsigned char* TUnicodeConverter::BrokenUtf8(std::uint64_t offset, unsigned char* out) const {
    if (!FSetup.force)
        throw EInvalidUtf8(offset);
    PutUnit(out, Replacement);
    return out + 2;
}

unsigned char* TUnicodeConverter::DecodeUtf8(const unsigned char* in, const unsigned char* end,
                                             bool last, unsigned char* out, UnicodeCarry& carry,
                                             const unsigned char* start) const {
    while (in != end) {
        if (*in < 0x80) {
            WidenAscii(in, end, out);
            continue;
        }
        const auto available = static_cast<std::size_t>(end - in);
        // The common three-byte character without the general path.
        if (available >= 3 && (in[0] & 0xF0) == 0xE0 && (in[1] & 0xC0) == 0x80 &&
            (in[2] & 0xC0) == 0x80) {
            const std::uint32_t cp = (in[0] & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F);
            if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
                PutUnit(out, cp);
                out += 2;
                in += 3;
                continue;
            }
        }
        const Utf8Step step = ReadUtf8(in, available);
        if (step.cut && !last) {
            std::memcpy(carry.bytes, in, available);
            carry.count = static_cast<std::uint8_t>(available);
            return out;
        }
        const std::uint64_t offset = carry.offset + static_cast<std::uint64_t>(in - start);
        if (step.cut) {
            out = BrokenUtf8(offset, out);
            break;
        }
        out = step.valid ? PutCodePoint(out, step.cp) : BrokenUtf8(offset, out);
        in += step.length;
    }
    return out;
}

// GB or Big5 text, read as the code tables read it: a byte from 0x81 leads a
// pair when the next is 0x40 or above; GB text has GB18030's four-byte codes
// too.
unsigned char* TUnicodeConverter::DecodePairs(const unsigned char* in, const unsigned char* end,
                                              bool last, unsigned char* out, UnicodeCarry& carry,
                                              std::size_t& unmapped) const {
    const bool gb = FSetup.from != TextEncoding::Big5;
    // A copy the stores below cannot change, kept in registers.
    const TUnicodeMap map = FMap;
    while (in != end) {
        const unsigned char lead = *in;
        if (lead < 0x80) {
            WidenAscii(in, end, out);
            continue;
        }
        const auto available = static_cast<std::size_t>(end - in);
        if (lead >= PairRule::FirstLeadByte && available >= 2 &&
            in[1] >= PairRule::FirstTrailByte) {
            const std::uint32_t cp = lead == 0xFF ? 0
                                     : gb         ? map.FromGbk(lead, in[1])
                                                  : map.FromBig5(lead, in[1]);
            in += 2;
            out = PutMapped(out, cp, unmapped);
            continue;
        }
        if (lead >= PairRule::FirstLeadByte && gb) {
            const std::size_t prefix = PairRule::FourBytePrefix(in, available);
            if (prefix == 4) {
                const std::uint32_t number =
                    (((in[0] - 0x81u) * 10 + (in[1] - '0')) * 126 + (in[2] - 0x81u)) * 10 +
                    (in[3] - '0');
                in += 4;
                out = PutMapped(out, map.FromGbFourByte(number), unmapped);
                continue;
            }
            if (prefix != 0 && prefix == available && !last) {
                std::memcpy(carry.bytes, in, available);
                carry.count = static_cast<std::uint8_t>(available);
                return out;
            }
        }
        if (lead >= PairRule::FirstLeadByte && available == 1 && !last) {
            carry.bytes[0] = lead;
            carry.count = 1;
            return out;
        }
        // A byte that begins no character.
        ++in;
        out = PutMapped(out, 0, unmapped);
    }
    return out;
}

void TUnicodeConverter::MapUnits(const unsigned char* source, std::size_t units,
                                 unsigned char* out) const {
    const TUnicodeMap::PageTable characters = FMap.Characters(FSetup.direction);
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint16_t unit = UnitAt(source + 2 * i);
        PutUnit(out + 2 * i, unit < FirstMapped ? unit : characters.Converted(unit));
    }
}

void TUnicodeConverter::Encode(const unsigned char* units, std::size_t count, std::string& out,
                               UnicodeCarry& carry, std::size_t& unmapped) const {
    if (count == 0)
        return;
    const std::size_t start = out.size();
    // At most four bytes a unit: a GB18030 four-byte code.
    out.resize(start + 4 * count + 2);
    char* const at = out.data() + start;
    char* end = nullptr;
    switch (FSetup.to) {
    case TextEncoding::Utf8:
        end = EncodeWithLineEnds<TextEncoding::Utf8>(units, count, at, carry, unmapped);
        break;
    case TextEncoding::Gb18030:
        end = EncodeWithLineEnds<TextEncoding::Gb18030>(units, count, at, carry, unmapped);
        break;
    case TextEncoding::Gbk:
        end = EncodeWithLineEnds<TextEncoding::Gbk>(units, count, at, carry, unmapped);
        break;
    case TextEncoding::Big5:
        end = EncodeWithLineEnds<TextEncoding::Big5>(units, count, at, carry, unmapped);
        break;
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    carry.wroteAny = true;
}

template <TextEncoding To>
char* TUnicodeConverter::EncodeWithLineEnds(const unsigned char* units, std::size_t count,
                                            char* out, UnicodeCarry& carry,
                                            std::size_t& unmapped) const {
    if (FSetup.lineEnds == LineEndStyle::CrLf)
        return EncodeAs<To, LineEndStyle::CrLf>(units, count, out, carry, unmapped);
    return EncodeAs<To, LineEndStyle::AsRead>(units, count, out, carry, unmapped);
}

template <TextEncoding To, LineEndStyle Style>
char* TUnicodeConverter::EncodeAs(const unsigned char* units, std::size_t count, char* out,
                                  UnicodeCarry& carry, std::size_t& unmapped) const {
    std::uint16_t previous = carry.last;
    const TUnicodeMap::PageTable codes =
        To == TextEncoding::Big5 ? FMap.Big5Codes() : FMap.GbkCodes();
    const TUnicodeMap::PageTable fourByteNumbers = FMap.GbFourByteNumbers();
    const TUnicodeMap::PageTable gb18030Codes = FMap.Gb18030Codes();
    const unsigned char* const end = units + 2 * count;
    const unsigned char* in = units;
    // GBK and Big5 have no byte order mark: one that starts the text goes.
    if constexpr (To == TextEncoding::Gbk || To == TextEncoding::Big5) {
        if (!carry.wroteAny && UnitAt(in) == ByteOrderMark)
            in += 2;
    }
    while (in != end) {
        const std::uint32_t unit = UnitAt(in);
        if constexpr (Style == LineEndStyle::AsRead) {
            // Where no line end is rewritten, ASCII goes a run at a time.
            if (unit < 0x80) {
                NarrowAscii(in, end, out);
                previous = static_cast<std::uint16_t>(static_cast<unsigned char>(out[-1]));
                continue;
            }
        }
        in += 2;
        if (unit < 0x80) {
            if constexpr (Style == LineEndStyle::CrLf) {
                if (unit == '\n' && previous == '\r') {
                    previous = '\n';
                    continue;
                }
                if (unit == '\r' || unit == '\n') {
                    *out++ = '\r';
                    *out++ = '\n';
                    previous = static_cast<std::uint16_t>(unit);
                    continue;
                }
            }
            *out++ = static_cast<char>(unit);
            previous = static_cast<std::uint16_t>(unit);
            continue;
        }
        previous = static_cast<std::uint16_t>(unit);
        if constexpr (To == TextEncoding::Utf8) {
            if (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF)) {
                out[0] = static_cast<char>(0xE0 | unit >> 12);
                out[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
                out[2] = static_cast<char>(0x80 | (unit & 0x3F));
                out += 3;
                continue;
            }
        }
        std::uint32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && in != end) {
            cp = 0x10000 + ((unit - 0xD800) << 10) + (UnitAt(in) - 0xDC00);
            in += 2;
        }
        if constexpr (To == TextEncoding::Utf8) {
            if (cp < 0x800) {
                *out++ = static_cast<char>(0xC0 | cp >> 6);
            } else if (cp < 0x10000) {
                *out++ = static_cast<char>(0xE0 | cp >> 12);
                *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            } else {
                *out++ = static_cast<char>(0xF0 | cp >> 18);
                *out++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
                *out++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            }
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
            continue;
        }
        if constexpr (To == TextEncoding::Gb18030) {
            std::uint32_t number = cp >= 0x10000
                                       ? TUnicodeMap::SupplementaryFourByteStart + (cp - 0x10000)
                                       : fourByteNumbers(cp) - 1u;
            if (cp >= 0x10000 || number != 0xFFFF'FFFFu) {
                out[3] = static_cast<char>('0' + number % 10);
                number /= 10;
                out[2] = static_cast<char>(0x81 + number % 126);
                number /= 126;
                out[1] = static_cast<char>('0' + number % 10);
                out[0] = static_cast<char>(0x81 + number / 10);
                out += 4;
                continue;
            }
        }
        std::uint16_t code = codes(cp);
        if constexpr (To == TextEncoding::Gb18030) {
            if (const std::uint16_t own = gb18030Codes(cp); own != 0)
                code = own;
        }
        if (code == 0) {
            *out++ = ' ';
            *out++ = ' ';
            ++unmapped;
        } else {
            *out++ = static_cast<char>(code >> 8);
            *out++ = static_cast<char>(code & 0xFF);
        }
    }
    carry.last = previous;
    return out;
}
