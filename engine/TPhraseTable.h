#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A phrase table as make_phrases.py lays it out, read where it lies: a
// bitmap of the codes that start a phrase, a hash of the first two codes
// leading to a group of phrases, longest first, each a source and a target
// of the same length.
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
    std::size_t Count() const { return FCount; }

    // The longest phrase whose source starts at `at`, where a pair starts,
    // and ends by `end`.
    Match Find(const unsigned char* at, const unsigned char* end) const {
        const unsigned first = at[0] * 256u + at[1];
        if ((FStarts[first >> 3] & (1u << (first & 7))) == 0)
            return {};
        return FindAfterStart(at, end);
    }

  private:
    Match FindAfterStart(const unsigned char* at, const unsigned char* end) const;

    const unsigned char* FStarts = nullptr;
    const unsigned char* FSlots = nullptr;
    const unsigned char* FRecords = nullptr;
    std::uint32_t FSlotMask = 0;
    unsigned FSlotShift = 0;
    std::size_t FLongestBytes = 0;
    std::size_t FCount = 0;
};
