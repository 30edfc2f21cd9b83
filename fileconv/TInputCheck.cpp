#include "TInputCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Fewer characters than these give no verdict: a short text is converted as
// the user says.
constexpr std::size_t MinPairs = 16;
constexpr std::size_t MinUtf8Sequences = 3;
// This many UTF-8 sequences and no broken one: UTF-8, whatever else the
// bytes could be read as.
constexpr std::size_t SureUtf8Sequences = 8;
// Enough characters for the verdict to stand.
constexpr std::size_t SettledPairs = 4096;

constexpr bool Between(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// At least `percent` of `total`.
bool AtLeast(std::size_t count, std::size_t percent, std::size_t total) {
    return count * 100 >= percent * total;
}

bool AtMost(std::size_t count, std::size_t percent, std::size_t total) {
    return count * 100 <= percent * total;
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// What a byte says as the first or the second of a pair, as bits, so that a
// pair is counted without a branch.
enum : unsigned char {
    MiddleLead = 1, // A4 to AF
    GbLead = 2,     // a row of GB2312 characters: A1 to A9, B0 to F7
    Big5Lead = 4,   // A1 to F9
};
enum : unsigned char {
    LowTrail = 1,  // 40 to 7E
    HighTrail = 2, // 80 to A0
    TopTrail = 4,  // A1 to FE
};

constexpr std::array<unsigned char, 256> LeadKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        kinds[byte] = static_cast<unsigned char>(
            (Between(b, 0xA4, 0xAF) ? MiddleLead : 0) |
            (Between(b, 0xA1, 0xA9) || Between(b, 0xB0, 0xF7) ? GbLead : 0) |
            (Between(b, 0xA1, 0xF9) ? Big5Lead : 0));
    }
    return kinds;
}();

constexpr std::array<unsigned char, 256> TrailKinds = [] {
    std::array<unsigned char, 256> kinds{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        kinds[byte] = static_cast<unsigned char>((Between(b, 0x40, 0x7E) ? LowTrail : 0) |
                                                 (Between(b, 0x80, 0xA0) ? HighTrail : 0) |
                                                 (Between(b, 0xA1, 0xFE) ? TopTrail : 0));
    }
    return kinds;
}();

// The first of `bytes` that is beyond ASCII: eight bytes at a time, as most
// text between characters is ASCII.
const unsigned char* SkipAscii(const unsigned char* bytes, const unsigned char* end) {
    constexpr std::uint64_t Highs = 0x8080'8080'8080'8080;
    while (end - bytes >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        if ((word & Highs) != 0)
            break;
        bytes += 8;
    }
    return bytes;
}

// Text is looked at a block of 64 bytes at a time, one bit of a mask per
// byte, bit j for the byte at j: the vector compares of the build's target.
constexpr std::size_t BlockSize = 64;
using Lanes = unsigned char __attribute__((vector_size(16)));
struct Block {
    Lanes parts[BlockSize / sizeof(Lanes)];
};

Block LoadBlock(const unsigned char* from) {
    Block block;
    std::memcpy(&block, from, BlockSize);
    return block;
}

// The top bit of each lane, bit j for lane j: a compare's result, or a byte
// from 0x80 on.
std::uint64_t TopBits(Lanes lanes) {
#if defined(__SSE2__)
    return static_cast<std::uint16_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(lanes)));
#else
    // Each lane's bit at its place within its half: the distinct bits of a
    // half add up without a carry.
    const Lanes weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const Lanes bits = (lanes >> 7) * weights;
    std::uint64_t halves[2];
    std::memcpy(halves, &bits, sizeof halves);
    constexpr std::uint64_t Sum = 0x0101'0101'0101'0101;
    return ((halves[0] * Sum) >> 56) | (((halves[1] * Sum) >> 56) << 8);
#endif
}

template <typename Compare> std::uint64_t Mask(const Block& block, Compare compare) {
    const auto bits = [&](std::size_t part) {
        return TopBits(std::bit_cast<Lanes>(compare(block.parts[part]))) << (16 * part);
    };
    return bits(0) | bits(1) | bits(2) | bits(3);
}

std::uint64_t BytesFrom(const Block& block, unsigned char first) {
    const Lanes limit = Lanes{} + first;
    return Mask(block, [&](Lanes bytes) { return bytes >= limit; });
}

std::uint64_t NonAsciiBytes(const Block& block) {
    return Mask(block, [](Lanes bytes) { return bytes; });
}

std::uint64_t ZeroBytes(const Block& block) {
    const auto least = [](Lanes a, Lanes b) { return a < b ? a : b; };
    const Lanes smallest =
        least(least(block.parts[0], block.parts[1]), least(block.parts[2], block.parts[3]));
    if (TopBits(std::bit_cast<Lanes>(smallest == Lanes{})) == 0)
        return 0;
    return Mask(block, [](Lanes bytes) { return bytes == Lanes{}; });
}

// A quick look at a stretch of text, 16 bytes at a time.
struct Survey {
    std::size_t nonAscii = 0;
    // Bytes 40 to 7F after a byte beyond ASCII: low trail bytes, and
    // letters after a character.
    std::size_t lowAfterHigh = 0;
    // Bytes 80 to A0, GBK's, and no part of a Big5 character but for a few
    // of HKSCS's.
    std::size_t belowA1 = 0;
    bool zero = false;
};

using SignedLanes = signed char __attribute__((vector_size(16)));
// Counts wrap as unsigned bytes do; signed lanes would overflow past 127.
using CountLanes = unsigned char __attribute__((vector_size(16)));

// The sum of the 16 counts of `counts`, each 0 to 255.
std::size_t SumLanes(CountLanes counts) {
    std::uint64_t halves[2];
    std::memcpy(halves, &counts, sizeof halves);
    std::size_t sum = 0;
    for (std::uint64_t half : halves) {
        half = (half & 0x00FF'00FF'00FF'00FF) + ((half >> 8) & 0x00FF'00FF'00FF'00FF);
        sum += static_cast<std::size_t>((half * 0x0001'0001'0001'0001) >> 48);
    }
    return sum;
}

Survey SurveyOf(const unsigned char* begin, const unsigned char* end) {
    Survey survey;
    survey.nonAscii = *begin >= 0x80;
    survey.belowA1 = *begin >= 0x80 && *begin < 0xA1;
    survey.zero = *begin == 0;
    const unsigned char* at = begin + 1;
    // Each lane counts to at most 255.
    constexpr std::ptrdiff_t Round = 255 * sizeof(SignedLanes);
    while (end - at >= static_cast<std::ptrdiff_t>(sizeof(SignedLanes))) {
        const unsigned char* const stop =
            at +
            std::min(Round, (end - at) & ~static_cast<std::ptrdiff_t>(sizeof(SignedLanes) - 1));
        CountLanes nonAscii{};
        CountLanes lowAfterHigh{};
        CountLanes belowA1{};
        SignedLanes zero{};
        for (; at != stop; at += sizeof(SignedLanes)) {
            SignedLanes bytes;
            SignedLanes before;
            std::memcpy(&bytes, at, sizeof bytes);
            std::memcpy(&before, at - 1, sizeof before);
            // A compare gives -1 where it holds.
            nonAscii -= (CountLanes)(bytes < 0);
            lowAfterHigh -= (CountLanes)((bytes > 0x3F) & (before < 0));
            belowA1 -= (CountLanes)(bytes < static_cast<signed char>(0xA1));
            zero |= bytes == 0;
        }
        survey.nonAscii += SumLanes(nonAscii);
        survey.lowAfterHigh += SumLanes(lowAfterHigh);
        survey.belowA1 += SumLanes(belowA1);
        survey.zero |= SumLanes((CountLanes)(zero & 1)) != 0;
    }
    for (; at != end; ++at) {
        survey.nonAscii += *at >= 0x80;
        survey.lowAfterHigh += *at >= 0x40 && *at < 0x80 && at[-1] >= 0x80;
        survey.belowA1 += *at >= 0x80 && *at < 0xA1;
        survey.zero |= *at == 0;
    }
    return survey;
}

// Whether a survey shows the right input for `direction` clearly enough to
// pass it over: GB2312 has no trail byte below A1 and Big5 puts 40% of its
// there; GBK's extensions have bytes 80 to A0, which Big5 has not.
bool ClearlyRight(const Survey& survey, ConversionDirection direction) {
    const bool fewLowTrails = survey.lowAfterHigh * 10 < survey.nonAscii;
    if (direction == ConversionDirection::Big5ToGb)
        return !fewLowTrails;
    return fewLowTrails || survey.belowA1 * 20 >= survey.nonAscii;
}

// Which of the lead-capable bytes lead a pair, in a block that does not start
// with a trail byte: in each run of them the first, third, fifth and so on;
// the others are trail bytes.
std::uint64_t Leads(std::uint64_t high) {
    constexpr std::uint64_t EvenBits = 0x5555'5555'5555'5555;
    const std::uint64_t starts = high & ~(high << 1);
    // Adding its first bit clears a run; the runs left start at odd bits.
    const std::uint64_t oddRuns = (high + (starts & EvenBits)) & high;
    const std::uint64_t evenRuns = high & ~oddRuns;
    return (evenRuns & EvenBits) | (oddRuns & ~EvenBits);
}

// The build's baseline has no popcount instruction, and the library call
// costs more than this.
std::size_t CountBits(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555'5555'5555'5555;
    bits = (bits & 0x3333'3333'3333'3333) + ((bits >> 2) & 0x3333'3333'3333'3333);
    bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
    return static_cast<std::size_t>((bits * 0x0101'0101'0101'0101) >> 56);
}

} // namespace

ByteString TInputCheck::SourceEncoding(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? "GB2312" : "Big5";
}

ByteString TInputCheck::KindName(TextLooks looks) {
    switch (looks) {
    case TextLooks::Utf8:
        return "UTF-8 text";
    case TextLooks::Gb:
        return "GB2312 text";
    case TextLooks::Big5:
        return "Big5 text";
    case TextLooks::Binary:
        return "binary data";
    case TextLooks::NotUtf8:
        return "text in another encoding";
    case TextLooks::Ascii:
    case TextLooks::Unclear:
        break;
    }
    return "text";
}

void TInputCheck::Add(std::string_view bytes) {
    for (std::size_t at = 0; FBytes + at < ByteOrderMark.size() && at < bytes.size(); ++at)
        FMarkBytes += FMarkBytes == FBytes + at && bytes[at] == ByteOrderMark[FBytes + at];
    const auto* const start = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = start + bytes.size();
    if (!FUtf8Broken)
        AddUtf8(start, end);
    const unsigned char* next = start;
    // A block must not start with the trail byte of a lead before it.
    if (FLeadWaiting && next != end)
        AddByte(*next++, FBytes);
    next = PassOver(next, end, FBytes + static_cast<std::uint64_t>(next - start));
    while (end - next >= static_cast<std::ptrdiff_t>(BlockSize))
        next += AddBlock(next, FBytes + static_cast<std::uint64_t>(next - start));
    for (; next != end; ++next)
        AddByte(*next, FBytes + static_cast<std::uint64_t>(next - start));
    FBytes += bytes.size();
}

// The same as AddByte for each of the 64 bytes at `block`, but for the last
// when it leads a pair: returns how many it took, 63 or 64.
std::size_t TInputCheck::AddBlock(const unsigned char* bytes, std::uint64_t offset) {
    const Block block = LoadBlock(bytes);
    const std::uint64_t nonAscii = NonAsciiBytes(block);
    const std::uint64_t zero = ZeroBytes(block);
    if ((nonAscii | zero) == 0)
        return BlockSize;
    if (zero != 0 && !FZeroByte) {
        FZeroByte = true;
        FFirstZeroByte = offset + static_cast<std::uint64_t>(std::countr_zero(zero));
    }
    if (nonAscii != 0 && !FNonAscii) {
        FNonAscii = true;
        FFirstNonAscii = offset + static_cast<std::uint64_t>(std::countr_zero(nonAscii));
    }
    std::uint64_t leads = Leads(BytesFrom(block, 0x81));
    std::size_t taken = BlockSize;
    if (leads >> (BlockSize - 1) != 0) {
        leads &= ~(std::uint64_t{1} << (BlockSize - 1));
        --taken;
    }
    const std::uint64_t from40 = BytesFrom(block, 0x40);
    const std::uint64_t pairs = leads & (from40 >> 1);
    if (pairs == 0)
        return taken;
    const std::uint64_t fromA1 = BytesFrom(block, 0xA1);
    const std::uint64_t fromB0 = BytesFrom(block, 0xB0);
    const std::uint64_t lowTrails = from40 & ~BytesFrom(block, 0x7F);
    const std::uint64_t topTrails = fromA1 & ~BytesFrom(block, 0xFF);
    const std::uint64_t trails = pairs << 1;
    const std::uint64_t gbLeads =
        (fromA1 & ~BytesFrom(block, 0xAA)) | (fromB0 & ~BytesFrom(block, 0xF8));
    const std::uint64_t big5Leads = fromA1 & ~BytesFrom(block, 0xFA);
    FPairs += CountBits(pairs);
    FMiddleLeads += CountBits(pairs & BytesFrom(block, 0xA4) & ~fromB0);
    FLowTrails += CountBits(trails & lowTrails);
    FHighTrails += CountBits(trails & nonAscii & ~fromA1);
    FGbCommon += CountBits(pairs & gbLeads & (topTrails >> 1));
    FBig5Common += CountBits(pairs & big5Leads & ((lowTrails | topTrails) >> 1));
    return taken;
}

// For a check of one direction's wrong input: passes over the bytes from
// `next` up to the last ASCII byte before `end`, after which no pair is cut,
// when they clearly are the right input's and nothing else in the text waits
// for a full count (a zero byte, unbroken UTF-8). `offset` is `next`'s.
// Their pairs are counted as the most they can be, one per byte beyond
// ASCII, and as signs against the wrong input's kind: so Looks() names that
// kind only where the full count would, as the signs it must have many of
// only become fewer among more pairs. Returns where the full count goes on.
const unsigned char* TInputCheck::PassOver(const unsigned char* next, const unsigned char* end,
                                           std::uint64_t offset) {
    constexpr std::ptrdiff_t LeastWorthIt = 256;
    if (!FFor || !FUtf8Broken || FZeroByte)
        return next;
    if (!FNonAscii) {
        const unsigned char* const first = std::find_if(
            SkipAscii(next, end), end, [](unsigned char byte) { return byte >= 0x80; });
        if (first == end)
            return next;
        FNonAscii = true;
        FFirstNonAscii = offset + static_cast<std::uint64_t>(first - next);
    }
    const unsigned char* last = end;
    while (last != next && last[-1] >= 0x80)
        --last;
    if (last - next < LeastWorthIt)
        return next;
    const Survey survey = SurveyOf(next, last);
    const bool big5ToGb = *FFor == ConversionDirection::Big5ToGb;
    if (survey.zero || !ClearlyRight(survey, *FFor))
        return next;
    FPairs += survey.nonAscii;
    if (big5ToGb) {
        FLowTrails += survey.nonAscii;
        FMiddleLeads += survey.nonAscii;
    } else {
        FHighTrails += survey.nonAscii;
    }
    return last;
}

void TInputCheck::AddByte(unsigned char byte, std::uint64_t offset) {
    if (byte == 0 && !FZeroByte) {
        FZeroByte = true;
        FFirstZeroByte = offset;
    }
    if (byte >= 0x80 && !FNonAscii) {
        FNonAscii = true;
        FFirstNonAscii = offset;
    }
    if (FLeadWaiting) {
        FLeadWaiting = false;
        if (byte >= 0x40) {
            AddPair(FLead, byte);
            return;
        }
    }
    if (byte >= 0x81) {
        FLeadWaiting = true;
        FLead = byte;
    }
}

// Reads UTF-8 until a sequence breaks, after which no more is needed.
void TInputCheck::AddUtf8(const unsigned char* next, const unsigned char* end) {
    while (next != end && !FUtf8Broken) {
        if (FUtf8Expected == 0) {
            next = SkipAscii(next, end);
            if (next == end)
                break;
        }
        AddUtf8(*next++);
    }
}

void TInputCheck::AddUtf8(unsigned char byte) {
    if (FUtf8Expected > 0) {
        if (!Between(byte, FUtf8Low, FUtf8High)) {
            FUtf8Broken = true;
            FUtf8Expected = 0;
            return;
        }
        FUtf8Low = 0x80;
        FUtf8High = 0xBF;
        if (--FUtf8Expected == 0)
            ++FUtf8Sequences;
        return;
    }
    if (byte < 0x80)
        return;
    // The lead byte says how many follow, and the range of the next one
    // (no overlong forms, no surrogates, nothing beyond U+10FFFF).
    if (Between(byte, 0xC2, 0xDF)) {
        FUtf8Expected = 1;
    } else if (Between(byte, 0xE0, 0xEF)) {
        FUtf8Expected = 2;
        FUtf8Low = byte == 0xE0 ? 0xA0 : 0x80;
        FUtf8High = byte == 0xED ? 0x9F : 0xBF;
    } else if (Between(byte, 0xF0, 0xF4)) {
        FUtf8Expected = 3;
        FUtf8Low = byte == 0xF0 ? 0x90 : 0x80;
        FUtf8High = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        FUtf8Broken = true;
    }
}

void TInputCheck::AddPair(unsigned char lead, unsigned char trail) {
    const unsigned leadKind = LeadKinds[lead];
    const unsigned trailKind = TrailKinds[trail];
    ++FPairs;
    FMiddleLeads += leadKind & MiddleLead;
    FLowTrails += trailKind & LowTrail;
    FHighTrails += (trailKind & HighTrail) != 0;
    // A GB2312 character: a row of them and a trail from A1.
    FGbCommon += (leadKind & GbLead) != 0 && (trailKind & TopTrail) != 0;
    // A Big5 character: a lead from A1 and either range of trails.
    FBig5Common += (leadKind & Big5Lead) != 0 && (trailKind & (LowTrail | TopTrail)) != 0;
}

bool TInputCheck::ValidUtf8() const {
    // A sequence cut by the end of what was added may go on in what follows.
    return !FUtf8Broken;
}

// Whether `count` of the pairs being characters of an encoding makes the
// text readable in it.
bool TInputCheck::Plausible(std::size_t count) const {
    return AtLeast(count, 75, FPairs);
}

bool TInputCheck::Settled() const {
    return FZeroByte || FPairs >= SettledPairs;
}

TextLooks TInputCheck::Looks() const {
    if (FZeroByte)
        return TextLooks::Binary;
    if (FMarkBytes == ByteOrderMark.size())
        return TextLooks::Utf8;
    if (!FNonAscii)
        return TextLooks::Ascii;
    if (ValidUtf8()) {
        if (FUtf8Sequences >= SureUtf8Sequences)
            return TextLooks::Utf8;
        if (FUtf8Sequences >= MinUtf8Sequences && !Plausible(FGbCommon) && !Plausible(FBig5Common))
            return TextLooks::Utf8;
    }
    if (FPairs < MinPairs)
        return TextLooks::Unclear;
    if (AtLeast(FLowTrails, 15, FPairs) && AtLeast(FMiddleLeads, 15, FPairs) &&
        AtMost(FHighTrails, 1, FPairs) && AtLeast(FBig5Common, 90, FPairs))
        return TextLooks::Big5;
    if (AtMost(FLowTrails, 2, FPairs) && AtMost(FMiddleLeads, 20, FPairs) &&
        AtLeast(FGbCommon, 90, FPairs))
        return TextLooks::Gb;
    return TextLooks::Unclear;
}

std::uint64_t TInputCheck::SignsFrom() const {
    return FZeroByte ? FFirstZeroByte : FFirstNonAscii;
}

TextLooks TInputCheck::LooksFor(TextEncoding encoding) const {
    if (encoding != TextEncoding::Utf8 || FZeroByte)
        return Looks();
    if (ValidUtf8())
        return FNonAscii ? TextLooks::Utf8 : TextLooks::Ascii;
    const TextLooks looks = Looks();
    return looks == TextLooks::Gb || looks == TextLooks::Big5 ? looks : TextLooks::NotUtf8;
}

ByteString TInputCheck::SourceEncoding(ConversionDirection direction, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Gbk:
    case TextEncoding::Big5:
        break;
    }
    return SourceEncoding(direction);
}

bool TInputCheck::IsWrongInput(TextLooks looks, ConversionDirection direction,
                               TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8)
        return IsWrongInput(looks, direction);
    return looks != TextLooks::Utf8 && looks != TextLooks::Ascii && looks != TextLooks::Unclear;
}

bool TInputCheck::IsWrongInput(TextLooks looks, ConversionDirection direction) {
    switch (looks) {
    case TextLooks::Utf8:
    case TextLooks::Binary:
    case TextLooks::NotUtf8:
        return true;
    case TextLooks::Big5:
        return direction == ConversionDirection::GbToBig5;
    case TextLooks::Gb:
        return direction == ConversionDirection::Big5ToGb;
    case TextLooks::Unclear:
    case TextLooks::Ascii:
        break;
    }
    return false;
}

ByteString TInputCheck::WrongInputText(TextLooks looks, ConversionDirection direction) {
    return ByteString("looks like ") + KindName(looks) + ", not " + SourceEncoding(direction);
}
