#pragma once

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

} // namespace PairRule
