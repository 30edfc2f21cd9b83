#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "LineEndStyle.h"
#include "TFolderScan.h"
#include "TextEncoding.h"

#include <optional>

// When the charset declaration of a file is rewritten.
enum class CharsetRewrite {
    Never,
    // Files named .htm or .html: the "Modify html charset" box.
    HtmlFiles,
    // Every source, such as standard input, which has no name to go by.
    Always,
};

// What the user chose for a conversion, in the window or on the command
// line; passed whole to the batch runner and to ConvertFile.
struct ConversionOptions {
    ConversionDirection direction = ConversionDirection::GbToBig5;
    // The encodings read and written: --from, --to. None stands for the
    // direction's own side: GBK read for GB to Big5, Big5 written, and back.
    std::optional<TextEncoding> from;
    std::optional<TextEncoding> to;
    // Whole words first: the "Convert by phrase" box; quendrel-convert's
    // default, --no-phrases.
    bool byPhrase = false;
    // By phrase, the words readers of the output use (软件 -> 軟體): the
    // "Local words" box, --local-words. Only with byPhrase.
    bool localWords = false;
    // GB2312 and Big5 alone, through the strict code tables: --strict. The
    // caller makes its converters by it.
    bool strict = false;
    CharsetRewrite charset = CharsetRewrite::Never;
    // How line ends are written: the "Windows line ends (CR LF)" box, --crlf.
    LineEndStyle lineEnds = LineEndStyle::AsRead;
    // Convert a source that looks like another kind of text too: --force,
    // or the user's yes in the window.
    bool force = false;
    // Folders among the sources stand for the files under them: always in
    // the window, -r on the command line.
    bool recursive = false;
    // Which files of a folder (TFolderScan): the Files page's patterns,
    // --include.
    ByteString folderPatterns = ByteString(TFolderScan::DefaultPatterns);
};

// The encoding `options` reads and the one it writes.
inline TextEncoding InputEncoding(const ConversionOptions& options) {
    const bool fromGb = options.direction == ConversionDirection::GbToBig5;
    return options.from.value_or(fromGb ? TextEncoding::Gbk : TextEncoding::Big5);
}

inline TextEncoding OutputEncoding(const ConversionOptions& options) {
    const bool fromGb = options.direction == ConversionDirection::GbToBig5;
    return options.to.value_or(fromGb ? TextEncoding::Big5 : TextEncoding::Gbk);
}

// Whether the text goes through code points, and not from one side's pairs
// straight to the other's: UTF-8 read or written, or GB18030 written.
inline bool ThroughCodePoints(const ConversionOptions& options) {
    return InputEncoding(options) == TextEncoding::Utf8 ||
           OutputEncoding(options) == TextEncoding::Utf8 ||
           OutputEncoding(options) == TextEncoding::Gb18030;
}
