#pragma once

#include "TPairTable.h"

#include <cstdint>
#include <span>

// Converts GB2312 text to Big5 through the code table GB2BIG.
class TGB2BIG : public TPairTable {
  public:
    static constexpr std::uint16_t Base = 0xA1A1;

    // Opens the table; raises EResNotFound when the program does not carry it.
    TGB2BIG();

  private:
    // The table is opened first, so that a program without tables names it.
    explicit TGB2BIG(std::span<const unsigned char> entries);
};
