#pragma once

#include "ByteString.h"
#include "LineEndStyle.h"
#include "PairEntries.h"
#include "TFourByteIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct PairKernel;

// Bytes that ended one part of a line and may begin a character with the
// first bytes of the next: a lead byte, or up to three bytes of a GB18030
// four-byte sequence.
struct PendingLead {
    unsigned char bytes[3] = {};
    std::uint8_t count = 0;
};

// What one call of TPairTable::ConvertText did.
struct TextStep {
    std::size_t taken = 0;   // source bytes converted, a lead byte left waiting included
    std::size_t written = 0; // bytes written for them
    // Of those, the source bytes and the bytes written up to the end of the
    // last line end; both 0 when there was none.
    std::size_t linesTaken = 0;
    std::size_t linesWritten = 0;
    // Characters that became two spaces, having no counterpart.
    std::size_t unmapped = 0;
};

// A part of a line in a buffer that may be read for TPairTable::Overread
// bytes past the part's end. What lies there is never converted; reading it
// spares the loop a copy of the part's last block.
struct PaddedPart {
    std::string_view bytes;
};

// A code table and the loop both converters run over it.
//
// A byte 0x81 to 0xFF leads a pair when the next byte is 0x40 or above, as
// every trail byte of GB2312, Big5 and their extensions is; the pair's
// two-byte entry is read at 2 * ((code - base) mod 65536), and a pair beyond
// the last entry gives two spaces. A table that reads GB18030 takes a byte
// 0x81 to 0xFE, a digit, a byte 0x81 to 0xFE and a digit as one character
// and gives its entry. A byte 0xA1 or above that leads nothing gives two
// spaces; every other byte passes unchanged. So a character of an extension
// the table lacks becomes two spaces and never takes an ASCII byte or a line
// end with it. An entry ends at a zero byte.
//
// The table keeps nothing between calls: each call adds the characters that
// became two spaces, having no counterpart, to the caller's `unmapped`.
class TPairTable {
  public:
    static constexpr std::size_t BlockSize = 64;
    // What a padded part must have readable after its end.
    static constexpr std::size_t Overread = BlockSize - 1;
    // What ConvertLines may write beyond the converted text's own size.
    static constexpr std::size_t ExtraRoom = BlockSize;
    // The room ConvertText needs to convert anything.
    static constexpr std::size_t TextRoom = 3 * BlockSize;
    // The room that converting `size` bytes may need: a lone lead byte gives
    // two bytes for one.
    static constexpr std::size_t Room(std::size_t size) { return size + size / 2 + 2 * BlockSize; }

    // Entries by every pair of bytes: 65536 of them, the one for the bytes
    // b0 b1 at the index b1 * 256 + b0.
    static constexpr std::size_t ByPairSize = 2 * 0x10000;

    // Views `entries`, which must outlive the table, and `byPair`, the same
    // entries by every pair of bytes (two spaces outside the table), which
    // spares the block loop a subtraction and a bounds check per pair; it may
    // be empty.
    TPairTable(std::span<const unsigned char> entries, std::uint16_t base,
               std::span<const unsigned char> byPair = {});
    // A table by every pair of bytes alone, with the entries of GB18030's
    // four-byte codes: records of 8 bytes in ascending order, the code's
    // number (from 81 30 81 30 on, little-endian) in 4 and its entry in 2.
    TPairTable(std::span<const unsigned char> byPair, std::span<const unsigned char> fourBytes);

    // Returns `source` converted, as one line.
    ByteString Convert(std::string_view source) const;
    ByteString Convert(std::string_view source, std::size_t& unmapped) const;

    // Converts one part of a line, writing at `out`, which has room for
    // Room(part.size()) bytes; returns the end of the converted text. A byte
    // that ends the part and may lead a pair waits in `pending`.
    char* ConvertPart(std::string_view part, char* out, PendingLead& pending,
                      std::size_t& unmapped) const;
    char* ConvertPart(PaddedPart part, char* out, PendingLead& pending,
                      std::size_t& unmapped) const;
    // The same, appending to `out`.
    void ConvertPart(std::string_view part, std::string& out, PendingLead& pending,
                     std::size_t& unmapped) const;

    // Converts text made of whole lines, writing at `out`, which has room
    // for lines.size() + ExtraRoom bytes, exactly as converting each line on
    // its own and ending it as `style` says would. Returns how much of the
    // text it converted, always up to where a pair or a single byte starts:
    // all of it, or less where a line end would be written otherwise than
    // read (up to the start of the block that holds it), or where a lone
    // lead byte would give two bytes for one or a four-byte code two for
    // four (up to that byte). Converts nothing with a table the block loop
    // cannot take.
    std::size_t ConvertLines(PaddedPart lines, char* out, LineEndStyle style,
                             std::size_t& unmapped) const;

    // Converts text as file conversion reads it, writing at `out`, which
    // has room for `room` bytes: a line ends at CR LF, CR or LF, and its end
    // is written as `style` says. The same bytes as converting line by line.
    // A byte waiting in `pending` is taken first, and a lead byte that ends
    // the text waits there. Stops where fewer than TextRoom bytes of room
    // are left, and before a CR that ends the text, whose LF may come next.
    TextStep ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                         LineEndStyle style) const;

    // Ends a line: bytes still waiting begin no character. Writes at most 6
    // bytes at `out` and returns the end.
    char* FinishLine(char* out, PendingLead& pending, std::size_t& unmapped) const;
    void FinishLine(std::string& out, PendingLead& pending, std::size_t& unmapped) const;

    // Whether the table reads GB18030's four-byte codes.
    bool ReadsFourByteCodes() const { return FEntries.four != nullptr; }

    // The same table, converted by `kernel` instead of the best one this
    // machine runs: `kernel` must be one of PairKernels::Runnable().
    TPairTable(const TPairTable& table, const PairKernel& kernel);
    const PairKernel& Kernel() const { return *FKernel; }

  private:
    PairEntries FEntries;
    // Every entry is a double-byte code or two spaces, so a pair always gives
    // two bytes in the place of its own two and a space is told from a code
    // by its first byte's top bit, and no code below the base wraps round
    // into the table: the block loop relies on all three.
    bool FBlockwise;
    std::shared_ptr<const TFourByteIndex> FFourBytes;
    const PairKernel* FKernel;
};
