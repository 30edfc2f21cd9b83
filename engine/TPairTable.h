#pragma once

#include "ByteString.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A lead byte that ended one part of a line and waits for its trail byte in the next.
struct PendingLead {
    bool waiting = false;
    unsigned char byte = 0;
};

// A part of a line in a buffer that may be read for TPairTable::Overread
// bytes past the part's end. What lies there is never converted; reading it
// spares the loop a copy of the part's last block.
struct PaddedPart {
    std::string_view bytes;
};

// A code table and the loop both converters run over it: single bytes up to
// 0xA0 pass through, every other byte leads a pair whose two-byte entry is
// read at 2 * ((code - base) mod 65536). A pair beyond the last entry gives
// two spaces; an entry ends at a zero byte.
class TPairTable {
  public:
    static constexpr std::size_t BlockSize = 64;
    // What a padded part must have readable after its end.
    static constexpr std::size_t Overread = BlockSize - 1;
    // What ConvertPart may write beyond the converted part's own size.
    static constexpr std::size_t ExtraRoom = BlockSize;

    // Views `entries`, which must outlive the table.
    TPairTable(std::span<const unsigned char> entries, std::uint16_t base);

    // Returns `source` converted, as one line.
    ByteString Convert(std::string_view source) const;

    // Converts one part of a line, writing at `out`, which has room for
    // part.size() + ExtraRoom bytes; returns the end of the converted text.
    // A lead byte that ends the part waits in `pending`.
    char* ConvertPart(std::string_view part, char* out, PendingLead& pending) const;
    char* ConvertPart(PaddedPart part, char* out, PendingLead& pending) const;
    // The same, appending to `out`.
    void ConvertPart(std::string_view part, std::string& out, PendingLead& pending) const;

    // Converts text made of lines that each end in CR LF, writing at `out`,
    // which has room for lines.size() + ExtraRoom bytes, exactly as
    // converting each line on its own and ending it with CR LF would.
    // Returns how much of the text it converted, always up to where a pair
    // starts: all of it, or less when a line ends on a lead byte or a CR
    // lacks its LF, and then up to the start of the block that holds that
    // CR. Converts nothing with a table the block loop cannot take.
    std::size_t ConvertLines(PaddedPart lines, char* out) const;

    // Ends a line: a lead byte still waiting pairs with the trail byte 0x00.
    // Writes at most 2 bytes at `out` and returns the end.
    char* FinishLine(char* out, PendingLead& pending) const;
    void FinishLine(std::string& out, PendingLead& pending) const;

  private:
    char* Put(unsigned lead, unsigned trail, char* out) const;
    char* TakePending(const unsigned char*& in, char* out, PendingLead& pending) const;
    std::size_t ConvertBlock(const unsigned char* in, std::size_t length, char* out) const;
    std::size_t PutEntries(const unsigned char* in, std::size_t length, std::uint64_t leads,
                           char* out) const;
    char* ConvertPadded(const unsigned char* in, const unsigned char* end, char* out,
                        PendingLead& pending) const;
    char* ConvertBytes(const unsigned char* in, const unsigned char* end, char* out,
                       PendingLead& pending) const;

    const unsigned char* FData;
    std::size_t FCount;
    std::uint16_t FBase;
    // Every entry has two non-zero bytes, so a pair always gives two bytes in
    // the place of its own two, and no code below the base wraps round into
    // the table: the block loop relies on both.
    bool FBlockwise;
};
