/*
 * Converts text one byte or pair at a time by a PairEntries table. ConvertByte is the single step
 * every loop here repeats, and Put, PutFour and PutLone write what a pair, a four-byte code or a
 * lone byte gives. TakePending and FinishLine settle the bytes a PendingLead carries from one part
 * of a line to the next. ConvertText adds line ends and stops when room runs short.
 */
#include "ByteLoop.h"

#include "PairRule.h"

#include <algorithm>
#include <cstring>

namespace ByteLoop {

using PairRule::FirstCharacterByte;
using PairRule::FirstLeadByte;
using PairRule::FirstTrailByte;

char* Put(const PairEntries& table, unsigned lead, unsigned trail, char* out,
          std::size_t& unmapped) {
    // An entry whose second byte is zero is a single byte, so only that byte is written.
    const unsigned char* const entry = table.Entry(lead, trail);
    unmapped += PairEntries::IsSpaces(entry);
    for (std::size_t n = 0; n < 2 && entry[n] != 0; ++n)
        *out++ = static_cast<char>(entry[n]);
    return out;
}

char* PutFour(const PairEntries& table, const unsigned char* code, char* out,
              std::size_t& unmapped) {
    // A four-byte code's entry is always written as two bytes, with no zero ending it.
    const unsigned char* const entry = table.four->Entry(code);
    unmapped += PairEntries::IsSpaces(entry);
    *out++ = static_cast<char>(entry[0]);
    *out++ = static_cast<char>(entry[1]);
    return out;
}

char* PutLone(unsigned char byte, char* out, std::size_t& unmapped) {
    if (byte < FirstCharacterByte) {
        *out++ = static_cast<char>(byte);
        return out;
    }
    ++unmapped;
    return std::copy(PairEntries::SpacePair, PairEntries::SpacePair + 2, out);
}

char* ConvertByte(const PairEntries& table, const unsigned char*& in, const unsigned char* end,
                  char* out, PendingLead& pending, std::size_t& unmapped) {
    const unsigned char b = *in++;
    if (b < FirstLeadByte) {
        *out++ = static_cast<char>(b);
        return out;
    }
    // A lead byte at the end of the text may pair with the first byte of the next part, so it
    // waits instead of being written.
    if (in == end) {
        pending = {{b}, 1};
        return out;
    }
    if (*in >= FirstTrailByte)
        return Put(table, b, *in++, out, unmapped);
    // Only a table with a four-byte index looks for GB18030 codes; with other tables, a lead byte
    // before a byte below 0x40 is lone at once.
    if (table.four != nullptr) {
        const auto left = static_cast<std::size_t>(end - in) + 1;
        const std::size_t prefix = PairRule::FourBytePrefix(in - 1, left);
        if (prefix == 4) {
            out = PutFour(table, in - 1, out, unmapped);
            in += 3;
            return out;
        }
        // All remaining bytes, fewer than four, can still begin a code, so they wait; at most
        // three fit PendingLead. Example: 81 30 81 ending the text gives left 3 and prefix 3.
        if (prefix != 0 && prefix == left) {
            pending.count = static_cast<std::uint8_t>(left);
            std::memcpy(pending.bytes, in - 1, left);
            in = end;
            return out;
        }
    }
    // Only the lead byte is used up here; the byte after it is read on its own in the next step.
    return PutLone(b, out, unmapped);
}

char* ConvertBytes(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                   char* out, PendingLead& pending, std::size_t& unmapped) {
    while (in != end)
        out = ConvertByte(table, in, end, out, pending, unmapped);
    return out;
}

char* TakePending(const PairEntries& table, const unsigned char*& in, const unsigned char* end,
                  char* out, PendingLead& pending, std::size_t& unmapped) {
    if (pending.count == 0)
        return out;
    const std::size_t waiting = pending.count;
    // Four following bytes are enough for any character that starts among the waiting bytes: one
    // waiting lead needs at most three more for a four-byte code.
    const std::size_t following = std::min<std::size_t>(4, static_cast<std::size_t>(end - in));
    unsigned char joined[3 + 4];
    std::memcpy(joined, pending.bytes, waiting);
    std::memcpy(joined + waiting, in, following);
    pending.count = 0;
    const unsigned char* at = joined;
    const unsigned char* const joinedEnd = joined + waiting + following;
    // Stops once the waiting bytes are used up, or once ConvertByte makes bytes wait again; the
    // bytes after them are left to the caller's own loop.
    while (at < joined + waiting && pending.count == 0)
        out = ConvertByte(table, at, joinedEnd, out, pending, unmapped);
    // Only the following bytes that a character took with it count as taken from `in`. Example:
    // waiting B0 and `in` starting with A1 form one pair, so `at` ends one past the waiting bytes
    // and `in` moves by one.
    if (at > joined + waiting)
        in += at - (joined + waiting);
    return out;
}

char* FinishLine(const PairEntries& table, char* out, PendingLead& pending, std::size_t& unmapped) {
    // The first byte leads nothing; the others are read again, and a lead
    // byte left at their end leads nothing either.
    while (pending.count != 0) {
        const PendingLead waiting = pending;
        pending.count = 0;
        out = PutLone(waiting.bytes[0], out, unmapped);
        // The rest is read against its own end, so a lead byte last in it waits again and the next
        // round takes it as lone. Example: 81 30 81 gives 81, then 30, then 81, three bytes passed
        // unchanged.
        const unsigned char* at = waiting.bytes + 1;
        const unsigned char* const end = waiting.bytes + waiting.count;
        while (at != end)
            out = ConvertByte(table, at, end, out, pending, unmapped);
    }
    return out;
}

TextStep ConvertText(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                     char* out, std::size_t room, PendingLead& pending, LineEndStyle style) {
    const unsigned char* const start = in;
    char* const outStart = out;
    char* const outEnd = out + room;
    TextStep step;
    out = TakePending(table, in, end, out, pending, step.unmapped);
    // A step writes at most two bytes, so stopping below TextRoom of room never overruns `out`.
    while (in != end && static_cast<std::size_t>(outEnd - out) >= TPairTable::TextRoom) {
        if (*in == '\r' || *in == '\n') {
            // A CR last in the text may be the first half of CR LF, so it stays untaken for the
            // next call.
            if (*in == '\r' && in + 1 == end)
                break;
            // in[1] is readable here because a CR at the end has already broken out above.
            const std::size_t endSize = *in == '\r' && in[1] == '\n' ? 2 : 1;
            // CR, LF and CR LF all become CR LF here; a lone CR takes one source byte and writes
            // two.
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
        // A line end is below 0x40 and not a digit, so a lead byte before it is lone and never
        // takes it as a trail.
        out = ConvertByte(table, in, end, out, pending, step.unmapped);
    }
    step.taken = static_cast<std::size_t>(in - start);
    step.written = static_cast<std::size_t>(out - outStart);
    return step;
}

} // namespace ByteLoop
