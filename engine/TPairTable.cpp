#include "TPairTable.h"

#include "PairRule.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using PairRule::FirstCharacterByte;
using PairRule::FirstLeadByte;
using PairRule::FirstTrailByte;
constexpr unsigned char SpacePair[2] = {' ', ' '};

// Text is converted a block at a time, one bit of a mask per byte.
constexpr std::size_t BlockSize = TPairTable::BlockSize;
constexpr std::uint64_t EvenBits = 0x5555'5555'5555'5555;
constexpr std::uint64_t OddBits = ~EvenBits;

#if defined(__SSE2__)

// A block held in four vector registers.
struct Block {
    __m128i parts[BlockSize / 16];
};

Block Load(const unsigned char* from) {
    Block block;
    for (std::size_t part = 0; part < BlockSize / 16; ++part)
        block.parts[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from) + part);
    return block;
}

void Store(const Block& block, char* to) {
    for (std::size_t part = 0; part < BlockSize / 16; ++part)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + part, block.parts[part]);
}

// One bit per byte whose bytes compare true, j counting from the byte first in memory.
template <typename Compare> std::uint64_t Mask(const Block& block, Compare compare) {
    std::uint64_t mask = 0;
    for (std::size_t part = 0; part < BlockSize / 16; ++part) {
        const auto bits = static_cast<std::uint16_t>(_mm_movemask_epi8(compare(block.parts[part])));
        mask |= std::uint64_t{bits} << (16 * part);
    }
    return mask;
}

// Bytes from `first` on: unsigned b >= first is signed (b ^ 0x80) > (first - 1) ^ 0x80.
std::uint64_t BytesFrom(const Block& block, unsigned char first) {
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i limit = _mm_set1_epi8(static_cast<char>((first - 1) ^ 0x80));
    return Mask(block,
                [&](__m128i bytes) { return _mm_cmpgt_epi8(_mm_xor_si128(bytes, flip), limit); });
}

std::uint64_t LeadBytes(const Block& block) {
    return BytesFrom(block, FirstLeadByte);
}

std::uint64_t TrailBytes(const Block& block) {
    return BytesFrom(block, FirstTrailByte);
}

std::uint64_t BytesEqualTo(const Block& block, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    return Mask(block, [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, wanted); });
}

// Each byte followed by its second: an LF after a CR, a space otherwise.
void WidenAll(const char* text, char* out) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(' ');
    for (std::size_t part = 0; part < BlockSize / 16; ++part) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text) + part);
        const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
        const __m128i seconds =
            _mm_or_si128(_mm_and_si128(isCr, lf), _mm_andnot_si128(isCr, space));
        auto* const to = reinterpret_cast<__m128i*>(out) + 2 * part;
        _mm_storeu_si128(to, _mm_unpacklo_epi8(bytes, seconds));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(bytes, seconds));
    }
}

#else

struct Block {
    std::uint64_t words[BlockSize / 8];
};

Block Load(const unsigned char* from) {
    Block block;
    std::memcpy(block.words, from, BlockSize);
    return block;
}

void Store(const Block& block, char* to) {
    std::memcpy(to, block.words, BlockSize);
}

// Eight bits, one per byte of the word, j counting from the byte first in
// memory, gathered from the top bit of each byte.
std::uint64_t TopBits(std::uint64_t tops) {
    if constexpr (std::endian::native == std::endian::big)
        tops = __builtin_bswap64(tops);
    return (tops * 0x0002'0408'1020'4081) >> 56;
}

template <typename Tops> std::uint64_t Mask(const Block& block, Tops tops) {
    std::uint64_t mask = 0;
    for (std::size_t word = 0; word < BlockSize / 8; ++word)
        mask |= TopBits(tops(block.words[word]) & 0x8080'8080'8080'8080) << (8 * word);
    return mask;
}

std::uint64_t LeadBytes(const Block& block) {
    // A byte's top bit survives when it is set and the other seven bits
    // reach 0x01, which carries into the top bit but never into the next byte.
    return Mask(block, [](std::uint64_t word) {
        return word & ((word & 0x7F7F'7F7F'7F7F'7F7F) + 0x7F7F'7F7F'7F7F'7F7F);
    });
}

std::uint64_t TrailBytes(const Block& block) {
    // A byte from 0x40 on has its top bit or the one below it set.
    return Mask(block, [](std::uint64_t word) { return word | word << 1; });
}

std::uint64_t BytesEqualTo(const Block& block, char byte) {
    const std::uint64_t wanted = 0x0101'0101'0101'0101 * static_cast<unsigned char>(byte);
    // A byte of the difference is zero exactly when adding 0x7F to its low
    // seven bits leaves its top bit clear and the byte had none.
    return Mask(block, [&](std::uint64_t word) {
        const std::uint64_t difference = word ^ wanted;
        return ~(((difference & 0x7F7F'7F7F'7F7F'7F7F) + 0x7F7F'7F7F'7F7F'7F7F) | difference);
    });
}

void WidenAll(const char* text, char* out) {
    for (std::size_t at = 0; at < BlockSize; ++at) {
        out[2 * at] = text[at];
        out[2 * at + 1] = text[at] == '\r' ? '\n' : ' ';
    }
}

#endif

// Which of the lead-capable bytes lead a pair, in a block that does not start
// with a trail byte: in each run of them the first, third, fifth and so on;
// the others are trail bytes.
std::uint64_t Leads(std::uint64_t high) {
    const std::uint64_t starts = high & ~(high << 1);
    // Adding its first bit clears a run; the runs left start at odd bits.
    const std::uint64_t oddRuns = (high + (starts & EvenBits)) & high;
    const std::uint64_t evenRuns = high & ~oddRuns;
    return (evenRuns & EvenBits) | (oddRuns & OddBits);
}

// The first `count` bits, 0 to 64 of them.
std::uint64_t FirstBits(std::size_t count) {
    return count == 0 ? 0 : ~std::uint64_t{0} >> (BlockSize - count);
}

// The build's baseline has no popcount instruction, and the library call
// costs more than this.
std::size_t CountBits(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555'5555'5555'5555;
    bits = (bits & 0x3333'3333'3333'3333) + ((bits >> 2) & 0x3333'3333'3333'3333);
    bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
    return static_cast<std::size_t>((bits * 0x0101'0101'0101'0101) >> 56);
}

// Writes the first `length` bytes of `text` at `out`, each one marked in
// `wide` followed by a second byte: an LF after a CR, a space after a space.
// Reads up to 2 * BlockSize bytes of `text`; writes up to 3 * BlockSize.
void Widen(const char* text, std::size_t length, std::uint64_t wide, char* out) {
    // All: interleaved. Up to about a third: copied in runs between them.
    // More: byte by byte, without a branch.
    if (length == BlockSize && wide == ~std::uint64_t{0}) {
        WidenAll(text, out);
        return;
    }
    if (CountBits(wide) <= 24) {
        std::size_t from = 0;
        for (; wide != 0; wide &= wide - 1) {
            const auto at = static_cast<std::size_t>(std::countr_zero(wide));
            std::memcpy(out, text + from, BlockSize);
            out += at - from;
            out[1] = *out == '\r' ? '\n' : ' ';
            out += 2;
            from = at + 1;
        }
        std::memcpy(out, text + from, BlockSize);
        return;
    }
    for (std::size_t at = 0; at < length; ++at, wide >>= 1) {
        out[0] = text[at];
        out[1] = text[at] == '\r' ? '\n' : ' ';
        out += 1 + (wide & 1);
    }
}

std::size_t LastBit(std::uint64_t bits) {
    return static_cast<std::size_t>(63 - std::countl_zero(bits));
}

std::uint16_t CodeAt(const unsigned char* pair) {
    std::uint16_t word;
    std::memcpy(&word, pair, 2);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap16(word);
    return word;
}

bool IsSpaces(const unsigned char* entry) {
    return entry[0] == ' ' && entry[1] == ' ';
}

// Whether every entry is two spaces or a double-byte code: two non-zero
// bytes, the first with its top bit set.
bool HasCodesOrSpacesOnly(std::span<const unsigned char> entries) {
    for (std::size_t i = 0; i < entries.size(); i += 2) {
        const unsigned char* const entry = entries.data() + i;
        if (!IsSpaces(entry) && (entry[0] < 0x80 || entry[1] == 0))
            return false;
    }
    return true;
}

using PairRule::FourBytePrefix;

constexpr std::size_t FourByteRecord = 8;

// The entry of a whole four-byte sequence, two spaces when it has none.
const unsigned char* FourByteEntry(const unsigned char* records, std::size_t count,
                                   const unsigned char* sequence) {
    const std::uint32_t number =
        ((((sequence[0] - 0x81u) * 10 + (sequence[1] - '0')) * 126 + (sequence[2] - 0x81u)) * 10) +
        (sequence[3] - '0');
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const unsigned char* const record = records + FourByteRecord * middle;
        const std::uint32_t key = record[0] | record[1] << 8 | record[2] << 16 |
                                  static_cast<std::uint32_t>(record[3]) << 24;
        if (key == number)
            return record + 4;
        if (key < number)
            low = middle + 1;
        else
            high = middle;
    }
    return SpacePair;
}

// A table whose entries all have two non-zero bytes, as the block loop reads it.
struct WholeEntries {
    const unsigned char* data;
    const unsigned char* byPair; // or none
    std::size_t count;
    std::uint32_t base;
    const unsigned char* four; // GB18030's four-byte codes, or none
    std::size_t fourCount;
};

// With whole entries a pair's result takes the place of the pair, so a block
// is copied as it is and each pair's entry is then written over it. Returns
// how many entries were two spaces.
std::size_t PutEntries(const WholeEntries& table, const unsigned char* in, std::uint64_t leads,
                       char* out) {
    // A code's first byte has its top bit set, the first space has not: the
    // top bits are summed, which is cheaper than comparing each entry.
    constexpr unsigned FirstByteTop = std::endian::native == std::endian::little ? 0x80 : 0x8000;
    const auto pairs = CountBits(leads);
    std::size_t tops = 0;
    if (table.byPair != nullptr) {
        for (; leads != 0; leads &= leads - 1) {
            const auto at = static_cast<unsigned>(std::countr_zero(leads));
            std::uint16_t pair;
            std::memcpy(&pair, in + at, 2);
            if constexpr (std::endian::native == std::endian::big)
                pair = __builtin_bswap16(pair);
            std::uint16_t entry;
            std::memcpy(&entry, table.byPair + 2 * std::size_t{pair}, 2);
            std::memcpy(out + at, &entry, 2);
            tops += entry & FirstByteTop;
        }
        return pairs - tops / FirstByteTop;
    }
    for (; leads != 0; leads &= leads - 1) {
        const auto at = static_cast<unsigned>(std::countr_zero(leads));
        // No wrap to 16 bits: a code below the base wraps past the table's
        // end either way.
        const std::uint32_t index = CodeAt(in + at) - table.base;
        std::uint16_t entry;
        std::memcpy(&entry, index < table.count ? table.data + 2 * std::size_t{index} : SpacePair,
                    2);
        std::memcpy(out + at, &entry, 2);
        tops += entry & FirstByteTop;
    }
    return pairs - tops / FirstByteTop;
}

struct BlockStep {
    std::size_t taken;   // source bytes converted
    std::size_t written; // bytes written for them
    bool stopped;        // at a lone lead byte, left for the caller
};

// Converts the first `length` bytes of `block`, loaded from `in`, writing the
// whole block at `out`; `out` may be `in` when `expand` is false. A lead byte
// that ends the block is left for the next one. A lone lead byte ends the
// step: one below 0xA1 passes, one from 0xA1 on gives two spaces when
// `expand` is set, and is left to the caller otherwise.
[[gnu::always_inline]] inline BlockStep ConvertBlock(const WholeEntries& table, const Block& block,
                                                     const unsigned char* in, std::size_t length,
                                                     char* out, bool expand,
                                                     std::size_t& unmapped) {
    const std::uint64_t high = LeadBytes(block) & FirstBits(length);
    std::uint64_t leads = Leads(high);
    const std::uint64_t lastBit = std::uint64_t{1} << (length - 1);
    const bool lastLeads = (leads & lastBit) != 0;
    leads &= ~lastBit;
    // Only a lead byte that ends its run can lack a trail byte: in text of
    // pairs of lead bytes, such as GB2312's, there is none to check.
    const std::uint64_t runEnds = leads & ~(high >> 1);
    const std::uint64_t lone = runEnds == 0 ? 0 : runEnds & ~(TrailBytes(block) >> 1);
    Store(block, out);
    if (lone == 0) {
        unmapped += PutEntries(table, in, leads, out);
        const std::size_t taken = length - (lastLeads ? 1 : 0);
        return {taken, taken, false};
    }
    const auto at = static_cast<std::size_t>(std::countr_zero(lone));
    unmapped += PutEntries(table, in, leads & FirstBits(at), out);
    if (table.four != nullptr) {
        // A four-byte character gives two bytes for four; one cut off by the
        // block's end goes with the next block.
        const std::size_t prefix = FourBytePrefix(in + at, length - at);
        if (prefix == 4) {
            if (!expand)
                return {at, at, true};
            const unsigned char* const entry = FourByteEntry(table.four, table.fourCount, in + at);
            out[at] = static_cast<char>(entry[0]);
            out[at + 1] = static_cast<char>(entry[1]);
            unmapped += IsSpaces(entry);
            return {at + 4, at + 2, false};
        }
        if (prefix != 0 && prefix == length - at)
            return {at, at, false};
    }
    if (in[at] < FirstCharacterByte)
        return {at + 1, at + 1, false};
    if (!expand)
        return {at, at, true};
    out[at] = out[at + 1] = ' ';
    ++unmapped;
    return {at + 1, at + 2, false};
}

// The block loop over text followed by Overread readable bytes. A byte that
// ends the text and may lead a pair waits in `pending`.
BlockStep ConvertPadded(const WholeEntries& table, const unsigned char* in,
                        const unsigned char* end, char* out, PendingLead& pending, bool expand,
                        std::size_t& unmapped) {
    const unsigned char* const start = in;
    const char* const outStart = out;
    bool stopped = false;
    while (in != end) {
        const std::size_t length = std::min(BlockSize, static_cast<std::size_t>(end - in));
        const BlockStep step = ConvertBlock(table, Load(in), in, length, out, expand, unmapped);
        in += step.taken;
        out += step.written;
        if (step.stopped) {
            stopped = true;
            break;
        }
        if (step.taken + 1 == length && in + 1 == end && *in >= FirstLeadByte) {
            pending = {{*in++}, 1};
            break;
        }
        // The first bytes of a four-byte sequence that ends the text.
        const auto left = static_cast<std::size_t>(end - in);
        if (table.four != nullptr && left > 1 && left < 4 && FourBytePrefix(in, left) == left) {
            pending.count = static_cast<std::uint8_t>(left);
            std::memcpy(pending.bytes, in, left);
            in = end;
            break;
        }
    }
    return {static_cast<std::size_t>(in - start), static_cast<std::size_t>(out - outStart),
            stopped};
}

} // namespace

TPairTable::TPairTable(std::span<const unsigned char> entries, std::uint16_t base,
                       std::span<const unsigned char> byPair)
    : FData(entries.data()), FByPair(byPair.size() == ByPairSize ? byPair.data() : nullptr),
      FCount(entries.size() / 2), FBase(base),
      FBlockwise(HasCodesOrSpacesOnly(entries.first(2 * FCount)) &&
                 FCount <= 0x10000 - std::size_t{base}) {}

TPairTable::TPairTable(std::span<const unsigned char> byPair,
                       std::span<const unsigned char> fourBytes)
    : FData(byPair.data()), FByPair(byPair.size() == ByPairSize ? byPair.data() : nullptr),
      FCount(0), FBase(0), FBlockwise(FByPair != nullptr && HasCodesOrSpacesOnly(byPair)),
      FFour(fourBytes.data()), FFourCount(fourBytes.size() / FourByteRecord) {}

ByteString TPairTable::Convert(std::string_view source) const {
    std::size_t unmapped = 0;
    return Convert(source, unmapped);
}

ByteString TPairTable::Convert(std::string_view source, std::size_t& unmapped) const {
    ByteString result;
    PendingLead pending;
    if (!FBlockwise) {
        ConvertPart(source, result, pending, unmapped);
        FinishLine(result, pending, unmapped);
        return result;
    }
    // Converted where it stands: each pair's entry takes the pair's place.
    // The zeros after it are what the last block reads past the text and
    // room for a final lone lead byte's two.
    result.reserve(source.size() + ExtraRoom);
    result.append(source);
    result.append(ExtraRoom, '\0');
    auto* const text = reinterpret_cast<unsigned char*>(result.data());
    const BlockStep done =
        ConvertPadded(WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount}, text,
                      text + source.size(), result.data(), pending, false, unmapped);
    result.resize(done.written);
    // A lone lead byte inside the text gives two bytes for one: from there
    // on the text no longer fits in its own place.
    if (done.stopped)
        ConvertPart(source.substr(done.taken), result, pending, unmapped);
    FinishLine(result, pending, unmapped);
    return result;
}

char* TPairTable::Put(unsigned lead, unsigned trail, char* out, std::size_t& unmapped) const {
    const auto index = static_cast<std::uint16_t>(lead * 256 + trail - FBase);
    const unsigned char* const entry = FByPair != nullptr
                                           ? FByPair + 2 * (std::size_t{trail} << 8 | lead)
                                       : index < FCount ? FData + 2 * std::size_t{index}
                                                        : SpacePair;
    unmapped += IsSpaces(entry);
    for (std::size_t n = 0; n < 2 && entry[n] != 0; ++n)
        *out++ = static_cast<char>(entry[n]);
    return out;
}

char* TPairTable::PutFour(const unsigned char* sequence, char* out, std::size_t& unmapped) const {
    const unsigned char* const entry = FourByteEntry(FFour, FFourCount, sequence);
    unmapped += IsSpaces(entry);
    *out++ = static_cast<char>(entry[0]);
    *out++ = static_cast<char>(entry[1]);
    return out;
}

char* TPairTable::PutLone(unsigned char byte, char* out, std::size_t& unmapped) const {
    if (byte < FirstCharacterByte) {
        *out++ = static_cast<char>(byte);
        return out;
    }
    ++unmapped;
    return std::copy(SpacePair, SpacePair + 2, out);
}

// The waiting bytes and the first bytes after them, read as one text until
// the waiting ones are used up.
char* TPairTable::TakePending(const unsigned char*& in, const unsigned char* end, char* out,
                              PendingLead& pending, std::size_t& unmapped) const {
    if (pending.count == 0)
        return out;
    const std::size_t waiting = pending.count;
    const std::size_t following = std::min<std::size_t>(4, static_cast<std::size_t>(end - in));
    unsigned char joined[3 + 4];
    std::memcpy(joined, pending.bytes, waiting);
    std::memcpy(joined + waiting, in, following);
    pending.count = 0;
    const unsigned char* at = joined;
    const unsigned char* const joinedEnd = joined + waiting + following;
    while (at < joined + waiting && pending.count == 0)
        out = ConvertByte(at, joinedEnd, out, pending, unmapped);
    if (at > joined + waiting)
        in += at - (joined + waiting);
    return out;
}

char* TPairTable::ConvertPart(std::string_view part, char* out, PendingLead& pending,
                              std::size_t& unmapped) const {
    const auto* in = reinterpret_cast<const unsigned char*>(part.data());
    const auto* const end = in + part.size();
    if (in == end)
        return out;
    out = TakePending(in, end, out, pending, unmapped);
    if (!FBlockwise)
        return ConvertBytes(in, end, out, pending, unmapped);
    // Blocks that lie inside the part are read where they are; the rest is
    // read from a copy with zeros after it.
    const WholeEntries table = WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount};
    while (static_cast<std::size_t>(end - in) > Overread) {
        const BlockStep step = ConvertBlock(table, Load(in), in, BlockSize, out, true, unmapped);
        in += step.taken;
        out += step.written;
    }
    // Room for any block that starts in the rest to be read whole.
    unsigned char rest[BlockSize + Overread] = {};
    std::memcpy(rest, in, static_cast<std::size_t>(end - in));
    out += ConvertPadded(table, rest, rest + (end - in), out, pending, true, unmapped).written;
    return out;
}

char* TPairTable::ConvertPart(PaddedPart part, char* out, PendingLead& pending,
                              std::size_t& unmapped) const {
    const auto* in = reinterpret_cast<const unsigned char*>(part.bytes.data());
    const auto* const end = in + part.bytes.size();
    if (in == end)
        return out;
    out = TakePending(in, end, out, pending, unmapped);
    if (!FBlockwise)
        return ConvertBytes(in, end, out, pending, unmapped);
    return out + ConvertPadded(WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount}, in,
                               end, out, pending, true, unmapped)
                     .written;
}

void TPairTable::ConvertPart(std::string_view part, std::string& out, PendingLead& pending,
                             std::size_t& unmapped) const {
    const std::size_t start = out.size();
    out.resize(start + Room(part.size()));
    const char* const end = ConvertPart(part, out.data() + start, pending, unmapped);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* TPairTable::FinishLine(char* out, PendingLead& pending, std::size_t& unmapped) const {
    // The first byte leads nothing; the others are read again, and a lead
    // byte left at their end leads nothing either.
    while (pending.count != 0) {
        const PendingLead waiting = pending;
        pending.count = 0;
        out = PutLone(waiting.bytes[0], out, unmapped);
        const unsigned char* at = waiting.bytes + 1;
        const unsigned char* const end = waiting.bytes + waiting.count;
        while (at != end)
            out = ConvertByte(at, end, out, pending, unmapped);
    }
    return out;
}

void TPairTable::FinishLine(std::string& out, PendingLead& pending, std::size_t& unmapped) const {
    char entry[6];
    const char* const end = FinishLine(entry, pending, unmapped);
    out.append(entry, static_cast<std::size_t>(end - entry));
}

std::size_t TPairTable::ConvertLines(PaddedPart lines, char* out, LineEndStyle style,
                                     std::size_t& unmapped) const {
    if (!FBlockwise)
        return 0;
    const auto* const start = reinterpret_cast<const unsigned char*>(lines.bytes.data());
    const auto* const end = start + lines.bytes.size();
    const auto* in = start;
    const WholeEntries table = WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount};
    while (in != end) {
        const std::size_t length = std::min(BlockSize, static_cast<std::size_t>(end - in));
        const Block block = Load(in);
        // As CR LF, a lone CR would get an LF and a lone LF a CR. The text
        // starts a line, so an LF that starts it is lone.
        if (style == LineEndStyle::CrLf) {
            const std::uint64_t crs = BytesEqualTo(block, '\r') & FirstBits(length);
            const std::uint64_t lfs = BytesEqualTo(block, '\n') & FirstBits(length);
            const std::uint64_t lfAfterBlock = length == BlockSize && in[BlockSize] == '\n'
                                                   ? std::uint64_t{1} << (BlockSize - 1)
                                                   : 0;
            const std::uint64_t crBefore = in != start && in[-1] == '\r' ? 1 : 0;
            if ((crs & ~(lfs >> 1 | lfAfterBlock)) != 0 || (lfs & ~(crs << 1 | crBefore)) != 0)
                break;
        }
        // No line end is a trail byte; a lead byte before one leads no
        // pair, as at the end of its line.
        const BlockStep step = ConvertBlock(table, block, in, length, out, false, unmapped);
        in += step.taken;
        out += step.written;
        if (step.stopped || step.taken == 0)
            break;
    }
    return static_cast<std::size_t>(in - start);
}

TextStep TPairTable::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                                 LineEndStyle style) const {
    const auto* const start = reinterpret_cast<const unsigned char*>(text.bytes.data());
    const auto* const end = start + text.bytes.size();
    if (start == end || room < TextRoom)
        return {};
    if (!FBlockwise)
        return ConvertTextBytes(start, end, out, room, pending, style);
    if (style == LineEndStyle::CrLf)
        return ConvertTextBlocks<LineEndStyle::CrLf>(start, end, out, room, pending);
    return ConvertTextBlocks<LineEndStyle::AsRead>(start, end, out, room, pending);
}

template <LineEndStyle Style>
TextStep TPairTable::ConvertTextBlocks(const unsigned char* start, const unsigned char* end,
                                       char* out, std::size_t room, PendingLead& pending) const {
    const auto* in = start;
    char* const outStart = out;
    char* const outEnd = out + room;
    TextStep step;
    out = TakePending(in, end, out, pending, step.unmapped);
    while (in != end && static_cast<std::size_t>(outEnd - out) >= TextRoom) {
        const TextBlock block = ConvertTextBlock<Style>(in, end, out, pending, step.unmapped);
        if (block.lineEndTaken != 0) {
            step.linesTaken = static_cast<std::size_t>(in - start) + block.lineEndTaken;
            step.linesWritten = static_cast<std::size_t>(out - outStart) + block.lineEndWritten;
        }
        in += block.taken;
        out += block.written;
        if (block.taken == 0)
            break;
    }
    step.taken = static_cast<std::size_t>(in - start);
    step.written = static_cast<std::size_t>(out - outStart);
    return step;
}

// One block of ConvertText: up to BlockSize bytes from `in`, never a CR
// without the LF after it, nor a lead byte without the byte after it unless
// the text ends there. Writes at most TextRoom bytes at `out`.
template <LineEndStyle Style>
[[gnu::always_inline]] inline TPairTable::TextBlock
TPairTable::ConvertTextBlock(const unsigned char* in, const unsigned char* end, char* out,
                             PendingLead& pending, std::size_t& unmapped, std::size_t limit) const {
    std::size_t length = std::min(limit, static_cast<std::size_t>(end - in));
    const bool goesOn = in + length != end;
    const Block block = Load(in);
    std::uint64_t crs = BytesEqualTo(block, '\r') & FirstBits(length);
    // A CR and its LF go in one block; at the text's end it is not known
    // yet whether an LF follows.
    if ((crs >> (length - 1)) != 0 && (!goesOn || in[length] == '\n')) {
        crs &= ~(std::uint64_t{1} << --length);
        if (length == 0)
            return {0, 0, 0, 0};
    }
    // An LF never starts a block after its CR: the CR waits for it.
    const std::uint64_t lfs = BytesEqualTo(block, '\n') & FirstBits(length);
    const std::uint64_t high = LeadBytes(block) & FirstBits(length);
    std::uint64_t leads = Leads(high);
    const std::uint64_t lastBit = std::uint64_t{1} << (length - 1);
    std::size_t converted = length;
    const bool endsText = in + length == end;
    bool waits = false;
    // A lead byte whose next byte lies past the block goes with the next
    // block, or waits for the next text; one before a CR cut off above is
    // lone, and stays.
    if ((leads & lastBit) != 0 && (length == limit || endsText)) {
        leads &= ~lastBit;
        --converted;
        waits = endsText;
    }
    std::uint64_t wideLone = 0;
    // Only a lead byte that ends its run can lack a trail byte: in text of
    // pairs of lead bytes, such as GB2312's, there is none to check.
    if ((leads & ~(high >> 1)) != 0) {
        const std::uint64_t lone = leads & ~(TrailBytes(block) >> 1);
        // A four-byte character is converted on its own, and the block
        // ends before it.
        for (std::uint64_t four = FFour != nullptr ? lone : 0; four != 0; four &= four - 1) {
            const auto at = static_cast<std::size_t>(std::countr_zero(four));
            if (FourBytePrefix(in + at, static_cast<std::size_t>(end - in) - at) == 0)
                continue;
            if (at == 0)
                return ConvertFourBytes(in, end, out, pending, unmapped);
            return ConvertTextBlockUpTo<Style>(in, end, out, pending, unmapped, at);
        }
        if (lone != 0) {
            leads &= ~lone;
            wideLone = lone & BytesFrom(block, FirstCharacterByte);
            unmapped += CountBits(wideLone);
        }
    }
    // No line end is a trail byte, and a lead byte before one leads no
    // pair, as at the end of its line. As CR LF, a CR alone gets an LF
    // after it and an LF alone a CR before it; the byte that ends each line
    // end is marked.
    std::uint64_t bareCrs = 0;
    std::uint64_t bareLfs = 0;
    std::uint64_t ends = crs | lfs;
    if constexpr (Style == LineEndStyle::CrLf) {
        bareCrs = crs == 0 ? 0 : crs & ~(lfs >> 1);
        bareLfs = lfs == 0 ? 0 : lfs & ~(crs << 1);
        ends = bareCrs | lfs;
    }
    const std::uint64_t wide = wideLone | bareCrs | bareLfs;
    if (waits)
        pending = {{in[converted]}, 1};
    const std::size_t taken = converted + (waits ? 1 : 0);
    if (wide == 0) {
        Store(block, out);
        unmapped += PutEntries(WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount}, in,
                               leads, out);
        if (ends == 0)
            return {taken, converted, 0, 0};
        const std::size_t lineEnd = LastBit(ends) + 1;
        return {taken, converted, lineEnd, lineEnd};
    }
    // Converted aside first, then written out with the added bytes: an LF
    // alone is written as the CR before it, followed by its LF.
    alignas(16) char staged[2 * BlockSize];
    Store(block, staged);
    Store(Block{}, staged + BlockSize);
    unmapped += PutEntries(WholeEntries{FData, FByPair, FCount, FBase, FFour, FFourCount}, in,
                           leads, staged);
    for (std::uint64_t at = wideLone; at != 0; at &= at - 1)
        staged[std::countr_zero(at)] = ' ';
    for (std::uint64_t at = bareLfs; at != 0; at &= at - 1)
        staged[std::countr_zero(at)] = '\r';
    Widen(staged, converted, wide, out);
    const std::size_t wides = CountBits(wide);
    if (ends == 0)
        return {taken, converted + wides, 0, 0};
    // Most often the last line end is the last byte to get one more.
    const std::size_t lastEnd = LastBit(ends);
    const std::uint64_t widesFrom = wide >> lastEnd;
    const std::size_t widesThrough =
        widesFrom <= 1 ? wides : CountBits(wide & FirstBits(lastEnd + 1));
    return {taken, converted + wides, lastEnd + 1, lastEnd + 1 + widesThrough};
}

template <LineEndStyle Style>
TPairTable::TextBlock TPairTable::ConvertTextBlockUpTo(const unsigned char* in,
                                                       const unsigned char* end, char* out,
                                                       PendingLead& pending, std::size_t& unmapped,
                                                       std::size_t limit) const {
    return ConvertTextBlock<Style>(in, end, out, pending, unmapped, limit);
}

// A four-byte character at `in`, or the first bytes of one that ends the
// text, which wait.
TPairTable::TextBlock TPairTable::ConvertFourBytes(const unsigned char* in,
                                                   const unsigned char* end, char* out,
                                                   PendingLead& pending,
                                                   std::size_t& unmapped) const {
    const auto left = static_cast<std::size_t>(end - in);
    if (left < 4) {
        pending.count = static_cast<std::uint8_t>(left);
        std::memcpy(pending.bytes, in, left);
        return {left, 0, 0, 0};
    }
    PutFour(in, out, unmapped);
    return {4, 2, 0, 0};
}

// ConvertText one byte at a time, for a table the block loop cannot take.
TextStep TPairTable::ConvertTextBytes(const unsigned char* in, const unsigned char* end, char* out,
                                      std::size_t room, PendingLead& pending,
                                      LineEndStyle style) const {
    const unsigned char* const start = in;
    char* const outStart = out;
    char* const outEnd = out + room;
    TextStep step;
    out = TakePending(in, end, out, pending, step.unmapped);
    while (in != end && static_cast<std::size_t>(outEnd - out) >= TextRoom) {
        if (*in == '\r' || *in == '\n') {
            if (*in == '\r' && in + 1 == end)
                break;
            const std::size_t endSize = *in == '\r' && in[1] == '\n' ? 2 : 1;
            if (style == LineEndStyle::CrLf) {
                *out++ = '\r';
                *out++ = '\n';
            } else {
                out = std::copy(in, in + endSize, out);
            }
            in += endSize;
            step.linesTaken = static_cast<std::size_t>(in - start);
            step.linesWritten = static_cast<std::size_t>(out - outStart);
            continue;
        }
        out = ConvertByte(in, end, out, pending, step.unmapped);
    }
    step.taken = static_cast<std::size_t>(in - start);
    step.written = static_cast<std::size_t>(out - outStart);
    return step;
}

// One step of the plain loop: the byte at `in`, with its trail byte when it
// leads a pair; a byte that ends the text and may lead one waits in `pending`.
char* TPairTable::ConvertByte(const unsigned char*& in, const unsigned char* end, char* out,
                              PendingLead& pending, std::size_t& unmapped) const {
    const unsigned char b = *in++;
    if (b < FirstLeadByte) {
        *out++ = static_cast<char>(b);
        return out;
    }
    if (in == end) {
        pending = {{b}, 1};
        return out;
    }
    if (*in >= FirstTrailByte)
        return Put(b, *in++, out, unmapped);
    if (FFour != nullptr) {
        const auto left = static_cast<std::size_t>(end - in) + 1;
        const std::size_t prefix = FourBytePrefix(in - 1, left);
        if (prefix == 4) {
            out = PutFour(in - 1, out, unmapped);
            in += 3;
            return out;
        }
        if (prefix != 0 && prefix == left) {
            pending.count = static_cast<std::uint8_t>(left);
            std::memcpy(pending.bytes, in - 1, left);
            in = end;
            return out;
        }
    }
    return PutLone(b, out, unmapped);
}

// The loop one pair at a time, for a table the block loop cannot take.
char* TPairTable::ConvertBytes(const unsigned char* in, const unsigned char* end, char* out,
                               PendingLead& pending, std::size_t& unmapped) const {
    while (in != end)
        out = ConvertByte(in, end, out, pending, unmapped);
    return out;
}
