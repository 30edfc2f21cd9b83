#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"

#include <cstddef>
#include <string_view>
#include <vector>

// What converting a line must give, worked out the plain way from the
// committed code table file itself, one byte or pair at a time, without the
// program's converters: the reference that tests hold the product against.
//
// A byte 0x81 or above leads a pair when the next byte of the line is 0x40 or
// above; the pair gives the table's two bytes for it, or two spaces where the
// table has no entry. A byte 0xA1 or above that leads no pair gives two
// spaces; every other byte is itself.
class TReferenceConverter {
  public:
    struct Result {
        ByteString text;
        std::size_t unmapped = 0; // characters that became two spaces
    };

    // Reads GB2BIG or BIG2GB from the source tree; raises std::runtime_error
    // when it cannot.
    explicit TReferenceConverter(ConversionDirection direction);

    Result ConvertLine(std::string_view line) const;
    // Whether the pair lead * 256 + trail has a counterpart.
    bool HasCounterpart(unsigned code) const;

  private:
    // The entry of a pair, two spaces when the table has none.
    std::string_view Entry(unsigned code) const;

    std::vector<char> FEntries;
    unsigned FBase;
};

// One reference of each direction, read once.
const TReferenceConverter& Reference(ConversionDirection direction);

// `line` converted by the reference.
ByteString ReferenceLine(ConversionDirection direction, std::string_view line);
