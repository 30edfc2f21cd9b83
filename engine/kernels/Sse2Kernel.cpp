// The kernel for x86-64, whose every processor has SSE2.
#if defined(__SSE2__)

#include "KernelOf.h"
#include "Sse2Primitives.h"

const PairKernel& PairKernels::Sse2() {
    static constexpr PairKernel kernel = KernelOf<Sse2Primitives>("SSE2");
    return kernel;
}

#endif
