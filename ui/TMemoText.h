#pragma once

#include "ByteString.h"
#include "TCodePage.h"
#include "TextResize.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The code pages the memo can hold: the desktop's own until a conversion,
// then the target encoding of the last one.
enum class CodePageId { Utf8, Cp936, Cp950 };

// The encoding's name as the user knows it: "UTF-8", "GBK", "Big5".
const char* EncodingName(CodePageId page);

// The memo's text as bytes. The memo shows characters (UTF-8, lines
// separated by "\n"); its bytes are that text in the code page it holds,
// lines separated by LF (WithCrLf makes them CR LF). The bytes a conversion
// produced are kept exactly
// while the memo shows their text, also after an undo and a redo, so that a
// byte without a character (the converter passes 0x80..0xA0 through) is not
// lost on its way to Save or to the next conversion.
class TMemoText {
  public:
    // A line converted, and where the conversion gave another number of
    // bytes than it took (TPhraseConverter::Convert tells).
    struct ConvertedLine {
        ConvertedLine(ByteString text = {}, std::vector<TextResize> resizes = {})
            : bytes(std::move(text)), resized(std::move(resizes)) {}

        ByteString bytes;
        std::vector<TextResize> resized;
    };
    using LineConverter = std::function<ConvertedLine(const ByteString&)>;

    struct Conversion {
        std::string text; // what the memo shows afterwards
        // What it holds afterwards; none when a character stayed that `to`
        // cannot hold.
        std::optional<ByteString> bytes;
    };

    TMemoText();

    // Converts `text` by its lines: each line as bytes in `from` (GBK with
    // GB18030's four-byte codes, or Big5 with CP950's and HKSCS's codes),
    // through `convert`, shown decoded from `to`. A character that `from`
    // does not hold, or whose conversion gives two spaces, bytes `to` cannot
    // show or no standard character (a control or private-use one), stays
    // as it is. What took the place of several characters, or gave another
    // number of bytes, is shown as a whole. The breaks stay as they were:
    // the last line has one only when it had one before.
    Conversion Convert(const std::string& text, CodePageId from, CodePageId to,
                       const LineConverter& convert);

    // The memo went from showing `before` to showing `after`, the text of
    // `bytes` in `to` when known.
    void Converted(const std::string& before, const std::string& after, CodePageId to,
                   std::optional<ByteString> bytes);

    // What Save writes: `text` in the code page the memo holds.
    struct Encoding {
        ByteString bytes;
        CodePageId page = CodePageId::Utf8;
        std::size_t replaced = 0;  // characters `page` cannot hold, now "?"
        std::string firstReplaced; // the first of them
        // What the bytes are: "GB2312" when every character is in GB2312,
        // else "GBK"; "Big5"; "UTF-8".
        std::string name;
    };

    Encoding Bytes(const std::string& text);
    // The same in `page`, whatever the memo holds.
    Encoding Bytes(const std::string& text, CodePageId page);

    // The code page the memo holds while it shows `text`.
    CodePageId PageOf(const std::string& text) const;

    // Bytes whose lines are separated by LF, with CR LF instead. Neither
    // CP936 nor CP950 has 0x0A inside a character.
    static ByteString WithCrLf(const ByteString& bytes);

    // The memo was emptied; what it showed before is gone.
    void Clear();

  private:
    struct State {
        std::string text;
        CodePageId page;
        std::optional<ByteString> bytes;
    };

    const State* Find(const std::string& text) const;
    std::string ConvertLine(std::string_view line, CodePageId from, CodePageId to,
                            const LineConverter& convert, ByteString& bytes, bool& whole);
    bool TryEncodeSource(std::string_view character, CodePageId from, ByteString& bytes);
    TCodePage& CodePage(CodePageId page);

    TCodePage FUtf8;
    TCodePage FCp936;
    TCodePage FCp950;
    // What the sides read beyond them, and GB2312 to name what Save writes.
    TCodePage FGb18030;
    TCodePage FBig5Hkscs;
    TCodePage FGb2312;
    std::vector<State> FStates; // oldest first
    CodePageId FPage = CodePageId::Utf8;
};
