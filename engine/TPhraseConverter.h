#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConversionDirection.h"
#include "GB2BIG.h"
#include "TPairTable.h"
#include "TPhraseOutput.h"
#include "TPhraseTable.h"
#include "TResourceStream.h"
#include "TextResize.h"
#include "Vocabulary.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The end of a line's part that may begin a phrase the next part ends; it is
// converted with the next part.
struct PhraseCarry {
    unsigned char bytes[TPhraseTable::MaxReachBytes];
    std::size_t size = 0;
};

// What one call of TPhraseConverter::ConvertLines did: how many bytes of
// source it took, whole lines, and how many it wrote for them.
struct PhraseLinesStep {
    std::size_t taken = 0;
    std::size_t written = 0;
};

// Converts by phrase: the converter's code table converts the text, and
// then, from the start of each line, the longest phrase of the phrase table
// that starts at a character puts its target in its place, and the search
// goes on after it; where no phrase starts, a character with a single of
// its own takes it. A target may be shorter or longer than its source.
// Each call adds the characters that became two spaces, having no
// counterpart, to the caller's `unmapped`: those the table counted, less
// those a phrase put right.
class TPhraseConverter {
  public:
    // The room a part and the end of its line may take.
    static constexpr std::size_t Room(std::size_t size) {
        return PartRoom(size + TPhraseTable::MaxReachBytes) +
               PartRoom(TPhraseTable::MaxReachBytes) + 8;
    }
    // How many bytes of whole lines ConvertLines should be given for
    // `room` bytes of room: what a line may grow by is kept free.
    static constexpr std::size_t LinesFitting(std::size_t room) {
        const std::size_t usable = room > TPairTable::ExtraRoom ? room - TPairTable::ExtraRoom : 0;
        return usable - usable / 8;
    }

    // Builds on the converter of `direction`, which must outlive this; opens
    // the phrase table of `vocabulary`, raising EResNotFound when the
    // program lacks it.
    TPhraseConverter(const TBIG2GB& big5ToGb, const TGB2BIG& gbToBig5,
                     ConversionDirection direction, Vocabulary vocabulary = Vocabulary::Standard);

    // Returns `source` converted, as one line; with `resized`, also where a
    // phrase or single gave another number of bytes than it took.
    ByteString Convert(std::string_view source) const;
    ByteString Convert(std::string_view source, std::size_t& unmapped) const;
    ByteString Convert(std::string_view source, std::size_t& unmapped,
                       std::vector<TextResize>& resized) const;

    // Converts one part of a line, writing at `out`, which has room for
    // Room(part.size()) bytes; returns the end of what it wrote. The part's
    // last bytes may wait in `carry` for the next part or FinishLine.
    char* ConvertPart(std::string_view part, char* out, PhraseCarry& carry,
                      std::size_t& unmapped) const;
    char* ConvertPart(PaddedPart part, char* out, PhraseCarry& carry, std::size_t& unmapped) const;
    // Ends a line: converts what waits in `carry`.
    char* FinishLine(char* out, PhraseCarry& carry, std::size_t& unmapped) const;

    // Converts whole lines at `out`, which has `room` bytes, at least
    // lines.size() + TPairTable::ExtraRoom of them (else it converts
    // nothing): as many of the lines as the table converts as they stand
    // and their targets leave room for, each as converting it on its own
    // and ending it as `style` says would.
    PhraseLinesStep ConvertLines(PaddedPart lines, char* out, std::size_t room, LineEndStyle style,
                                 std::size_t& unmapped) const;

  private:
    // Where a scan of the text stands: in the source, and in the table's
    // converted text, which a lone lead byte makes longer.
    struct Position {
        std::size_t in = 0;
        std::size_t converted = 0;
    };

    // The room of converting `size` bytes of source: the table's text at
    // its end, the result written from its start.
    static constexpr std::size_t PartRoom(std::size_t size) {
        return TPairTable::Room(size) + (TPhraseTable::MostGrowth - 1) * size;
    }

    template <typename Part>
    char* ConvertCarried(Part part, char* out, PhraseCarry& carry, std::size_t& unmapped) const;
    ByteString ConvertLine(std::string_view source, std::size_t& unmapped,
                           std::vector<TextResize>* resized) const;
    bool TryConvertLines(PaddedPart lines, char* out, std::size_t room, LineEndStyle style,
                         std::size_t& unmapped, PhraseLinesStep& step) const;
    Position ScanCarried(const PhraseCarry& carry, std::string_view part, TPhraseOutput& output,
                         std::size_t& unmapped) const;
    Position Scan(const unsigned char* text, std::size_t size, Position at, std::size_t stop,
                  bool lineEnds, TPhraseOutput& output, std::size_t& unmapped) const;
    std::size_t LastCut(const unsigned char* text, std::size_t cut, std::size_t in) const;
    Position PutPhrases(const unsigned char* text, std::size_t size, Position at, std::size_t limit,
                        TPhraseOutput& output, std::size_t& unmapped) const;
    TPhraseTable::Match InnerAt(const unsigned char* text, std::size_t size, std::size_t in,
                                TPhraseTable::Match match) const;
    bool StartsWord(const unsigned char* at, const unsigned char* end) const;

    const ModuleHandle FModule = 0;
    const TPairTable& FPairs;
    // The code tables read and write GBK and Big5 as CP950 holds it.
    const bool FFullTables;
    const TResourceStream FPhraseData;
    const TPhraseTable FPhrases;
};
