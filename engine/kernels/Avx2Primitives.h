#pragma once

// The block primitives on AVX2: a block in two 32-byte registers. Included
// where the compiler generates code for AVX2 (see Avx2Kernel.cpp).

#include "BlockBits.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

struct Avx2Primitives {
    struct Block {
        __m256i parts[BlockBits::BlockSize / 32];
    };

    static Block Load(const unsigned char* from) {
        Block block;
        for (std::size_t part = 0; part < BlockBits::BlockSize / 32; ++part)
            block.parts[part] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from) + part);
        return block;
    }

    static void Store(const Block& block, char* to) {
        for (std::size_t part = 0; part < BlockBits::BlockSize / 32; ++part)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to) + part, block.parts[part]);
    }

    // Bytes from `first` on: those that the unsigned maximum with `first` leaves.
    static std::uint64_t BytesFrom(const Block& block, unsigned char first) {
        const __m256i limit = _mm256_set1_epi8(static_cast<char>(first));
        return Mask(block, [&](__m256i bytes) {
            return _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, limit), bytes);
        });
    }

    static std::uint64_t BytesEqualTo(const Block& block, char byte) {
        const __m256i wanted = _mm256_set1_epi8(byte);
        return Mask(block, [&](__m256i bytes) { return _mm256_cmpeq_epi8(bytes, wanted); });
    }

    // Each of the block's bytes at `text` followed by a second: an LF after a
    // CR, a space otherwise. The unpacking works within 16-byte lanes, so
    // the lanes are put in order after it.
    static void WidenAll(const char* text, char* out) {
        const __m256i cr = _mm256_set1_epi8('\r');
        const __m256i lf = _mm256_set1_epi8('\n');
        const __m256i space = _mm256_set1_epi8(' ');
        for (std::size_t part = 0; part < BlockBits::BlockSize / 32; ++part) {
            const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text) + part);
            const __m256i seconds = _mm256_blendv_epi8(space, lf, _mm256_cmpeq_epi8(bytes, cr));
            const __m256i low = _mm256_unpacklo_epi8(bytes, seconds);
            const __m256i high = _mm256_unpackhi_epi8(bytes, seconds);
            auto* const to = reinterpret_cast<__m256i*>(out) + 2 * part;
            _mm256_storeu_si256(to, _mm256_permute2x128_si256(low, high, 0x20));
            _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(low, high, 0x31));
        }
    }

    static std::size_t CountBits(std::uint64_t bits) {
        return static_cast<std::size_t>(__builtin_popcountll(bits));
    }

    // Gathers pay from this many pairs in a block on.
    static constexpr std::size_t GatherFrom = 8;

    // Writes `block` at `out` with the entry of each pair whose lead byte
    // `leads` marks in the pair's place, the entries gathered from `byPair`
    // (65536 of 2 bytes, by the pair's bytes read as a little-endian word).
    // Returns how many entries were two spaces.
    //
    // The words at even places are the block's, those at odd places the
    // block's one byte on; each 32-bit lane holds two of them, and each
    // gather reads eight entries. An entry is read as the 32 bits that end
    // with it, whose lowest byte is at least 0x80 past the table's start
    // since every lead byte is, and only for pairs that `leads` marks.
    static std::size_t PutGathered(const unsigned char* byPair, const Block& block,
                                   std::uint64_t leads, char* out) {
        const __m256i first = block.parts[0];
        const __m256i second = block.parts[1];
        const __m256i odd[2] = {
            _mm256_alignr_epi8(_mm256_permute2x128_si256(first, second, 0x21), first, 1),
            _mm256_alignr_epi8(_mm256_permute2x128_si256(second, second, 0x81), second, 1)};
        const int* const entries =
            reinterpret_cast<const int*>(reinterpret_cast<std::uintptr_t>(byPair) - 2);
        const std::uint64_t evenLeads = leads & BlockBits::EvenBits;
        const std::uint64_t oddLeads = leads & BlockBits::OddBits;
        __m256i evenEntries[2] = {};
        __m256i oddEntries[2] = {};
        for (std::size_t part = 0; part < 2; ++part) {
            const auto half = static_cast<std::uint32_t>(leads >> (32 * part));
            if (static_cast<std::uint32_t>(evenLeads >> (32 * part)) != 0)
                evenEntries[part] = Gathered(entries, block.parts[part], half, 0);
            if (static_cast<std::uint32_t>(oddLeads >> (32 * part)) != 0)
                oddEntries[part] = Gathered(entries, odd[part], half, 1);
        }
        // The odd places' entries one byte on, into their places.
        const __m256i placed[2] = {
            _mm256_alignr_epi8(oddEntries[0],
                               _mm256_permute2x128_si256(oddEntries[0], oddEntries[0], 0x08), 15),
            _mm256_alignr_epi8(oddEntries[1],
                               _mm256_permute2x128_si256(oddEntries[1], oddEntries[0], 0x03), 15)};
        const std::uint64_t evenCover = evenLeads | evenLeads << 1;
        const std::uint64_t oddCover = oddLeads | oddLeads << 1;
        std::uint64_t tops = 0;
        for (std::size_t part = 0; part < 2; ++part) {
            const __m256i even =
                _mm256_blendv_epi8(block.parts[part], evenEntries[part],
                                   ByteMask(static_cast<std::uint32_t>(evenCover >> (32 * part))));
            const __m256i both = _mm256_blendv_epi8(
                even, placed[part], ByteMask(static_cast<std::uint32_t>(oddCover >> (32 * part))));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + part, both);
            tops |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(both))}
                    << (32 * part);
        }
        // A code's first byte has its top bit set, a space has not.
        return CountBits(leads & ~tops);
    }

  private:
    // The entries of the pairs that `leads` marks among the words of `words`
    // at places `parity`, 2 + parity, 4 + parity, ... of `leads`' half:
    // each one's at the place of its word, the rest zero.
    static __m256i Gathered(const int* entries, __m256i words, std::uint32_t leads,
                            unsigned parity) {
        const __m256i lowShifts = _mm256_setr_epi32(31, 27, 23, 19, 15, 11, 7, 3);
        const __m256i highShifts = _mm256_setr_epi32(29, 25, 21, 17, 13, 9, 5, 1);
        const __m256i parityShift = _mm256_set1_epi32(static_cast<int>(parity));
        const __m256i bits = _mm256_set1_epi32(static_cast<int>(leads));
        // A lane is read when its lead's bit, moved to the top, is set.
        const __m256i lowLeads = _mm256_sllv_epi32(bits, _mm256_sub_epi32(lowShifts, parityShift));
        const __m256i highLeads =
            _mm256_sllv_epi32(bits, _mm256_sub_epi32(highShifts, parityShift));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i low = _mm256_mask_i32gather_epi32(
            zero, entries, _mm256_and_si256(words, _mm256_set1_epi32(0xFFFF)), lowLeads, 2);
        const __m256i high =
            _mm256_mask_i32gather_epi32(zero, entries, _mm256_srli_epi32(words, 16), highLeads, 2);
        return _mm256_blend_epi16(_mm256_srli_epi32(low, 16), high, 0xAA);
    }

    // One byte per bit of `bits`: all ones where it is set.
    static __m256i ByteMask(std::uint32_t bits) {
        const __m256i spread =
            _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)),
                                _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2,
                                                 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
        const __m256i select = _mm256_set1_epi64x(static_cast<long long>(0x8040'2010'0804'0201));
        return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
    }

    // One bit per byte that `compare` sets, j counting from the byte first in memory.
    template <typename Compare> static std::uint64_t Mask(const Block& block, Compare compare) {
        std::uint64_t mask = 0;
        for (std::size_t part = 0; part < BlockBits::BlockSize / 32; ++part) {
            const auto bits =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(compare(block.parts[part])));
            mask |= std::uint64_t{bits} << (32 * part);
        }
        return mask;
    }
};
