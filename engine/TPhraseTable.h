#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A phrase table as make_phrases.py lays it out, read where it lies: a
// bitmap of the (hashed) first two codes of the phrases, and a hash of the
// first two codes leading to a group of phrases, longest first, each a
// source and a target of the same length.
class TPhraseTable {
  public:
    // The longest phrase a table may hold, in bytes.
    static constexpr std::size_t MaxPhraseBytes = 32;

    // A phrase found in the text: how many bytes it takes and what it gives
    // in their place, as many bytes again. An empty match takes nothing.
    struct Match {
        std::size_t length = 0;
        const unsigned char* target = nullptr;
    };

    // Views `data`, which must outlive the table. Raises Exception when the
    // data is no phrase table.
    explicit TPhraseTable(std::span<const unsigned char> data);

    std::size_t LongestBytes() const { return FLongestBytes; }

    // The longest phrase whose source starts at `at`, where a pair starts,
    // and ends by `end`. Most places start none, as a bitmap of the first
    // two characters of the phrases tells.
    Match Find(const unsigned char* at, const unsigned char* end) const {
        if (end - at < 4)
            return {};
        const std::uint32_t key = std::uint32_t{at[0]} << 24 | at[1] << 16 | at[2] << 8 | at[3];
        const std::uint32_t mixed = key * 0x9E37'79B1u;
        if ((FPairs[mixed >> 17] & (1u << ((mixed >> 14) & 7))) == 0)
            return {};
        return FindInSlots(at, end, key, mixed);
    }

  private:
    Match FindInSlots(const unsigned char* at, const unsigned char* end, std::uint32_t key,
                      std::uint32_t mixed) const;

    const unsigned char* FPairs = nullptr;
    const unsigned char* FSlots = nullptr;
    const unsigned char* FRecords = nullptr;
    std::uint32_t FSlotMask = 0;
    unsigned FSlotShift = 0;
    std::size_t FLongestBytes = 0;
    std::size_t FCount = 0;
};
