// The kernel for arm64, whose every processor has NEON.
#if defined(__aarch64__)

#include "KernelOf.h"
#include "NeonPrimitives.h"

const PairKernel& PairKernels::Neon() {
    static constexpr PairKernel kernel = KernelOf<NeonPrimitives>("NEON");
    return kernel;
}

#endif
