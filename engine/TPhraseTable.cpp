#include "TPhraseTable.h"

#include "Exception.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::size_t HeaderSize = 16;
constexpr std::size_t SlotSize = 16;
// A filter of 3 bits an entry, from 2^8 to 2^28 entries.
constexpr std::uint32_t FewestFilterBits = 8;
constexpr std::uint32_t MostFilterBits = 28;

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
    if (filterBits < FewestFilterBits || filterBits > MostFilterBits)
        NoPhraseTable();
    const std::size_t changesSize = std::size_t{1} << (filterBits - 3);
    const std::size_t filterSize = changesSize + (std::size_t{1} << (filterBits - 2));
    const std::size_t recordsAt = HeaderSize + filterSize + std::size_t{slots} * SlotSize;
    if (!std::has_single_bit(slots) || slots < 2 || recordsAt > data.size() || longest < 4 ||
        longest > MaxPhraseBytes)
        NoPhraseTable();
    FChanges = data.data() + HeaderSize;
    FMarks = FChanges + changesSize;
    FSlots = FChanges + filterSize;
    FRecords = data.data() + recordsAt;
    FFilterShift = 32 - filterBits;
    FSlotMask = slots - 1;
    FSlotShift = 32 - static_cast<unsigned>(std::countr_zero(slots));
    FLongestBytes = longest;
    FCount = Little32(data.data() + 8);
}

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
        const Match pair = entry[4] != 0 ? Match{4, entry + 4} : Match{};
        // The longer phrases, longest first, only when one may go on with
        // the next character: the first that fits is the one.
        const auto available = static_cast<std::size_t>(end - at);
        if (available < 6 || (Little32(entry + 8) & (1u << (ThirdCodeHash(at + 4) >> 27))) == 0)
            return pair;
        const unsigned char* record = FRecords + Little32(entry + 12);
        for (std::size_t length = 2 * std::size_t{*record}; length != 0;
             length = 2 * std::size_t{*record}) {
            const unsigned char* const rest = record + 1;
            if (length <= available && SameBytes(at + 4, rest, length - 4))
                return {length, rest + length - 4};
            record = rest + 2 * length - 4;
        }
        return pair;
    }
}
