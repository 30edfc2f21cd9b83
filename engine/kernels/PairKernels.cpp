/*
 * Lists, once per process, the kernels this machine can run, portable first and best last: on
 * x86-64 portable and SSE2, plus AVX2 when the processor reports AVX2, BMI and POPCNT; on arm64
 * portable and NEON; elsewhere portable only. Best returns the last entry.
 */
#include "PairKernel.h"

#include <array>

namespace {

// Every kernel of the build that this machine runs, the portable one first
// and the best one last.
std::span<const PairKernel* const> RunnableKernels() {
#if defined(__x86_64__)
    static const auto kernels = [] {
        std::array<const PairKernel*, 3> all{&PairKernels::Portable(), &PairKernels::Sse2()};
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("popcnt");
        if (avx2)
            all[2] = &PairKernels::Avx2();
        // The count bounds the span, so the third slot, left null without AVX2, is never handed
        // out.
        return std::pair{all, avx2 ? 3 : 2};
    }();
    return {kernels.first.data(), static_cast<std::size_t>(kernels.second)};
#elif defined(__aarch64__)
    static const std::array<const PairKernel*, 2> kernels{&PairKernels::Portable(),
                                                          &PairKernels::Neon()};
    return kernels;
#else
    static const std::array<const PairKernel*, 1> kernels{&PairKernels::Portable()};
    return kernels;
#endif
}

} // namespace

std::span<const PairKernel* const> PairKernels::Runnable() {
    return RunnableKernels();
}

const PairKernel& PairKernels::Best() {
    return *Runnable().back();
}
