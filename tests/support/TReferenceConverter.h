#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

// Which code tables a reference reads: the full ones the program converts by
// unless told otherwise, or the GB2312/Big5-only ones of --strict.
enum class ReferenceTables { Full, Strict };

// What converting a line must give, worked out the plain way from the
// committed code table files themselves, one character at a time, without
// the program's converters: the reference that tests hold the product
// against.
//
// A byte 0x81 or above leads a pair when the next byte of the line is 0x40 or
// above; the pair gives the table's two bytes for it, or two spaces where the
// table has no entry. On the GB side the full tables also read a GB18030
// four-byte code (0x81-0xFE, a digit, 0x81-0xFE, a digit) as one character.
// A byte 0xA1 or above that leads nothing gives two spaces; every other byte
// is itself.
class TReferenceConverter {
  public:
    struct Result {
        ByteString text;
        std::size_t unmapped = 0; // characters that became two spaces
    };

    // Reads the tables from the source tree; raises std::runtime_error when
    // it cannot.
    explicit TReferenceConverter(ConversionDirection direction,
                                 ReferenceTables tables = ReferenceTables::Full);

    Result ConvertLine(std::string_view line) const;
    // Whether the pair lead * 256 + trail has a counterpart.
    bool HasCounterpart(unsigned code) const;

  private:
    // The entry of a pair, two spaces when the table has none.
    std::string_view Entry(unsigned code) const;
    // The entry of the four-byte code at `at`, two spaces when there is none.
    std::string_view FourByteEntry(std::string_view at) const;
    bool StartsFourByteCode(std::string_view line, std::size_t at) const;

    std::vector<char> FEntries;
    // Where the strict table begins; the full tables are by every pair.
    unsigned FBase = 0;
    bool FByPair = false;
    // GB18030's four-byte codes by their number, each with its entry.
    std::map<std::uint32_t, ByteString> FFourBytes;
};

// One reference of each direction and tables, read once.
const TReferenceConverter& Reference(ConversionDirection direction,
                                     ReferenceTables tables = ReferenceTables::Full);

// `line` converted by the reference.
ByteString ReferenceLine(ConversionDirection direction, std::string_view line);
