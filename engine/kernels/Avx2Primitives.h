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

  private:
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
