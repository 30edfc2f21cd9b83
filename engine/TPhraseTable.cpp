#include "TPhraseTable.h"

#include "Exception.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t HeaderSize = 24;
constexpr std::size_t SlotSize = 16;
constexpr std::size_t SingleBitsSize = 8192;
constexpr std::size_t SingleSize = 8;
constexpr std::size_t MostSingleBytes = 4;
// In a single's target length: it applies only with the full code tables.
constexpr unsigned FullTablesOnly = 0x80;
// A filter of 3 bits an entry, from 2^8 to 2^28 entries.
constexpr std::uint32_t FewestFilterBits = 8;
constexpr std::uint32_t MostFilterBits = 28;
// In a slot's offset: a phrase of two characters is among the records.
constexpr std::uint32_t TwoInRecords = 1u << 31;
// In a record's length: the phrase is an inner one.
constexpr unsigned InnerRecord = 0x80;
constexpr std::uint32_t HasInnerFlag = 1;

std::uint32_t Little32(const unsigned char* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t{at[3]} << 24;
}

// Phrases are short: a call to memcmp would cost more than the compare.
bool SameBytes(const unsigned char* a, const unsigned char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

std::uint32_t ThirdCodeHash(const unsigned char* at) {
    return (std::uint32_t{at[0]} << 8 | at[1]) * 0x9E37'79B1u;
}

[[noreturn]] void NoPhraseTable() {
    throw Exception(TMessage(MessageId::PhraseTableDamaged));
}

} // namespace

TPhraseTable::TPhraseTable(std::span<const unsigned char> data) {
    if (data.size() < HeaderSize)
        NoPhraseTable();
    const std::uint32_t slots = Little32(data.data());
    const std::size_t longest = 2 * std::size_t{Little32(data.data() + 4)};
    const std::uint32_t filterBits = Little32(data.data() + 12);
    const std::size_t singles = Little32(data.data() + 16);
    if (filterBits < FewestFilterBits || filterBits > MostFilterBits || singles > 0xFFFF)
        NoPhraseTable();
    const std::size_t changesSize = std::size_t{1} << (filterBits - 3);
    const std::size_t filterSize = changesSize + (std::size_t{1} << (filterBits - 2));
    const std::size_t singlesSize = SingleBitsSize + singles * SingleSize;
    const std::size_t recordsAt =
        HeaderSize + filterSize + singlesSize + std::size_t{slots} * SlotSize;
    if (!std::has_single_bit(slots) || slots < 2 || recordsAt > data.size() || longest < 4 ||
        longest > MaxPhraseBytes)
        NoPhraseTable();
    FChanges = data.data() + HeaderSize;
    FMarks = FChanges + changesSize;
    FSingleBits = FChanges + filterSize;
    FSingles = FSingleBits + SingleBitsSize;
    FSlots = FSingleBits + singlesSize;
    FRecords = data.data() + recordsAt;
    FFilterShift = 32 - filterBits;
    FSlotMask = slots - 1;
    FSlotShift = 32 - static_cast<unsigned>(std::countr_zero(slots));
    FLongestBytes = longest;
    FCount = Little32(data.data() + 8);
    FSingleCount = singles;
    FHasInner = (Little32(data.data() + 20) & HasInnerFlag) != 0;
}

TPhraseTable::Match TPhraseTable::Single(const unsigned char* at, std::size_t length,
                                         bool fullTables) const {
    const unsigned code = length == 1 ? at[0] : at[0] << 8 | at[1];
    if (!HasSingleCode(code))
        return {};
    for (std::size_t i = 0; i < FSingleCount; ++i) {
        const unsigned char* const entry = FSingles + i * SingleSize;
        const std::size_t targetLength = entry[3] & ~FullTablesOnly;
        const bool applies = fullTables || (entry[3] & FullTablesOnly) == 0;
        const auto entryCode = static_cast<unsigned>(entry[0] | entry[1] << 8);
        if (entryCode == code && entry[2] == length && targetLength != 0 &&
            targetLength <= MostSingleBytes)
            return applies ? Match{length, entry + 4, targetLength, false} : Match{};
    }
    return {};
}

// The slot's word of two characters stands in the slot; the other phrases
// in its records, longest first, each checked only when the third code may
// be one of theirs or one of them has two characters. The first word that
// fits is the one; an inner phrase only counts when no word does.
TPhraseTable::Match TPhraseTable::FindInSlots(const unsigned char* at,
                                              const unsigned char* end) const {
    const std::uint32_t key = Key(at);
    for (std::uint32_t slot = Mixed(at) >> FSlotShift;; slot = (slot + 1) & FSlotMask) {
        const unsigned char* const entry = FSlots + std::size_t{slot} * SlotSize;
        const std::uint32_t found = Little32(entry);
        if (found == 0)
            return {};
        if (found != key)
            continue;
        const Match pair = entry[4] != 0 ? Match{4, entry + 4, 4, false} : Match{};
        const auto available = static_cast<std::size_t>(end - at);
        const std::uint32_t offset = Little32(entry + 12);
        const bool longer =
            available >= 6 && (Little32(entry + 8) & (1u << (ThirdCodeHash(at + 4) >> 27))) != 0;
        if (!longer && (offset & TwoInRecords) == 0)
            return pair;
        Match inner;
        const unsigned char* record = FRecords + (offset & ~TwoInRecords);
        for (unsigned lengthByte = *record; lengthByte != 0; lengthByte = *record) {
            const std::size_t length = 2 * std::size_t{lengthByte & ~InnerRecord};
            const bool isInner = (lengthByte & InnerRecord) != 0;
            const unsigned char* const rest = record + 2;
            if (length <= available && (!isInner || inner.length == 0) &&
                SameBytes(at + 4, rest, length - 4)) {
                const Match match{length, rest + length - 4, record[1], isInner};
                if (!isInner)
                    return match;
                inner = match;
            }
            record = rest + length - 4 + record[1];
        }
        return pair.length != 0 ? pair : inner;
    }
}
