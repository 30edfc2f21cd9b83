#pragma once

#include "LineEndStyle.h"
#include "PairEntries.h"
#include "TPairTable.h"

#include <cstddef>

// The pair table's loop one byte or pair at a time: for tables the block
// loop cannot take, and for the bytes that wait from one part of a line for
// the next. It is what the block loops must give.
namespace ByteLoop {

// The entry of a pair, of a whole four-byte code, and what a byte that leads
// nothing gives; each adds a character without counterpart to `unmapped`.
char* Put(const PairEntries& table, unsigned lead, unsigned trail, char* out,
          std::size_t& unmapped);
char* PutFour(const PairEntries& table, const unsigned char* code, char* out,
              std::size_t& unmapped);
char* PutLone(unsigned char byte, char* out, std::size_t& unmapped);

// One step: the byte at `in`, with its trail byte when it leads a pair, or a
// whole four-byte code; a byte that ends the text and may begin a character
// waits in `pending`, as do the first bytes of a four-byte code there.
char* ConvertByte(const PairEntries& table, const unsigned char*& in, const unsigned char* end,
                  char* out, PendingLead& pending, std::size_t& unmapped);
char* ConvertBytes(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                   char* out, PendingLead& pending, std::size_t& unmapped);

// The waiting bytes and the first bytes after them, read as one text until
// the waiting ones are used up; moves `in` past the bytes it took.
char* TakePending(const PairEntries& table, const unsigned char*& in, const unsigned char* end,
                  char* out, PendingLead& pending, std::size_t& unmapped);

// Ends a line: bytes still waiting begin no character. Writes at most 6 bytes.
char* FinishLine(const PairEntries& table, char* out, PendingLead& pending, std::size_t& unmapped);

// TPairTable::ConvertText one byte at a time.
TextStep ConvertText(const PairEntries& table, const unsigned char* in, const unsigned char* end,
                     char* out, std::size_t room, PendingLead& pending, LineEndStyle style);

} // namespace ByteLoop
