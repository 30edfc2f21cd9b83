#pragma once

#include "ProgramResources.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Handle of a module whose resources are read; zero is the program itself.
using ModuleHandle = std::uintptr_t;

// Read-only stream over a named program resource.
class TResourceStream {
  public:
    // Raises EResNotFound ("Resource %s not found") for an unknown name.
    TResourceStream(ModuleHandle module, std::string_view name, ResourceType type);

    TResourceStream(const TResourceStream&) = delete;
    TResourceStream& operator=(const TResourceStream&) = delete;

    std::size_t Size() const { return FSize; }
    // The resource's bytes, to be read in place.
    const unsigned char* Memory() const { return FData; }

  private:
    const unsigned char* FData = nullptr;
    std::size_t FSize = 0;
};

// The bytes of the program's own resource `name`, of type raw data, which
// last as long as the program. Raises EResNotFound for an unknown name.
std::span<const unsigned char> ProgramResourceBytes(std::string_view name);
