#pragma once

#include "EConversionCancelled.h"

#include <atomic>
#include <cstdint>

// A conversion under way, as another thread sees it: how far it has read its
// source, and whether it is to stop. The conversion looks once per buffer of
// the source, between the files of a batch, and while a read waits for a
// pipe.
class TConversionWatch {
  public:
    // From any thread.
    void Cancel() noexcept { FCancelled.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return FCancelled.load(std::memory_order_relaxed); }
    std::uint64_t BytesPassed() const noexcept {
        return FBytesPassed.load(std::memory_order_relaxed);
    }

    // From the conversion: it has passed `bytes` of its source. Raises
    // EConversionCancelled once Cancel was called.
    void Passed(std::uint64_t bytes) {
        FBytesPassed.store(bytes, std::memory_order_relaxed);
        if (Cancelled())
            throw EConversionCancelled();
    }

    // From the conversion, while it waits: raises EConversionCancelled once
    // Cancel was called.
    void Check() const {
        if (Cancelled())
            throw EConversionCancelled();
    }

    // For the next run.
    void Reset() noexcept {
        FCancelled.store(false, std::memory_order_relaxed);
        FBytesPassed.store(0, std::memory_order_relaxed);
    }

  private:
    std::atomic<bool> FCancelled{false};
    std::atomic<std::uint64_t> FBytesPassed{0};
};
