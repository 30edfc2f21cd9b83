#pragma once

// The block loops over text with line ends, written once for every
// instruction set as BlockLoop.h is: runs of whole lines converted at once,
// and text as file conversion reads it, a line ending at CR LF, CR or LF and
// each line end written as read or as CR LF.

#include "BlockBits.h"
#include "BlockLoop.h"
#include "ByteLoop.h"
#include "LineEndStyle.h"
#include "PairEntries.h"
#include "PairRule.h"
#include "TPairTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace LineEnds {

using BlockBits::BlockSize;
using BlockBits::FirstBit;
using BlockBits::FirstBits;
using BlockBits::LastBit;

template <typename Isa>
std::size_t ConvertLines(const PairEntries& table, const unsigned char* start,
                         const unsigned char* end, char* out, LineEndStyle style,
                         std::size_t& unmapped) {
    const unsigned char* in = start;
    while (in != end) {
        const std::size_t length = std::min(BlockSize, static_cast<std::size_t>(end - in));
        const typename Isa::Block block = Isa::Load(in);
        // As CR LF, a lone CR would get an LF and a lone LF a CR. The text
        // starts a line, so an LF that starts it is lone.
        if (style == LineEndStyle::CrLf) {
            const std::uint64_t crs = Isa::BytesEqualTo(block, '\r') & FirstBits(length);
            const std::uint64_t lfs = Isa::BytesEqualTo(block, '\n') & FirstBits(length);
            const std::uint64_t lfAfterBlock = length == BlockSize && in[BlockSize] == '\n'
                                                   ? std::uint64_t{1} << (BlockSize - 1)
                                                   : 0;
            const std::uint64_t crBefore = in != start && in[-1] == '\r' ? 1 : 0;
            if ((crs & ~(lfs >> 1 | lfAfterBlock)) != 0 || (lfs & ~(crs << 1 | crBefore)) != 0)
                break;
        }
        // No line end is a trail byte; a lead byte before one leads no
        // pair, as at the end of its line.
        const BlockLoop::BlockStep step =
            BlockLoop::ConvertBlock<Isa>(table, block, in, length, out, false, unmapped);
        in += step.taken;
        out += step.written;
        if (step.stopped || step.taken == 0)
            break;
    }
    return static_cast<std::size_t>(in - start);
}

struct TextBlock {
    std::size_t taken;
    std::size_t written;
    // Up to the end of the block's last line end; 0 when none.
    std::size_t lineEndTaken;
    std::size_t lineEndWritten;
};

// A four-byte character at `in`, or the first bytes of one that ends the
// text, which wait.
template <typename Isa>
TextBlock ConvertFourBytes(const PairEntries& table, const unsigned char* in,
                           const unsigned char* end, char* out, PendingLead& pending,
                           std::size_t& unmapped) {
    const auto left = static_cast<std::size_t>(end - in);
    if (left < 4) {
        pending.count = static_cast<std::uint8_t>(left);
        std::memcpy(pending.bytes, in, left);
        return {left, 0, 0, 0};
    }
    ByteLoop::PutFour(table, in, out, unmapped);
    return {4, 2, 0, 0};
}

template <typename Isa, LineEndStyle Style>
TextBlock ConvertTextBlockUpTo(const PairEntries& table, const unsigned char* in,
                               const unsigned char* end, char* out, PendingLead& pending,
                               std::size_t& unmapped, std::size_t limit);

// One block of ConvertText: up to BlockSize bytes from `in`, never a CR
// without the LF after it, nor a lead byte without the byte after it unless
// the text ends there. Writes at most TextRoom bytes at `out`.
template <typename Isa, LineEndStyle Style>
[[gnu::always_inline]] inline TextBlock
ConvertTextBlock(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                 char* out, PendingLead& pending, std::size_t& unmapped,
                 std::size_t limit = BlockSize) {
    std::size_t length = std::min(limit, static_cast<std::size_t>(end - in));
    const bool goesOn = in + length != end;
    const typename Isa::Block block = Isa::Load(in);
    std::uint64_t crs = Isa::BytesEqualTo(block, '\r') & FirstBits(length);
    // A CR and its LF go in one block; at the text's end it is not known
    // yet whether an LF follows.
    if ((crs >> (length - 1)) != 0 && (!goesOn || in[length] == '\n')) {
        crs &= ~(std::uint64_t{1} << --length);
        if (length == 0)
            return {0, 0, 0, 0};
    }
    // An LF never starts a block after its CR: the CR waits for it.
    const std::uint64_t lfs = Isa::BytesEqualTo(block, '\n') & FirstBits(length);
    const std::uint64_t high = BlockLoop::LeadBytes<Isa>(block) & FirstBits(length);
    std::uint64_t leads = BlockBits::Leads(high);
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
        const std::uint64_t lone = leads & ~(BlockLoop::TrailBytes<Isa>(block) >> 1);
        // A four-byte character is converted on its own, and the block
        // ends before it.
        for (std::uint64_t four = table.four != nullptr ? lone : 0; four != 0; four &= four - 1) {
            const std::size_t at = FirstBit(four);
            if (PairRule::FourBytePrefix(in + at, static_cast<std::size_t>(end - in) - at) == 0)
                continue;
            if (at == 0)
                return ConvertFourBytes<Isa>(table, in, end, out, pending, unmapped);
            return ConvertTextBlockUpTo<Isa, Style>(table, in, end, out, pending, unmapped, at);
        }
        if (lone != 0) {
            leads &= ~lone;
            wideLone = lone & Isa::BytesFrom(block, PairRule::FirstCharacterByte);
            unmapped += Isa::CountBits(wideLone);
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
        unmapped += BlockLoop::PutBlock<Isa>(table, block, in, leads, out);
        if (ends == 0)
            return {taken, converted, 0, 0};
        const std::size_t lineEnd = LastBit(ends) + 1;
        return {taken, converted, lineEnd, lineEnd};
    }
    // Converted aside first, then written out with the added bytes: an LF
    // alone is written as the CR before it, followed by its LF.
    alignas(32) char staged[2 * BlockSize];
    unmapped += BlockLoop::PutBlock<Isa>(table, block, in, leads, staged);
    std::memset(staged + BlockSize, 0, BlockSize);
    for (std::uint64_t at = wideLone; at != 0; at &= at - 1)
        staged[FirstBit(at)] = ' ';
    for (std::uint64_t at = bareLfs; at != 0; at &= at - 1)
        staged[FirstBit(at)] = '\r';
    BlockLoop::Widen<Isa>(staged, converted, wide, out);
    const std::size_t wides = Isa::CountBits(wide);
    if (ends == 0)
        return {taken, converted + wides, 0, 0};
    // Most often the last line end is the last byte to get one more.
    const std::size_t lastEnd = LastBit(ends);
    const std::uint64_t widesFrom = wide >> lastEnd;
    const std::size_t widesThrough =
        widesFrom <= 1 ? wides : Isa::CountBits(wide & FirstBits(lastEnd + 1));
    return {taken, converted + wides, lastEnd + 1, lastEnd + 1 + widesThrough};
}

// The block before a four-byte code, out of line.
template <typename Isa, LineEndStyle Style>
TextBlock ConvertTextBlockUpTo(const PairEntries& table, const unsigned char* in,
                               const unsigned char* end, char* out, PendingLead& pending,
                               std::size_t& unmapped, std::size_t limit) {
    return ConvertTextBlock<Isa, Style>(table, in, end, out, pending, unmapped, limit);
}

template <typename Isa, LineEndStyle Style>
TextStep ConvertTextBlocks(const PairEntries& table, const unsigned char* start,
                           const unsigned char* end, char* out, std::size_t room,
                           PendingLead& pending) {
    const unsigned char* in = start;
    char* const outStart = out;
    char* const outEnd = out + room;
    TextStep step;
    out = ByteLoop::TakePending(table, in, end, out, pending, step.unmapped);
    while (in != end && static_cast<std::size_t>(outEnd - out) >= TPairTable::TextRoom) {
        const TextBlock block =
            ConvertTextBlock<Isa, Style>(table, in, end, out, pending, step.unmapped);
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

template <typename Isa>
TextStep ConvertText(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                     char* out, std::size_t room, PendingLead& pending, LineEndStyle style) {
    if (style == LineEndStyle::CrLf)
        return ConvertTextBlocks<Isa, LineEndStyle::CrLf>(table, in, end, out, room, pending);
    return ConvertTextBlocks<Isa, LineEndStyle::AsRead>(table, in, end, out, room, pending);
}

} // namespace LineEnds
