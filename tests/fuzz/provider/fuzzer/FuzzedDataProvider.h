#pragma once

// The part of libFuzzer's FuzzedDataProvider that the fuzz targets use, for
// replaying their seeds with a compiler that does not ship it. Each call
// takes its bytes as libFuzzer's does (numbers from the end of the data,
// strings from the front), so that a seed means the same input here as when
// fuzzing.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

class FuzzedDataProvider {
  public:
    FuzzedDataProvider(const std::uint8_t* data, std::size_t size)
        : FData(data), FRemaining(size) {}

    std::size_t remaining_bytes() const { return FRemaining; }

    template <typename T> T ConsumeIntegralInRange(T min, T max) {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t));
        if (min > max)
            std::abort();
        const std::uint64_t range = static_cast<std::uint64_t>(max) - min;
        std::uint64_t result = 0;
        std::size_t offset = 0;
        while (offset < sizeof(T) * CHAR_BIT && (range >> offset) > 0 && FRemaining != 0) {
            --FRemaining;
            result = (result << CHAR_BIT) | FData[FRemaining];
            offset += CHAR_BIT;
        }
        if (range != std::numeric_limits<std::uint64_t>::max())
            result = result % (range + 1);
        return static_cast<T>(min + result);
    }

    template <typename T> T ConsumeIntegral() {
        return ConsumeIntegralInRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    bool ConsumeBool() { return 1 & ConsumeIntegral<std::uint8_t>(); }

    std::string ConsumeBytesAsString(std::size_t size) {
        size = size < FRemaining ? size : FRemaining;
        std::string bytes(reinterpret_cast<const char*>(FData), size);
        FData += size;
        FRemaining -= size;
        return bytes;
    }

    std::string ConsumeRemainingBytesAsString() { return ConsumeBytesAsString(FRemaining); }

  private:
    const std::uint8_t* FData;
    std::size_t FRemaining;
};
