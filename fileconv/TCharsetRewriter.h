#pragma once

#include "ByteString.h"

#include <span>
#include <string>
#include <string_view>

// Rewrites the first charset declaration of a file's first lines while the
// lines stream through in parts.
//
// A declaration is charset=LABEL, charset="LABEL", charset='LABEL',
// encoding="LABEL" or encoding='LABEL', in any case, where LABEL is one of
// the source's labels ended by a quote, a space, ";", ">" or the line's end.
// It becomes the keyword in lower case, the quote as written and the
// target's label. At most the first `MaxLines` lines are searched and at
// most one declaration is rewritten. The output is the same whatever the
// parts' sizes: bytes that might begin a declaration are held back until
// the next part settles it.
class TCharsetRewriter {
  public:
    static constexpr int MaxLines = 21;

    // `labels` are in lower case; they and `target` must outlive the rewriter.
    TCharsetRewriter(std::span<const std::string_view> labels, std::string_view target,
                     bool enabled);

    // False once the declaration has been rewritten or the last line to be
    // searched has ended; from then on lines pass through untouched.
    bool Searching() const { return FSearching; }

    // Appends `part` to `out`, rewritten where it completes the declaration.
    void RewritePart(std::string_view part, std::string& out);

    // Ends the line: appends what was held back and counts the line.
    void FinishLine(std::string& out);

  private:
    void Take(char byte, std::string& out);
    // How the held bytes begin a declaration: not at all, as a part of one,
    // or as a whole one (a longer label may still follow).
    enum class Match { None, Part, Whole };
    Match HeldMatch(std::string_view held) const;
    void Rewrite(std::string& out);

    const std::span<const std::string_view> FLabels;
    const std::string_view FTarget;
    bool FSearching;
    int FSearchedLines = 0;
    std::string FHeld;
};
