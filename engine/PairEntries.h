#pragma once

#include "TFourByteIndex.h"

#include <cstddef>
#include <cstdint>

// The entries a pair table converts by, as its loops read them.
struct PairEntries {
    static constexpr unsigned char SpacePair[2] = {' ', ' '};

    // The entries from the base on, `count` of them.
    const unsigned char* data = nullptr;
    // The same entries by every pair of bytes, the one for the bytes b0 b1 at
    // b1 * 256 + b0, two spaces outside the table; or none.
    const unsigned char* byPair = nullptr;
    std::size_t count = 0;
    std::uint32_t base = 0;
    // GB18030's four-byte codes, or none when the table does not read them.
    const TFourByteIndex* four = nullptr;

    // The entry of the pair `lead` `trail`: two bytes, the second perhaps a
    // zero that ends it.
    const unsigned char* Entry(unsigned lead, unsigned trail) const {
        if (byPair != nullptr)
            return byPair + 2 * (std::size_t{trail} << 8 | lead);
        const auto index = static_cast<std::uint16_t>(lead * 256 + trail - base);
        return index < count ? data + 2 * std::size_t{index} : SpacePair;
    }

    static bool IsSpaces(const unsigned char* entry) { return entry[0] == ' ' && entry[1] == ' '; }
};
