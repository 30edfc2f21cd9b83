#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "LineEndStyle.h"

#include <cstddef>
#include <optional>
#include <vector>

// The text-file rules written the plain way, with every line held whole and
// converted by the reference converter: what file conversion must write.

struct SplitText {
    std::vector<ByteString> lines;
    // The end of each line as it stands: CR LF, CR, LF, or empty for a last
    // line without one.
    std::vector<ByteString> lineEnds;
    // Offset of an end-of-file mark that has more bytes after it.
    std::optional<std::size_t> markBeforeMoreBytes;
};

// Splits a file's bytes into lines: CR LF, CR, LF and the end end a line,
// and 0x1A ends the input.
SplitText SplitIntoLines(const ByteString& bytes);

// Rewrites the charset declaration in the first lines and converts each
// line, one whole line per call.
class TWholeLineConverter {
  public:
    TWholeLineConverter(ConversionDirection direction, bool modifyCharset);

    // The line rewritten and converted, without a line end.
    ByteString ConvertLine(const ByteString& line);
    // Characters that became two spaces in the lines so far.
    std::size_t Unmapped() const { return FUnmapped; }

  private:
    ByteString Rewrite(ByteString line);

    const ConversionDirection FDirection;
    bool FSearching;
    int FSearchedLines = 0;
    std::size_t FUnmapped = 0;
};

// The whole destination file that ConvertFile is to write for `bytes`: each
// line converted, followed by its line end as read, or by CR LF when
// `lineEnds` says so (also after a last line without one).
ByteString ConvertWholeFile(const ByteString& bytes, ConversionDirection direction,
                            bool modifyCharset, LineEndStyle lineEnds = LineEndStyle::AsRead);
// How many characters of it became two spaces, having no counterpart.
std::size_t UnmappedInWholeFile(const ByteString& bytes, ConversionDirection direction,
                                bool modifyCharset);
