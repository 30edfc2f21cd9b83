#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// A phrase table as make_phrases.py lays it out, read where it lies: a
// filter that tells, of two characters in a row, whether a phrase that
// changes the text may start with them, and whether some phrase may hold
// them or start with them; the single characters that convert otherwise
// than the code table gives them; and a hash of the first two characters
// that holds the word of just these two and leads to the other phrases,
// longest first.
//
// A word is one of the words the text is cut into; an inner phrase counts
// only between them, where no word starts at its first character or within
// it. A target may be shorter or longer than its source, up to MostGrowth
// times as long.
class TPhraseTable {
  public:
    // The longest phrase a table may hold, in bytes.
    static constexpr std::size_t MaxPhraseBytes = 32;
    // How far past a character the text must be known to settle it: a
    // phrase, and the words that may start within an inner phrase.
    static constexpr std::size_t MaxReachBytes = 2 * MaxPhraseBytes;
    // The most bytes a phrase or a single gives for a byte of its source.
    static constexpr std::size_t MostGrowth = 3;

    // What takes the place of some text: how many bytes of the source, and
    // what and how many bytes it gives. An empty match takes nothing.
    struct Match {
        std::size_t length = 0;
        const unsigned char* target = nullptr;
        std::size_t targetLength = 0;
        bool inner = false;
    };

    // Views `data`, which must outlive the table. Raises Exception when the
    // data is no phrase table.
    explicit TPhraseTable(std::span<const unsigned char> data);

    std::size_t LongestBytes() const { return FLongestBytes; }
    // How many bytes after a character settle it.
    std::size_t ReachBytes() const { return FHasInner ? 2 * FLongestBytes : FLongestBytes; }

    // What the filter says of the two characters at `at`: whether a phrase
    // that changes the text starts with them, whether some phrase holds
    // them in a row. Either may say yes when no phrase has them, never no
    // when one has.
    bool MayChange(const unsigned char* at) const {
        const std::uint32_t entry = Mixed(at) >> FFilterShift;
        return (FChanges[entry >> 3] >> (entry & 7) & 1) != 0;
    }
    bool MayBeInside(const unsigned char* at) const { return (Marks(at) & Inside) != 0; }

    // Whether the pair at `at`, or the single byte `byte`, converts by a
    // single of its own.
    bool HasSingle(const unsigned char* at) const { return HasSingleCode(at[0] << 8 | at[1]); }
    bool HasSingle(unsigned char byte) const { return HasSingleCode(byte); }
    // The single of the pair or byte at `at`, `length` bytes; empty when
    // there is none. Some apply only where the text is read and written in
    // the full encodings (GBK, Big5 as CP950 holds it), as `fullTables` says.
    Match Single(const unsigned char* at, std::size_t length, bool fullTables) const;

    // The longest word whose source starts at `at`, where a pair starts, and
    // ends by `end`; when no word does, the longest inner phrase. Most places
    // start none, as the filter tells.
    Match Find(const unsigned char* at, const unsigned char* end) const {
        if (end - at < 4 || (Marks(at) & Starts) == 0)
            return {};
        return FindInSlots(at, end);
    }

  private:
    static constexpr unsigned Inside = 1;
    static constexpr unsigned Starts = 2;

    bool HasSingleCode(unsigned code) const {
        return (FSingleBits[code >> 3] >> (code & 7) & 1) != 0;
    }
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
    const unsigned char* FSingleBits = nullptr;
    const unsigned char* FSingles = nullptr;
    const unsigned char* FSlots = nullptr;
    const unsigned char* FRecords = nullptr;
    unsigned FFilterShift = 0;
    std::uint32_t FSlotMask = 0;
    unsigned FSlotShift = 0;
    std::size_t FLongestBytes = 0;
    std::size_t FCount = 0;
    std::size_t FSingleCount = 0;
    bool FHasInner = false;
};
