#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConversionDirection.h"
#include "GB2BIG.h"
#include "TPairTable.h"
#include "TPhraseTable.h"
#include "TResourceStream.h"

#include <cstddef>
#include <string_view>

// The end of a line's part that may begin a phrase the next part ends; it is
// converted with the next part.
struct PhraseCarry {
    unsigned char bytes[TPhraseTable::MaxPhraseBytes];
    std::size_t size = 0;
};

// Converts by phrase: the converter's code table converts the text, and
// then, from the start of each line, the longest phrase of the phrase table
// that starts at a character puts its characters in their place, and the
// search goes on after it. Every character of a phrase is a pair in both
// encodings, so a phrase takes exactly the room the table gave its source.
// Each call adds the characters that became two spaces, having no
// counterpart, to the caller's `unmapped`: those the table counted, less
// those a phrase put right.
class TPhraseConverter {
  public:
    // The room a part and the end of its line may take.
    static constexpr std::size_t Room(std::size_t size) {
        return TPairTable::Room(size + TPhraseTable::MaxPhraseBytes) + 2;
    }

    // Builds on the converter of `direction`, which must outlive this; opens
    // the phrase table, raising EResNotFound when the program lacks it.
    TPhraseConverter(const TBIG2GB& big5ToGb, const TGB2BIG& gbToBig5,
                     ConversionDirection direction);

    // Returns `source` converted, as one line.
    ByteString Convert(std::string_view source) const;
    ByteString Convert(std::string_view source, std::size_t& unmapped) const;

    // Converts one part of a line, writing at `out`, which has room for
    // Room(part.size()) bytes; returns the end of what it wrote. The part's
    // last bytes may wait in `carry` for the next part or FinishLine.
    char* ConvertPart(std::string_view part, char* out, PhraseCarry& carry,
                      std::size_t& unmapped) const;
    char* ConvertPart(PaddedPart part, char* out, PhraseCarry& carry, std::size_t& unmapped) const;
    // Ends a line: converts what waits in `carry`.
    char* FinishLine(char* out, PhraseCarry& carry, std::size_t& unmapped) const;

    // Converts whole lines, as TPairTable::ConvertLines does; returns how
    // much it converted, always whole lines.
    std::size_t ConvertLines(PaddedPart lines, char* out, LineEndStyle style,
                             std::size_t& unmapped) const;

  private:
    // Where a scan of the text stands: in the source, and in the converted
    // text, which a lone lead byte makes longer.
    struct Position {
        std::size_t in = 0;
        std::size_t out = 0;
    };

    template <typename Part>
    char* ConvertCarried(Part part, char* out, PhraseCarry& carry, std::size_t& unmapped) const;
    Position ScanCarried(const PhraseCarry& carry, std::string_view part, char* out,
                         std::size_t& unmapped) const;
    Position Scan(const unsigned char* text, std::size_t size, Position at, std::size_t stop,
                  bool lineEnds, char* out, std::size_t& unmapped) const;
    std::size_t LastCut(const unsigned char* text, std::size_t cut, std::size_t in) const;
    Position PutPhrases(const unsigned char* text, std::size_t size, Position at, std::size_t limit,
                        char* out, std::size_t& unmapped) const;
    static std::size_t Put(const TPhraseTable::Match& match, char* at);

    const ModuleHandle FModule = 0;
    const TPairTable& FPairs;
    const TResourceStream FPhraseData;
    const TPhraseTable FPhrases;
};
