#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "TPairTable.h"
#include "TPhraseTable.h"
#include "TResourceStream.h"

#include <cstddef>
#include <string_view>

// The end of one part of a line that may begin a phrase the next part ends;
// it is converted with the next part.
struct PhraseCarry {
    unsigned char bytes[TPhraseTable::MaxPhraseBytes];
    std::size_t size = 0;
};

// Converts by phrase: the code table converts the text, and then, from the
// start of each line, the longest phrase of the phrase table that starts at
// a character puts its characters in their place, and the search goes on
// after it. A phrase's characters are all pairs in both encodings, so it
// takes exactly the room the code table gave its source.
class TPhraseConverter {
  public:
    // What ConvertPart and FinishLine may write, together, beyond the
    // converted part's own size.
    static constexpr std::size_t ExtraRoom =
        TPairTable::ExtraRoom + TPhraseTable::MaxPhraseBytes + 2;

    // Opens the code table and the phrase table of the direction; raises
    // EResNotFound when the program does not carry them.
    explicit TPhraseConverter(ConversionDirection direction);

    // Returns `source` converted, as one line.
    ByteString Convert(std::string_view source) const;

    // Converts one part of a line, writing at `out`, which has room for
    // part.size() + ExtraRoom bytes; returns the end of what it wrote. The
    // part's last bytes may wait in `carry` for the next part or FinishLine.
    char* ConvertPart(std::string_view part, char* out, PhraseCarry& carry) const;
    char* ConvertPart(PaddedPart part, char* out, PhraseCarry& carry) const;
    // Ends a line: converts what waits in `carry`.
    char* FinishLine(char* out, PhraseCarry& carry) const;

    // Converts whole lines that end in CR LF, as TPairTable::ConvertLines
    // does; returns how much it converted, always whole lines.
    std::size_t ConvertLines(PaddedPart lines, char* out) const;

  private:
    // Where a scan of the text stands: in the source, and in the converted
    // text, which a pair at the end of a line can make longer.
    struct Position {
        std::size_t in = 0;
        std::size_t out = 0;
    };

    Position Scan(const unsigned char* text, std::size_t size, Position at, std::size_t stop,
                  bool lineEnds, char* out) const;
    char* TakePhrases(std::string_view part, char* out, PhraseCarry& carry) const;

    const ModuleHandle FModule = 0;
    const TResourceStream FCodeTable;
    const TResourceStream FPhraseData;
    const TPairTable FPairs;
    const TPhraseTable FPhrases;
};
