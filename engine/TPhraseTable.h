#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A phrase table as make_phrases.py lays it out, read where it lies: a
// filter that tells, of two characters in a row, whether a phrase that
// changes the text may start with them, and whether some phrase may hold
// them or start with them; and a hash of the first two characters that
// holds the phrase of just these two, and leads to the longer ones, longest
// first. Source and target of a phrase have the same length.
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

    // What the filter says of the two characters at `at`: whether a phrase
    // that changes the text starts with them, whether some phrase holds
    // them in a row. Either may say yes when no phrase has them, never no
    // when one has.
    bool MayChange(const unsigned char* at) const {
        const std::uint32_t entry = Mixed(at) >> FFilterShift;
        return (FChanges[entry >> 3] >> (entry & 7) & 1) != 0;
    }
    bool MayBeInside(const unsigned char* at) const { return (Marks(at) & Inside) != 0; }

    // The longest phrase whose source starts at `at`, where a pair starts,
    // and ends by `end`. Most places start none, as the filter tells.
    Match Find(const unsigned char* at, const unsigned char* end) const {
        if (end - at < 4 || (Marks(at) & Starts) == 0)
            return {};
        return FindInSlots(at, end);
    }

  private:
    static constexpr unsigned Inside = 1;
    static constexpr unsigned Starts = 2;

    unsigned Marks(const unsigned char* at) const {
        const std::uint32_t entry = Mixed(at) >> FFilterShift;
        return FMarks[entry >> 2] >> (2 * (entry & 3)) & 3;
    }
    static std::uint32_t Key(const unsigned char* at) {
        return std::uint32_t{at[0]} << 24 | at[1] << 16 | at[2] << 8 | at[3];
    }
    static std::uint32_t Mixed(const unsigned char* at) { return Key(at) * 0x9E37'79B1u; }

    Match FindInSlots(const unsigned char* at, const unsigned char* end) const;

    const unsigned char* FChanges = nullptr;
    const unsigned char* FMarks = nullptr;
    const unsigned char* FSlots = nullptr;
    const unsigned char* FRecords = nullptr;
    unsigned FFilterShift = 0;
    std::uint32_t FSlotMask = 0;
    unsigned FSlotShift = 0;
    std::size_t FLongestBytes = 0;
    std::size_t FCount = 0;
};
