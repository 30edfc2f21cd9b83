// The reference kernel, in plain C++: built on every processor.
#include "KernelOf.h"
#include "PortablePrimitives.h"

const PairKernel& PairKernels::Portable() {
    static constexpr PairKernel kernel = KernelOf<PortablePrimitives>("portable");
    return kernel;
}
