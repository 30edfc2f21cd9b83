#pragma once

// The block loop, written once for every instruction set: `Isa` is a set of
// block primitives (PortablePrimitives, Sse2Primitives, ...). A kernel's
// source includes this where the compiler generates code for its set.
//
// A block of text is copied as it stands and each pair's entry is then
// written over the pair: with whole entries a pair's result takes the
// place of the pair.

#include "BlockBits.h"
#include "PairEntries.h"
#include "PairKernel.h"
#include "PairRule.h"
#include "TPairTable.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BlockLoop {

using BlockBits::BlockSize;
using BlockBits::FirstBit;
using BlockBits::FirstBits;
using BlockBits::LastBit;
using PairRule::FirstCharacterByte;
using PairRule::FirstLeadByte;
using PairRule::FirstTrailByte;

static_assert(BlockSize == TPairTable::BlockSize);

template <typename Isa> std::uint64_t LeadBytes(const typename Isa::Block& block) {
    return Isa::BytesFrom(block, FirstLeadByte);
}

template <typename Isa> std::uint64_t TrailBytes(const typename Isa::Block& block) {
    return Isa::BytesFrom(block, FirstTrailByte);
}

// Writes the first `length` bytes of `text` at `out`, each one marked in
// `wide` followed by a second byte: an LF after a CR, a space after a space.
// Reads up to 2 * BlockSize bytes of `text`; writes up to 3 * BlockSize.
template <typename Isa>
void Widen(const char* text, std::size_t length, std::uint64_t wide, char* out) {
    // All: interleaved. Up to about a third: copied in runs between them.
    // More: byte by byte, without a branch.
    if (length == BlockSize && wide == ~std::uint64_t{0}) {
        Isa::WidenAll(text, out);
        return;
    }
    if (Isa::CountBits(wide) <= 24) {
        std::size_t from = 0;
        for (; wide != 0; wide &= wide - 1) {
            const std::size_t at = FirstBit(wide);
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

// Writes the entry of each pair of `in` whose lead byte `leads` marks at its
// place in `out`. Returns how many entries were two spaces.
template <typename Isa>
std::size_t PutEntries(const PairEntries& table, const unsigned char* in, std::uint64_t leads,
                       char* out) {
    // A code's first byte has its top bit set, the first space has not: the
    // top bits are summed, which is cheaper than comparing each entry.
    constexpr unsigned FirstByteTop = std::endian::native == std::endian::little ? 0x80 : 0x8000;
    const std::size_t pairs = Isa::CountBits(leads);
    std::size_t tops = 0;
    if (table.byPair != nullptr) {
        for (; leads != 0; leads &= leads - 1) {
            const std::size_t at = FirstBit(leads);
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
        const std::size_t at = FirstBit(leads);
        // No wrap to 16 bits: a code below the base wraps past the table's
        // end either way.
        const std::uint32_t index = BlockBits::CodeAt(in + at) - table.base;
        std::uint16_t entry;
        std::memcpy(
            &entry,
            index < table.count ? table.data + 2 * std::size_t{index} : PairEntries::SpacePair, 2);
        std::memcpy(out + at, &entry, 2);
        tops += entry & FirstByteTop;
    }
    return pairs - tops / FirstByteTop;
}

// Writes `block`, loaded from `in`, at `out` with the entry of each pair whose
// lead byte `leads` marks in the pair's place. Returns how many entries were
// two spaces.
template <typename Isa>
std::size_t PutBlock(const PairEntries& table, const typename Isa::Block& block,
                     const unsigned char* in, std::uint64_t leads, char* out) {
    // Where the instruction set gathers, the block is put together in its
    // registers and stored once.
    if constexpr (requires { Isa::PutGathered(table.byPair, block, leads, out); }) {
        if (table.byPair != nullptr && Isa::CountBits(leads) >= Isa::GatherFrom)
            return Isa::PutGathered(table.byPair, block, leads, out);
    }
    Isa::Store(block, out);
    return PutEntries<Isa>(table, in, leads, out);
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
template <typename Isa>
[[gnu::always_inline]] inline BlockStep
ConvertBlock(const PairEntries& table, const typename Isa::Block& block, const unsigned char* in,
             std::size_t length, char* out, bool expand, std::size_t& unmapped) {
    const std::uint64_t high = LeadBytes<Isa>(block) & FirstBits(length);
    std::uint64_t leads = BlockBits::Leads(high);
    const std::uint64_t lastBit = std::uint64_t{1} << (length - 1);
    const bool lastLeads = (leads & lastBit) != 0;
    leads &= ~lastBit;
    // Only a lead byte that ends its run can lack a trail byte: in text of
    // pairs of lead bytes, such as GB2312's, there is none to check.
    const std::uint64_t runEnds = leads & ~(high >> 1);
    const std::uint64_t lone = runEnds == 0 ? 0 : runEnds & ~(TrailBytes<Isa>(block) >> 1);
    if (lone == 0) {
        unmapped += PutBlock<Isa>(table, block, in, leads, out);
        const std::size_t taken = length - (lastLeads ? 1 : 0);
        return {taken, taken, false};
    }
    const std::size_t at = FirstBit(lone);
    unmapped += PutBlock<Isa>(table, block, in, leads & FirstBits(at), out);
    if (table.four != nullptr) {
        // A four-byte character gives two bytes for four; one cut off by the
        // block's end goes with the next block.
        const std::size_t prefix = PairRule::FourBytePrefix(in + at, length - at);
        if (prefix == 4) {
            if (!expand)
                return {at, at, true};
            const unsigned char* const entry = table.four->Entry(in + at);
            out[at] = static_cast<char>(entry[0]);
            out[at + 1] = static_cast<char>(entry[1]);
            unmapped += PairEntries::IsSpaces(entry);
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

// The block loop over text followed by TPairTable::Overread readable bytes. A
// byte that ends the text and may lead a pair waits in `pending`.
template <typename Isa>
BlockStep ConvertPadded(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                        char* out, PendingLead& pending, bool expand, std::size_t& unmapped) {
    const unsigned char* const start = in;
    const char* const outStart = out;
    bool stopped = false;
    while (in != end) {
        const std::size_t length = std::min(BlockSize, static_cast<std::size_t>(end - in));
        const BlockStep step =
            ConvertBlock<Isa>(table, Isa::Load(in), in, length, out, expand, unmapped);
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
        if (table.four != nullptr && left > 1 && left < 4 &&
            PairRule::FourBytePrefix(in, left) == left) {
            pending.count = static_cast<std::uint8_t>(left);
            std::memcpy(pending.bytes, in, left);
            in = end;
            break;
        }
    }
    return {static_cast<std::size_t>(in - start), static_cast<std::size_t>(out - outStart),
            stopped};
}

template <typename Isa>
InPlaceRun ConvertInPlace(const PairEntries& table, char* text, std::size_t size,
                          PendingLead& pending, std::size_t& unmapped) {
    auto* const in = reinterpret_cast<const unsigned char*>(text);
    const BlockStep done = ConvertPadded<Isa>(table, in, in + size, text, pending, false, unmapped);
    return {done.taken, done.written, done.stopped};
}

template <typename Isa>
char* ConvertPart(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                  bool padded, char* out, PendingLead& pending, std::size_t& unmapped) {
    if (padded)
        return out + ConvertPadded<Isa>(table, in, end, out, pending, true, unmapped).written;
    // Blocks that lie inside the part are read where they are; the rest is
    // read from a copy with zeros after it.
    while (static_cast<std::size_t>(end - in) > TPairTable::Overread) {
        const BlockStep step =
            ConvertBlock<Isa>(table, Isa::Load(in), in, BlockSize, out, true, unmapped);
        in += step.taken;
        out += step.written;
    }
    // Room for any block that starts in the rest to be read whole.
    unsigned char rest[BlockSize + TPairTable::Overread] = {};
    const auto left = static_cast<std::size_t>(end - in);
    std::memcpy(rest, in, left);
    return out + ConvertPadded<Isa>(table, rest, rest + left, out, pending, true, unmapped).written;
}

} // namespace BlockLoop
