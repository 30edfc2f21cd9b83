/*
 * Views a resource blob as the code-point tables. The constructor checks the "QUNI" tag and a
 * section count of 13, reads a little-endian offset and size for each section, and refuses any
 * section that leaves the data, falls below its least size or, for a two-level table, names a page
 * it lacks. It then keeps pointers into the data. Program builds the program's map on its first
 * call, and FromGbFourByte turns a four-byte code's number into a code point.
 */
#include "TUnicodeMap.h"

#include "Exception.h"
#include "TResourceStream.h"

#include <cstring>

namespace {

constexpr std::size_t Sections = 13;
// The tag and the count take 8 bytes, then each section has its offset and size at 8 bytes apiece:
// 8 + 8 * 13 = 112.
constexpr std::size_t HeaderSize = 8 + 8 * Sections;
// Lead bytes 0x81 to 0xFE give 126 rows of 256 trail bytes, as PairIndex lays out the pair tables.
constexpr std::size_t LeadBytes = 0xFE - 0x81 + 1;
// Least sizes: a two-level table has its page index and the empty page.
constexpr std::size_t LeastSizes[Sections] = {1024,
                                              1024,
                                              1024,
                                              1024,
                                              1024,
                                              2 * 256 * LeadBytes,
                                              4 * 256 * LeadBytes,
                                              2 * TUnicodeMap::BmpFourByteCodes,
                                              16,
                                              16,
                                              1024,
                                              16,
                                              16};

std::uint32_t Little32(const unsigned char* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t{at[3]} << 24;
}

[[noreturn]] void Damaged() {
    throw Exception(TMessage(MessageId::ResourceNotFound, {"UNICODEMAP"}));
}

// Whether every page number of a two-level table names a page it holds.
bool PagesInside(std::span<const unsigned char> table) {
    // The page index takes the first 512 bytes and each page 512 more, so a 1024-byte table holds
    // one page and every index entry must be 0.
    const std::size_t pages = (table.size() - 512) / 512;
    for (std::size_t high = 0; high < 256; ++high) {
        if ((table[2 * high] | table[2 * high + 1] << 8) >= static_cast<int>(pages))
            return false;
    }
    return true;
}

} // namespace

TUnicodeMap::TUnicodeMap(std::span<const unsigned char> data) {
    if (data.size() < HeaderSize || std::memcmp(data.data(), "QUNI", 4) != 0 ||
        Little32(data.data() + 4) != Sections)
        Damaged();
    std::span<const unsigned char> section[Sections];
    for (std::size_t i = 0; i < Sections; ++i) {
        const std::uint32_t offset = Little32(data.data() + 8 + 8 * i);
        const std::uint32_t size = Little32(data.data() + 12 + 8 * i);
        // Comparing against data.size() - offset, after offset has been checked, keeps offset +
        // size from overflowing.
        if (offset > data.size() || size > data.size() - offset || size < LeastSizes[i])
            Damaged();
        section[i] = data.subspan(offset, size);
        // Level follows these page numbers unchecked, and only these sections are read through it.
        if ((i < 5 || i == 10) && !PagesInside(section[i]))
            Damaged();
    }
    FToTraditional = section[0].data();
    FToSimplified = section[1].data();
    FToGbk = section[2].data();
    FToBig5 = section[3].data();
    FToGbFour = section[4].data();
    FFromGbk = section[5].data();
    FFromBig5 = section[6].data();
    FFromGbFour = section[7].data();
    FToTraditionalPhrases = section[8];
    FToSimplifiedPhrases = section[9];
    FToGb18030 = section[10].data();
    FToTraditionalLocal = section[11];
    FToSimplifiedLocal = section[12];
}

const TUnicodeMap& TUnicodeMap::Program() {
    // A function-local static is built once, on the first call; if it throws, the next call tries
    // again.
    static const TUnicodeMap map(ProgramResourceBytes("UNICODEMAP"));
    return map;
}

std::uint32_t TUnicodeMap::FromGbFourByte(std::uint32_t number) const {
    // Number 189000 and on map straight from U+10000 up to U+10FFFF; numbers in between give 0.
    if (number < BmpFourByteCodes)
        return Little16(FFromGbFour + 2 * std::size_t{number});
    if (number >= SupplementaryFourByteStart && number - SupplementaryFourByteStart <= 0xFFFFF)
        return 0x10000 + (number - SupplementaryFourByteStart);
    return 0;
}
