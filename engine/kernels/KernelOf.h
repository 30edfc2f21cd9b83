#pragma once

// A kernel made of the block loops over one set of block primitives.

#include "BlockLoop.h"
#include "LineEnds.h"
#include "PairKernel.h"

#include <string_view>

template <typename Isa> constexpr PairKernel KernelOf(std::string_view name) {
    return {name, &BlockLoop::ConvertInPlace<Isa>, &BlockLoop::ConvertPart<Isa>,
            &LineEnds::ConvertLines<Isa>, &LineEnds::ConvertText<Isa>};
}
