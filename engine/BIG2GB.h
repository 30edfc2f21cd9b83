#pragma once

#include "CodeTables.h"
#include "TPairTable.h"

#include <cstdint>
#include <span>

// Converts Big5 text (CP950 and HKSCS included) to GBK through the code table
// BIG2GBFULL, or Big5 alone to GB2312 through BIG2GB.
class TBIG2GB : public TPairTable {
  public:
    static constexpr std::uint16_t Base = 0xA140;

    // Opens the tables; raises EResNotFound when the program does not carry them.
    explicit TBIG2GB(CodeTables tables = CodeTables::Full);

    CodeTables Tables() const { return FTables; }

  private:
    static TPairTable Open(CodeTables tables);

    CodeTables FTables;
};
