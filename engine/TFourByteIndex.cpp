/*
 * Builds the two-step index from 8-byte records: every slot starts on page 0, which is all spaces,
 * and a new page of spaces is added the first time a record falls on it.
 */
#include "TFourByteIndex.h"

TFourByteIndex::TFourByteIndex(std::span<const unsigned char> records)
    : FPages(PageSize, 0), FEntries(2 * PageSize, ' ') {
    for (std::size_t at = 0; at + RecordSize <= records.size(); at += RecordSize) {
        const unsigned char* const record = records.data() + at;
        const std::uint32_t number = record[0] | record[1] << 8 | record[2] << 16 |
                                     static_cast<std::uint32_t>(record[3]) << 24;
        // Numbers of 1260 × 1260 and above fit no page and are dropped.
        if (number >= PageSize * PageSize)
            continue;
        std::uint16_t& page = FPages[number / PageSize];
        if (page == 0) {
            page = static_cast<std::uint16_t>(FEntries.size() / (2 * PageSize));
            FEntries.resize(FEntries.size() + 2 * PageSize, ' ');
        }
        unsigned char* const entry = FEntries.data() + 2 * (page * PageSize + number % PageSize);
        entry[0] = record[4];
        entry[1] = record[5];
    }
}
