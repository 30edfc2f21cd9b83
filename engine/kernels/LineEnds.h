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

// The first bytes of the GB18030 four-byte codes that lie whole in the
// first `length` bytes of `block`, read from its start: a lone lead byte up to
// 0xFE, a digit, such a byte and a digit. `high` marks the bytes from 0x81
// on, `lone` the lead bytes without a trail byte.
template <typename Isa>
std::uint64_t FourByteCodes(const typename Isa::Block& block, std::uint64_t high,
                            std::uint64_t lone, std::size_t length) {
    const std::uint64_t digits = Isa::BytesFrom(block, '0') &
                                 ~Isa::BytesFrom(block, static_cast<unsigned char>('9' + 1)) &
                                 FirstBits(length);
    const std::uint64_t firsts = high & ~Isa::BytesEqualTo(block, '\xFF');
    std::uint64_t candidates = lone & firsts & digits >> 1 & firsts >> 2 & digits >> 3;
    // The third byte of a code may begin another after it.
    std::uint64_t codes = 0;
    while (candidates != 0) {
        const std::uint64_t first = candidates & (~candidates + 1);
        codes |= first;
        candidates &= ~(first | first << 2);
    }
    return codes;
}

// Writes the first bytes of `text` at `out` up to its end, leaving out the
// last two bytes of each four-byte character, marked in `fours` by its
// first. Reads up to 2 * BlockSize bytes of `text`; writes up to 2 * BlockSize.
template <typename Isa> void Narrow(const char* text, std::uint64_t fours, char* out) {
    std::size_t from = 0;
    for (; fours != 0; fours &= fours - 1) {
        const std::size_t at = FirstBit(fours);
        std::memcpy(out, text + from, BlockSize);
        out += at + 2 - from;
        from = at + 4;
    }
    std::memcpy(out, text + from, BlockSize);
}

// Widen and Narrow at once: the first `length` bytes of `text`, each marked
// in `wide` followed by a second byte, the last two bytes of each four-byte
// character left out.
template <typename Isa>
void Rewrite(const char* text, std::size_t length, std::uint64_t wide, std::uint64_t fours,
             char* out) {
    const std::uint64_t left = fours << 2 | fours << 3;
    for (std::size_t at = 0; at < length; ++at) {
        if ((left >> at & 1) != 0)
            continue;
        *out++ = text[at];
        if ((wide >> at & 1) != 0)
            *out++ = text[at] == '\r' ? '\n' : ' ';
    }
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
    std::uint64_t fours = 0;
    // Only a lead byte that ends its run can lack a trail byte: in text of
    // pairs of lead bytes, such as GB2312's, there is none to check.
    if ((leads & ~(high >> 1)) != 0) {
        std::uint64_t lone = leads & ~(BlockLoop::TrailBytes<Isa>(block) >> 1);
        if (table.four != nullptr && lone != 0) {
            // A four-byte character inside the block takes its first byte's
            // place; one cut off by the block's end is converted on its own,
            // and the block ends before it.
            fours = FourByteCodes<Isa>(block, high, lone, length);
            lone &= ~(fours | fours << 2);
            leads &= ~(fours | fours << 2);
            for (std::uint64_t cut = lone & ~FirstBits(length < 3 ? 0 : length - 3); cut != 0;
                 cut &= cut - 1) {
                const std::size_t at = FirstBit(cut);
                if (PairRule::FourBytePrefix(in + at, static_cast<std::size_t>(end - in) - at) == 0)
                    continue;
                if (at == 0)
                    return ConvertFourBytes<Isa>(table, in, end, out, pending, unmapped);
                return ConvertTextBlockUpTo<Isa, Style>(table, in, end, out, pending, unmapped, at);
            }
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
    if ((wide | fours) == 0) {
        unmapped += BlockLoop::PutBlock<Isa>(table, block, in, leads, out);
        if (ends == 0)
            return {taken, converted, 0, 0};
        const std::size_t lineEnd = LastBit(ends) + 1;
        return {taken, converted, lineEnd, lineEnd};
    }
    // Converted aside first, then written out with the bytes added and
    // left out: an LF alone is written as the CR before it, followed by its
    // LF; a four-byte character's entry takes its first two bytes.
    alignas(32) char staged[2 * BlockSize];
    unmapped += BlockLoop::PutBlock<Isa>(table, block, in, leads, staged);
    std::memset(staged + BlockSize, 0, BlockSize);
    for (std::uint64_t at = fours; at != 0; at &= at - 1) {
        const unsigned char* const entry = table.four->Entry(in + FirstBit(at));
        staged[FirstBit(at)] = static_cast<char>(entry[0]);
        staged[FirstBit(at) + 1] = static_cast<char>(entry[1]);
        unmapped += PairEntries::IsSpaces(entry);
    }
    for (std::uint64_t at = wideLone; at != 0; at &= at - 1)
        staged[FirstBit(at)] = ' ';
    for (std::uint64_t at = bareLfs; at != 0; at &= at - 1)
        staged[FirstBit(at)] = '\r';
    if (fours == 0)
        BlockLoop::Widen<Isa>(staged, converted, wide, out);
    else if (wide == 0)
        Narrow<Isa>(staged, fours, out);
    else
        Rewrite<Isa>(staged, converted, wide, fours, out);
    const std::size_t wides = Isa::CountBits(wide);
    const std::size_t narrows = 2 * Isa::CountBits(fours);
    const std::size_t written = converted + wides - narrows;
    if (ends == 0)
        return {taken, written, 0, 0};
    // Most often the last line end is the last byte to get one more, and
    // no four-byte character follows it.
    const std::size_t lastEnd = LastBit(ends);
    const std::uint64_t through = FirstBits(lastEnd + 1);
    const std::size_t widesThrough =
        (wide >> lastEnd) <= 1 ? wides : Isa::CountBits(wide & through);
    const std::size_t narrowsThrough =
        (fours & ~through) == 0 ? narrows : 2 * Isa::CountBits(fours & through);
    return {taken, written, lastEnd + 1, lastEnd + 1 + widesThrough - narrowsThrough};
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
    // Counted in a local, which stays in a register.
    std::size_t unmapped = 0;
    out = ByteLoop::TakePending(table, in, end, out, pending, unmapped);
    while (in != end && static_cast<std::size_t>(outEnd - out) >= TPairTable::TextRoom) {
        const TextBlock block =
            ConvertTextBlock<Isa, Style>(table, in, end, out, pending, unmapped);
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
    step.unmapped = unmapped;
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
