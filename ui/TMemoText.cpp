#include "TMemoText.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

// The code point of the UTF-8 sequence at `at`, `length` bytes.
char32_t CodePoint(std::string_view at, std::size_t length) {
    constexpr unsigned char LeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(at[0]) & LeadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        point = point << 6 | (static_cast<unsigned char>(at[i]) & 0x3F);
    return point;
}

// No control character and no private-use one: what a code page gives for
// a byte or code that stands for no standard character (CP950's 0x80, its
// vendor area).
bool StandardCharacters(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length =
            std::min(Utf8Length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const char32_t point = CodePoint(utf8.substr(i), length);
        if (point < 0x20 || (point >= 0x7F && point < 0xA0) ||
            (point >= 0xE000 && point < 0xF900) || point >= 0xF0000)
            return false;
        i += length;
    }
    return true;
}

// A run of pieces and the bytes their conversion gave.
struct Unit {
    std::size_t first;
    std::size_t count;
    std::size_t at;
    std::size_t length;
};

// Lays the converted bytes along the pieces: a piece gives two bytes for a
// pair or four-byte code, one for a single byte, none for nothing, and the
// pieces of a resize together what it says. None when the bytes do not
// follow the pieces.
std::optional<std::vector<Unit>> Units(const std::vector<Piece>& pieces,
                                       const TMemoText::ConvertedLine& converted) {
    std::vector<Unit> units;
    std::size_t in = 0;
    std::size_t at = 0;
    auto resize = converted.resized.begin();
    const auto resizes = converted.resized.end();
    for (std::size_t i = 0; i < pieces.size();) {
        if (resize != resizes && resize->at == in && pieces[i].bytes != 0) {
            std::size_t next = i;
            std::size_t taken = 0;
            while (next < pieces.size() && taken < resize->taken)
                taken += pieces[next++].bytes;
            if (taken != resize->taken)
                return std::nullopt;
            units.push_back({i, next - i, at, resize->given});
            in += taken;
            at += resize->given;
            i = next;
            ++resize;
            continue;
        }
        if (resize != resizes && resize->at < in + pieces[i].bytes)
            return std::nullopt;
        const std::size_t length = std::min<std::size_t>(pieces[i].bytes, 2);
        units.push_back({i, 1, at, length});
        in += pieces[i].bytes;
        at += length;
        ++i;
    }
    if (resize != resizes || at != converted.bytes.size())
        return std::nullopt;
    return units;
}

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
// whole: a pair or four-byte code gives two bytes, a single byte one, unless
// the converter says otherwise. Appends the converted bytes to `bytes`;
// clears `whole` when a character stayed that `to` cannot hold.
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
    const ConvertedLine converted = convert(source);
    TCodePage& target = CodePage(to);
    const std::optional<std::vector<Unit>> units = Units(pieces, converted);
    if (!units) {
        // A converter that changed the length without saying where.
        bytes += converted.bytes;
        return target.Decode(converted.bytes);
    }
    std::string text;
    std::string decoded;
    for (const Unit& unit : *units) {
        const std::string_view out = std::string_view(converted.bytes).substr(unit.at, unit.length);
        const auto first = pieces.begin() + static_cast<std::ptrdiff_t>(unit.first);
        const auto last = first + static_cast<std::ptrdiff_t>(unit.count);
        const bool allHeld =
            std::all_of(first, last, [](const Piece& piece) { return piece.bytes != 0; });
        if (unit.length != 0 && out != "  " && allHeld && target.TryDecode(out, decoded) &&
            StandardCharacters(decoded)) {
            text += decoded;
            bytes += out;
            continue;
        }
        // Kept as it is, in the target's bytes when it has them.
        for (auto piece = first; piece != last; ++piece) {
            text += piece->character;
            if (target.TryEncode(piece->character, encoded))
                bytes += encoded;
            else
                whole = false;
        }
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
