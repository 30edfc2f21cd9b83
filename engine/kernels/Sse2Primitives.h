#pragma once

// The block primitives on SSE2, which every x86-64 processor has: a block in
// four 16-byte registers.

#include "BlockBits.h"

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

struct Sse2Primitives {
    struct Block {
        __m128i parts[BlockBits::BlockSize / 16];
    };

    static Block Load(const unsigned char* from) {
        Block block;
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part)
            block.parts[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from) + part);
        return block;
    }

    static void Store(const Block& block, char* to) {
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to) + part, block.parts[part]);
    }

    // Bytes from `first` on: unsigned b >= first is signed (b ^ 0x80) > (first - 1) ^ 0x80.
    static std::uint64_t BytesFrom(const Block& block, unsigned char first) {
        const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i limit = _mm_set1_epi8(static_cast<char>((first - 1) ^ 0x80));
        return Mask(block, [&](__m128i bytes) {
            return _mm_cmpgt_epi8(_mm_xor_si128(bytes, flip), limit);
        });
    }

    static std::uint64_t BytesEqualTo(const Block& block, char byte) {
        const __m128i wanted = _mm_set1_epi8(byte);
        return Mask(block, [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, wanted); });
    }

    // Each of the block's bytes at `text` followed by a second: an LF after a
    // CR, a space otherwise.
    static void WidenAll(const char* text, char* out) {
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i space = _mm_set1_epi8(' ');
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text) + part);
            const __m128i isCr = _mm_cmpeq_epi8(bytes, cr);
            const __m128i seconds =
                _mm_or_si128(_mm_and_si128(isCr, lf), _mm_andnot_si128(isCr, space));
            auto* const to = reinterpret_cast<__m128i*>(out) + 2 * part;
            _mm_storeu_si128(to, _mm_unpacklo_epi8(bytes, seconds));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi8(bytes, seconds));
        }
    }

    static std::size_t CountBits(std::uint64_t bits) { return BlockBits::CountBitsPortably(bits); }

  private:
    // One bit per byte that `compare` sets, j counting from the byte first in memory.
    template <typename Compare> static std::uint64_t Mask(const Block& block, Compare compare) {
        std::uint64_t mask = 0;
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part) {
            const auto bits =
                static_cast<std::uint16_t>(_mm_movemask_epi8(compare(block.parts[part])));
            mask |= std::uint64_t{bits} << (16 * part);
        }
        return mask;
    }
};
