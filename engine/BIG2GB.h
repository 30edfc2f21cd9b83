#pragma once

#include "TPairTable.h"

#include <cstdint>
#include <span>

// Converts Big5 text to GB2312 through the code table BIG2GB.
class TBIG2GB : public TPairTable {
  public:
    static constexpr std::uint16_t Base = 0xA140;

    // Opens the table; raises EResNotFound when the program does not carry it.
    TBIG2GB();

  private:
    // The table is opened first, so that a program without tables names it.
    explicit TBIG2GB(std::span<const unsigned char> entries);
};
