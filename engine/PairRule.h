#pragma once

#include <cstddef>

// How text of both encodings falls into characters, whatever the table: a
// byte from FirstLeadByte leads a pair when the next byte is FirstTrailByte or
// above, as every trail byte of GB2312, Big5 and their extensions is; any
// other byte stands alone. A lone byte from FirstCharacterByte on is a
// character cut short and gives two spaces; below it, the byte passes.
namespace PairRule {

constexpr unsigned char FirstLeadByte = 0x81;
constexpr unsigned char FirstTrailByte = 0x40;
constexpr unsigned char FirstCharacterByte = 0xA1;

constexpr bool LeadsPair(unsigned char byte, unsigned char next) {
    return byte >= FirstLeadByte && next >= FirstTrailByte;
}

// A byte that leads no pair: passes when false, gives two spaces when true.
constexpr bool LoneGivesSpaces(unsigned char byte) {
    return byte >= FirstCharacterByte;
}

// GB18030 writes a character beyond GBK as four bytes: a byte from
// FirstLeadByte to 0xFE, a digit, such a byte again and a digit. Tables that
// read them take such a sequence as one character. Returns how many of the
// `available` bytes at `at` (up to 4) can begin one: 4 for a whole one, 0
// when they cannot.
constexpr std::size_t FourBytePrefix(const unsigned char* at, std::size_t available) {
    const std::size_t count = available < 4 ? available : 4;
    for (std::size_t i = 0; i < count; ++i) {
        const bool fits =
            i % 2 == 0 ? at[i] >= FirstLeadByte && at[i] != 0xFF : at[i] >= '0' && at[i] <= '9';
        if (!fits)
            return 0;
    }
    return count;
}

} // namespace PairRule
