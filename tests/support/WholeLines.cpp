/*
 * Splits a file's bytes into lines and converts each line through the reference converter,
 * optionally rewriting an encoding declaration in the first lines to name the other side's
 * charset. SplitIntoLines stops at the first 0x1A byte and keeps each line's end so that
 * ConvertWholeFile can write it back or put CR LF instead. TWholeLineConverter keeps its search
 * state and unmapped count across calls, so lines must be given in file order, one converter per
 * file.
 */
#include "WholeLines.h"

#include "TReferenceConverter.h"

#include <regex>
#include <utility>

namespace {

// Lines are counted per ConvertLine call, so the 21st line is the last one searched.
constexpr int MaxSearchedLines = 21;

// Only ASCII letters change and the length stays the same, so match positions found in the lowered
// copy apply to the original line.
ByteString Lowered(ByteString text) {
    for (char& byte : text) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte + ('a' - 'A'));
    }
    return text;
}

// The declarations of the source's encoding: the keyword, the quote and
// the label, which a quote, space, ";", ">" or the line's end follows.
const std::regex& Declaration(bool big5ToGb) {
    // The lookahead keeps a label from matching the start of a longer word: "big5x" is not taken.
    // Since "-" is not an end character, "big5" also cannot match inside "big5-hkscs".
    static const std::string end = R"((?=["' ;>\n\r\t]|$))";
    static const std::regex big5(
        R"((charset=|encoding=(?=["']))(["']?)(big5-hkscs|x-x-big5|cn-big5|cp950|big5))" + end);
    static const std::regex gb(
        R"((charset=|encoding=(?=["']))(["']?)(gb2312|gbk|x-gbk|cp936|gb18030|chinese|csgb2312))" +
        end);
    return big5ToGb ? big5 : gb;
}

} // namespace

SplitText SplitIntoLines(const ByteString& bytes) {
    SplitText split;
    const std::size_t mark = bytes.find('\x1A');
    // A 0x1A that is the last byte is not recorded; without any mark, substr takes the whole
    // input.
    if (mark != ByteString::npos && mark + 1 < bytes.size())
        split.markBeforeMoreBytes = mark;
    const ByteString text = bytes.substr(0, mark);
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find_first_of("\r\n", position);
        if (end == ByteString::npos)
            end = text.size();
        split.lines.push_back(text.substr(position, end - position));
        // For "a\r\nb" the first end is "\r\n" (size 2) and "b" gets an empty end; a trailing line
        // end adds no empty last line, and empty input gives no lines.
        const std::size_t endSize = end == text.size()                  ? 0
                                    : text.compare(end, 2, "\r\n") == 0 ? 2
                                                                        : 1;
        split.lineEnds.push_back(text.substr(end, endSize));
        position = end + endSize;
    }
    return split;
}

TWholeLineConverter::TWholeLineConverter(ConversionDirection direction, bool modifyCharset)
    : FDirection(direction), FSearching(modifyCharset) {}

ByteString TWholeLineConverter::ConvertLine(const ByteString& line) {
    TReferenceConverter::Result converted = Reference(FDirection).ConvertLine(Rewrite(line));
    FUnmapped += converted.unmapped;
    return std::move(converted.text);
}

ByteString TWholeLineConverter::Rewrite(ByteString line) {
    if (!FSearching)
        return line;
    const bool big5ToGb = FDirection == ConversionDirection::Big5ToGb;
    const ByteString lowered = Lowered(line);
    std::smatch match;
    // Groups 1 and 2 keep the keyword and quote, so in Big5ToGb `charset="big5"` becomes
    // `charset="gb2312"`; only the first declaration found is rewritten, after which searching
    // stops for good.
    if (std::regex_search(lowered, match, Declaration(big5ToGb))) {
        line.replace(static_cast<std::size_t>(match.position(0)),
                     static_cast<std::size_t>(match.length(0)),
                     match.str(1) + match.str(2) + (big5ToGb ? "gb2312" : "big5"));
        FSearching = false;
    }
    if (++FSearchedLines >= MaxSearchedLines)
        FSearching = false;
    return line;
}

std::size_t UnmappedInWholeFile(const ByteString& bytes, ConversionDirection direction,
                                bool modifyCharset) {
    TWholeLineConverter converter(direction, modifyCharset);
    for (const ByteString& line : SplitIntoLines(bytes).lines)
        converter.ConvertLine(line);
    return converter.Unmapped();
}

ByteString ConvertWholeFile(const ByteString& bytes, ConversionDirection direction,
                            bool modifyCharset, LineEndStyle lineEnds) {
    TWholeLineConverter converter(direction, modifyCharset);
    const SplitText split = SplitIntoLines(bytes);
    ByteString output;
    for (std::size_t i = 0; i < split.lines.size(); ++i) {
        output += converter.ConvertLine(split.lines[i]);
        // CR LF is written even after a last line that had no end.
        output += lineEnds == LineEndStyle::CrLf ? ByteString("\r\n") : split.lineEnds[i];
    }
    return output;
}
