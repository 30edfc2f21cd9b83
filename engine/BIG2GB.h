#pragma once

#include "ByteString.h"
#include "TPairTable.h"
#include "TResourceStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Converts Big5 text to GB2312 through the code table BIG2GB.
class TBIG2GB {
  public:
    static constexpr std::uint16_t Base = 0xA140;

    // Opens the table; raises EResNotFound when the program does not carry it.
    TBIG2GB();

    // Returns `source` converted; the source is one line or any other text.
    ByteString Convert(const ByteString& source);

    // Converts a line that arrives in parts: appends to `out`, carrying a
    // lead byte that ends one part over to the next.
    void ConvertPart(std::string_view part, std::string& out, PendingLead& pending);
    void FinishLine(std::string& out, PendingLead& pending);

    // The same writing at `out`, which has room for
    // TPairTable::Room(part.size()) bytes (2 for FinishLine); they return the
    // end of what they wrote.
    char* ConvertPart(std::string_view part, char* out, PendingLead& pending);
    char* ConvertPart(PaddedPart part, char* out, PendingLead& pending);
    char* FinishLine(char* out, PendingLead& pending);

    // Converts a run of whole lines at once, as TPairTable::ConvertLines
    // does; returns how much it converted.
    std::size_t ConvertLines(PaddedPart lines, char* out, LineEndStyle style);

    // Converts text as file conversion reads it, lines and line ends, into
    // `room` bytes at `out`, as TPairTable::ConvertText does.
    TextStep ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                         LineEndStyle style);

    // Characters that became two spaces since the converter was made or
    // last reset: those without counterpart, and the bytes of encodings
    // beyond the table's.
    std::size_t Unmapped() const { return FPairs.Unmapped(); }
    void ResetUnmapped() { FPairs.ResetUnmapped(); }

    // The code table with its loop, for a conversion that builds on it.
    TPairTable& Pairs() { return FPairs; }

  private:
    const ModuleHandle FModule = 0;
    std::unique_ptr<TResourceStream> FTable;
    // The same entries by every pair of bytes, for the block loop.
    std::unique_ptr<TResourceStream> FTableByPair;
    TPairTable FPairs;
};
