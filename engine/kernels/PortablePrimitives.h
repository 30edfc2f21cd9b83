#pragma once

// The block primitives in plain C++, eight bytes to a 64-bit word: the
// reference kernel's, and any processor's without a kernel of its own.

#include "BlockBits.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct PortablePrimitives {
    struct Block {
        std::uint64_t words[BlockBits::BlockSize / 8];
    };

    static Block Load(const unsigned char* from) {
        Block block;
        std::memcpy(block.words, from, BlockBits::BlockSize);
        return block;
    }

    static void Store(const Block& block, char* to) {
        std::memcpy(to, block.words, BlockBits::BlockSize);
    }

    // Bytes from `first` on. Adding 0x80 - (first & 0x7F) to a byte's low
    // seven bits sets its top bit exactly when they reach first's, and
    // never carries into the next byte; the byte's own top bit then decides.
    static std::uint64_t BytesFrom(const Block& block, unsigned char first) {
        const std::uint64_t step = Bytes(static_cast<unsigned char>(0x80 - (first & 0x7F)));
        return Mask(block, [&](std::uint64_t word) {
            const std::uint64_t lowReaches = (word & Bytes(0x7F)) + step;
            return first >= 0x80 ? word & lowReaches : word | lowReaches;
        });
    }

    static std::uint64_t BytesEqualTo(const Block& block, char byte) {
        const std::uint64_t wanted = Bytes(static_cast<unsigned char>(byte));
        // A byte of the difference is zero exactly when adding 0x7F to its low
        // seven bits leaves its top bit clear and the byte had none.
        return Mask(block, [&](std::uint64_t word) {
            const std::uint64_t difference = word ^ wanted;
            return ~(((difference & Bytes(0x7F)) + Bytes(0x7F)) | difference);
        });
    }

    // Each of the block's bytes at `text` followed by a second: an LF after a
    // CR, a space otherwise.
    static void WidenAll(const char* text, char* out) {
        for (std::size_t at = 0; at < BlockBits::BlockSize; ++at) {
            out[2 * at] = text[at];
            out[2 * at + 1] = text[at] == '\r' ? '\n' : ' ';
        }
    }

    static std::size_t CountBits(std::uint64_t bits) { return BlockBits::CountBitsPortably(bits); }

  private:
    static constexpr std::uint64_t Bytes(unsigned char byte) {
        return 0x0101'0101'0101'0101 * byte;
    }

    // Eight bits, one per byte of the word, j counting from the byte first in
    // memory, gathered from the top bit of each byte.
    static std::uint64_t TopBits(std::uint64_t tops) {
        if constexpr (std::endian::native == std::endian::big)
            tops = __builtin_bswap64(tops);
        return (tops * 0x0002'0408'1020'4081) >> 56;
    }

    // One bit per byte whose top bit `tops` sets in its word.
    template <typename Tops> static std::uint64_t Mask(const Block& block, Tops tops) {
        std::uint64_t mask = 0;
        for (std::size_t word = 0; word < BlockBits::BlockSize / 8; ++word)
            mask |= TopBits(tops(block.words[word]) & Bytes(0x80)) << (8 * word);
        return mask;
    }
};
