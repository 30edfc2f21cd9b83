#pragma once

#include "LineEndStyle.h"
#include "PairEntries.h"
#include "TPairTable.h"

#include <cstddef>
#include <span>
#include <string_view>

// What the block loop did with a text converted in its own place.
struct InPlaceRun {
    std::size_t taken;   // source bytes converted
    std::size_t written; // bytes written for them
    bool stopped;        // at a character that gives more bytes than it has
};

// The block loops of TPairTable for one instruction set, over a table whose
// every entry is a double-byte code or two spaces. Each instruction set has
// its kernel in a source of its own; the portable one is the reference the
// others must agree with byte for byte. The texts may be read for
// TPairTable::Overread bytes past their end where TPairTable says so.
struct PairKernel {
    std::string_view name;
    // Convert: the text converted where it stands, up to where a lone lead
    // byte or a four-byte code would need more room or less.
    InPlaceRun (*convertInPlace)(const PairEntries& table, char* text, std::size_t size,
                                 PendingLead& pending, std::size_t& unmapped);
    // ConvertPart, the waiting bytes taken; a part that is not padded is
    // read only up to its end.
    char* (*convertPart)(const PairEntries& table, const unsigned char* in,
                         const unsigned char* end, bool padded, char* out, PendingLead& pending,
                         std::size_t& unmapped);
    std::size_t (*convertLines)(const PairEntries& table, const unsigned char* in,
                                const unsigned char* end, char* out, LineEndStyle style,
                                std::size_t& unmapped);
    TextStep (*convertText)(const PairEntries& table, const unsigned char* in,
                            const unsigned char* end, char* out, std::size_t room,
                            PendingLead& pending, LineEndStyle style);
};

namespace PairKernels {

// The fastest kernel of the build that this machine runs, chosen once.
const PairKernel& Best();
// Every kernel of the build that this machine runs, the portable one first.
std::span<const PairKernel* const> Runnable();

// Each kernel; only those of the build's processor exist.
const PairKernel& Portable();
const PairKernel& Sse2();
const PairKernel& Avx2();
const PairKernel& Neon();

} // namespace PairKernels
