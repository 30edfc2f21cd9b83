#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The entries of GB18030's four-byte codes, each found in two steps instead
// of a search: the first two bytes of a code pick a page, the last two the
// entry on it. Only the pages that hold an entry are kept; the others share
// one of two spaces.
class TFourByteIndex {
  public:
    // A record of the table: the code's number (from 81 30 81 30 on,
    // little-endian) in 4 bytes, its entry in 2 and two bytes unused.
    static constexpr std::size_t RecordSize = 8;

    // Reads `records`, in any order; a later record of a number wins.
    explicit TFourByteIndex(std::span<const unsigned char> records);

    // The entry of the whole four-byte code at `code` (a byte 0x81 to 0xFE, a
    // digit, such a byte and a digit): two bytes, two spaces when it has none.
    const unsigned char* Entry(const unsigned char* code) const {
        const std::size_t page = FPages[HalfNumber(code[0], code[1])];
        return FEntries.data() + 2 * (page * PageSize + HalfNumber(code[2], code[3]));
    }

  private:
    // Codes that share their first two bytes.
    static constexpr std::size_t PageSize = 126 * 10;

    static constexpr std::size_t HalfNumber(unsigned char first, unsigned char digit) {
        return std::size_t{first - 0x81u} * 10 + (digit - '0');
    }

    // The page of each first two bytes; page 0 holds two spaces throughout.
    std::vector<std::uint16_t> FPages;
    std::vector<unsigned char> FEntries;
};
