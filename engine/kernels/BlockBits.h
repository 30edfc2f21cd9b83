#pragma once

// Bit arithmetic of the block loops, alike on every instruction set: a block
// of TPairTable::BlockSize bytes is a 64-bit mask, one bit per byte, bit j
// for the byte j places after the block's start.
//
// Every function here is compiled for the build's baseline; a kernel for a
// wider instruction set includes this before it switches the compiler to it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace BlockBits {

constexpr std::size_t BlockSize = 64;
constexpr std::uint64_t EvenBits = 0x5555'5555'5555'5555;
constexpr std::uint64_t OddBits = ~EvenBits;

// Which of the lead-capable bytes lead a pair, in a block that does not start
// with a trail byte: in each run of them the first, third, fifth and so on;
// the others are trail bytes.
constexpr std::uint64_t Leads(std::uint64_t high) {
    const std::uint64_t starts = high & ~(high << 1);
    // Adding its first bit clears a run; the runs left start at odd bits.
    const std::uint64_t oddRuns = (high + (starts & EvenBits)) & high;
    const std::uint64_t evenRuns = high & ~oddRuns;
    return (evenRuns & EvenBits) | (oddRuns & OddBits);
}

// The first `count` bits, 0 to 64 of them.
constexpr std::uint64_t FirstBits(std::size_t count) {
    return count == 0 ? 0 : ~std::uint64_t{0} >> (BlockSize - count);
}

// The place of the first and of the last bit set; `bits` is not 0.
constexpr std::size_t FirstBit(std::uint64_t bits) {
    return static_cast<std::size_t>(std::countr_zero(bits));
}
constexpr std::size_t LastBit(std::uint64_t bits) {
    return static_cast<std::size_t>(63 - std::countl_zero(bits));
}

// Bits counted without a popcount instruction, which the baseline of x86-64
// lacks and whose library call costs more than this.
constexpr std::size_t CountBitsPortably(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555'5555'5555'5555;
    bits = (bits & 0x3333'3333'3333'3333) + ((bits >> 2) & 0x3333'3333'3333'3333);
    bits = (bits + (bits >> 4)) & 0x0F0F'0F0F'0F0F'0F0F;
    return static_cast<std::size_t>((bits * 0x0101'0101'0101'0101) >> 56);
}

// The double-byte code at `pair`, its lead byte high.
inline std::uint16_t CodeAt(const unsigned char* pair) {
    std::uint16_t word;
    std::memcpy(&word, pair, 2);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap16(word);
    return word;
}

} // namespace BlockBits
