#pragma once

// The block primitives on NEON, which every arm64 processor has: a block in
// four 16-byte registers.

#include "BlockBits.h"

#include <arm_neon.h>
#include <bit>
#include <cstddef>
#include <cstdint>

struct NeonPrimitives {
    struct Block {
        uint8x16_t parts[BlockBits::BlockSize / 16];
    };

    static Block Load(const unsigned char* from) {
        Block block;
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part)
            block.parts[part] = vld1q_u8(from + 16 * part);
        return block;
    }

    static void Store(const Block& block, char* to) {
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part)
            vst1q_u8(reinterpret_cast<std::uint8_t*>(to) + 16 * part, block.parts[part]);
    }

    static std::uint64_t BytesFrom(const Block& block, unsigned char first) {
        const uint8x16_t limit = vdupq_n_u8(first);
        return Mask(block, [&](uint8x16_t bytes) { return vcgeq_u8(bytes, limit); });
    }

    static std::uint64_t BytesEqualTo(const Block& block, char byte) {
        const uint8x16_t wanted = vdupq_n_u8(static_cast<std::uint8_t>(byte));
        return Mask(block, [&](uint8x16_t bytes) { return vceqq_u8(bytes, wanted); });
    }

    // Each of the block's bytes at `text` followed by a second: an LF after a
    // CR, a space otherwise; the interleaving store pairs them.
    static void WidenAll(const char* text, char* out) {
        const uint8x16_t cr = vdupq_n_u8('\r');
        const uint8x16_t lf = vdupq_n_u8('\n');
        const uint8x16_t space = vdupq_n_u8(' ');
        const auto* const from = reinterpret_cast<const std::uint8_t*>(text);
        auto* const to = reinterpret_cast<std::uint8_t*>(out);
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part) {
            uint8x16x2_t pairs;
            pairs.val[0] = vld1q_u8(from + 16 * part);
            pairs.val[1] = vbslq_u8(vceqq_u8(pairs.val[0], cr), lf, space);
            vst2q_u8(to + 32 * part, pairs);
        }
    }

    static std::size_t CountBits(std::uint64_t bits) {
        return static_cast<std::size_t>(std::popcount(bits));
    }

  private:
    // One bit per byte that `compare` sets (all ones or all zeros), j
    // counting from the byte first in memory: each byte keeps its own bit of
    // eight, and three pairwise additions fold the block into 64 bits.
    template <typename Compare> static std::uint64_t Mask(const Block& block, Compare compare) {
        const uint8x16_t weights = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                                    0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
        uint8x16_t bits[BlockBits::BlockSize / 16];
        for (std::size_t part = 0; part < BlockBits::BlockSize / 16; ++part)
            bits[part] = vandq_u8(compare(block.parts[part]), weights);
        const uint8x16_t first = vpaddq_u8(bits[0], bits[1]);
        const uint8x16_t second = vpaddq_u8(bits[2], bits[3]);
        const uint8x16_t both = vpaddq_u8(first, second);
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(both, both)), 0);
    }
};
