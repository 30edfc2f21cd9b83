#pragma once

#include "ByteString.h"
#include "CodeTables.h"
#include "TPairTable.h"
#include "TResourceStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Converts GBK text (GB18030's four-byte codes included) to Big5 through the
// code tables GB2BIGFULL and GB2BIGFOUR, or GB2312 to Big5 alone through GB2BIG.
class TGB2BIG {
  public:
    static constexpr std::uint16_t Base = 0xA1A1;

    // Opens the tables; raises EResNotFound when the program does not carry them.
    explicit TGB2BIG(CodeTables tables = CodeTables::Full);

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

    // Converts a run of whole lines that end in CR LF at once, as
    // TPairTable::ConvertLines does; returns how much it converted.
    std::size_t ConvertLines(PaddedPart lines, char* out);

    // Converts text as file conversion reads it, lines and line ends, into
    // `room` bytes at `out`, as TPairTable::ConvertText does.
    TextStep ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending);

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
    // Strict: the same entries by every pair of bytes, for the block loop.
    // Full: the table is by pair already; this holds the four-byte codes, if any.
    std::unique_ptr<TResourceStream> FExtra;
    TPairTable FPairs;
};
