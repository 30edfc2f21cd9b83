#pragma once

#include "CodeTables.h"
#include "TPairTable.h"

#include <cstdint>
#include <span>

// Converts GBK text (GB18030's four-byte codes included) to Big5 through the
// code tables GB2BIGFULL and GB2BIGFOUR, or GB2312 alone to Big5 through GB2BIG.
class TGB2BIG : public TPairTable {
  public:
    static constexpr std::uint16_t Base = 0xA1A1;

    // Opens the tables; raises EResNotFound when the program does not carry them.
    explicit TGB2BIG(CodeTables tables = CodeTables::Full);

    CodeTables Tables() const { return FTables; }

  private:
    static TPairTable Open(CodeTables tables);

    CodeTables FTables;
};
