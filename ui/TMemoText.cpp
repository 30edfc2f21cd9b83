#include "TMemoText.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view CrLf = "\r\n";

// Calls `visit` for each line of `text` and whether a break follows it; a
// break at the end starts no line.
template <typename Visit> void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        visit(text.substr(0, end), end != std::string_view::npos);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// One character of a line and the bytes it took in the source code page
// (none when it has none there).
struct Piece {
    std::string_view character;
    std::size_t bytes;
};

} // namespace

const char* EncodingName(CodePageId page) {
    switch (page) {
    case CodePageId::Cp936:
        return "GBK";
    case CodePageId::Cp950:
        return "Big5";
    case CodePageId::Utf8:
        break;
    }
    return "UTF-8";
}

TMemoText::TMemoText()
    : FUtf8("UTF-8"), FCp936("CP936"), FCp950("CP950"), FGb18030("GB18030"),
      FBig5Hkscs("BIG5-HKSCS"), FGb2312("GB2312") {}

TMemoText::Conversion TMemoText::Convert(const std::string& text, CodePageId from, CodePageId to,
                                         const LineConverter& convert) {
    Conversion result;
    ByteString bytes;
    bool whole = true;
    // The text ends as it did: with a break only when it had one.
    ForEachLine(text, [&](std::string_view line, bool broken) {
        result.text += ConvertLine(line, from, to, convert, bytes, whole);
        if (broken) {
            result.text += '\n';
            bytes += '\n';
        }
    });
    if (whole)
        result.bytes = std::move(bytes);
    return result;
}

// Converts one line character by character as the converter reads it,
// whole: a pair or four-byte code gives two bytes, a single byte one.
// Appends the converted bytes to `bytes`; clears `whole` when a character
// stayed that `to` cannot hold.
std::string TMemoText::ConvertLine(std::string_view line, CodePageId from, CodePageId to,
                                   const LineConverter& convert, ByteString& bytes, bool& whole) {
    std::vector<Piece> pieces;
    ByteString source;
    ByteString encoded;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length =
            std::min(Utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
        const std::string_view character = line.substr(i, length);
        if (!TryEncodeSource(character, from, encoded))
            encoded.clear();
        pieces.push_back({character, encoded.size()});
        source += encoded;
        i += length;
    }
    const ByteString converted = convert(source);
    TCodePage& target = CodePage(to);
    std::string text;
    std::string decoded;
    std::size_t at = 0;
    for (const Piece& piece : pieces) {
        const std::size_t length = std::min<std::size_t>(piece.bytes, 2);
        const std::string_view out = std::string_view(converted).substr(at, length);
        at += length;
        if (length == 0 || (length == 2 && out == "  ") || !target.TryDecode(out, decoded)) {
            // Kept as it is, in the target's bytes when it has them.
            text += piece.character;
            if (target.TryEncode(piece.character, encoded))
                bytes += encoded;
            else
                whole = false;
            continue;
        }
        text += decoded;
        bytes += out;
    }
    return text;
}

// A character in the source side's bytes: its code page, else GB18030's
// four-byte codes or HKSCS.
bool TMemoText::TryEncodeSource(std::string_view character, CodePageId from, ByteString& bytes) {
    if (CodePage(from).TryEncode(character, bytes))
        return true;
    if (from == CodePageId::Cp936)
        return FGb18030.TryEncode(character, bytes) && bytes.size() == 4;
    if (from == CodePageId::Cp950)
        return FBig5Hkscs.TryEncode(character, bytes) && bytes.size() == 2;
    return false;
}

void TMemoText::Converted(const std::string& before, const std::string& after, CodePageId to,
                          std::optional<ByteString> bytes) {
    const State* known = Find(before);
    State previous = known ? *known : State{before, FPage, std::nullopt};
    previous.text = before;
    FStates.push_back(std::move(previous));
    FStates.push_back({after, to, std::move(bytes)});
    FPage = to;
}

TMemoText::Encoding TMemoText::Bytes(const std::string& text) {
    return Bytes(text, PageOf(text));
}

ByteString TMemoText::WithCrLf(const ByteString& bytes) {
    ByteString result;
    result.reserve(bytes.size() + bytes.size() / 16);
    for (const char byte : bytes) {
        if (byte == '\n')
            result += CrLf;
        else
            result += byte;
    }
    return result;
}

void TMemoText::Clear() {
    FStates.clear();
}

const TMemoText::State* TMemoText::Find(const std::string& text) const {
    for (auto state = FStates.rbegin(); state != FStates.rend(); ++state) {
        if (state->text == text)
            return &*state;
    }
    return nullptr;
}

CodePageId TMemoText::PageOf(const std::string& text) const {
    const State* state = Find(text);
    return state ? state->page : FPage;
}

TMemoText::Encoding TMemoText::Bytes(const std::string& text, CodePageId page) {
    std::string name = EncodingName(page);
    ByteString strict;
    if (page == CodePageId::Cp936 && FGb2312.TryEncode(text, strict))
        name = "GB2312";
    if (const State* state = Find(text); state && state->bytes && state->page == page)
        return {*state->bytes, page, 0, {}, name};
    TCodePage::Encoded encoded = CodePage(page).Encode(text);
    return {std::move(encoded.bytes), page, encoded.replaced, std::move(encoded.firstReplaced),
            name};
}

TCodePage& TMemoText::CodePage(CodePageId page) {
    switch (page) {
    case CodePageId::Cp936:
        return FCp936;
    case CodePageId::Cp950:
        return FCp950;
    case CodePageId::Utf8:
        break;
    }
    return FUtf8;
}
