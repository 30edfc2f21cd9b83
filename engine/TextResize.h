#pragma once

#include <cstddef>

// Where a conversion gave a text of another length than the source's: the
// `taken` bytes of source at `at` became `given` bytes.
struct TextResize {
    std::size_t at = 0;
    std::size_t taken = 0;
    std::size_t given = 0;

    bool operator==(const TextResize&) const = default;
};
