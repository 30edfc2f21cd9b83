// The kernel for x86-64 processors with AVX2, chosen at run time. The build
// targets the baseline, so only the code between the target switches below
// is generated for AVX2: everything it includes from elsewhere is included
// first and stays baseline code, which any processor may run.
#if defined(__x86_64__)

#include "BlockBits.h"
#include "ByteLoop.h"
#include "LineEndStyle.h"
#include "PairEntries.h"
#include "PairKernel.h"
#include "PairRule.h"
#include "TPairTable.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <string_view>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,popcnt")
#endif

#include "Avx2Primitives.h"
#include "KernelOf.h"

const PairKernel& PairKernels::Avx2() {
    static constexpr PairKernel kernel = KernelOf<Avx2Primitives>("AVX2");
    return kernel;
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
