#include "TMemoText.h"

#include <string_view>
#include <utility>

namespace {

constexpr std::string_view CrLf = "\r\n";

// Text lines separated by "\n" as bytes separated by CR LF. Neither CP936 nor
// CP950 has 0x0A inside a character.
ByteString WithCrLf(const ByteString& bytes) {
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

// Calls `visit` for each line of `bytes` and whether a break follows it; a
// break at the end starts no line.
template <typename Visit> void ForEachLine(const ByteString& bytes, Visit visit) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto end = rest.find(CrLf);
        visit(ByteString(rest.substr(0, end)), end != std::string_view::npos);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + CrLf.size());
    }
}

} // namespace

const char* EncodingName(CodePageId page) {
    switch (page) {
    case CodePageId::Cp936:
        return "GB2312";
    case CodePageId::Cp950:
        return "Big5";
    case CodePageId::Utf8:
        break;
    }
    return "UTF-8";
}

TMemoText::TMemoText() : FUtf8("UTF-8"), FCp936("CP936"), FCp950("CP950") {}

TMemoText::Conversion TMemoText::Convert(const std::string& text, CodePageId from, CodePageId to,
                                         const LineConverter& convert) {
    Conversion result;
    const Encoding source = BytesIn(text, from);
    result.replaced = source.replaced;
    TCodePage& target = CodePage(to);
    // The text ends as it did: with a break only when it had one.
    ForEachLine(source.bytes, [&](const ByteString& line, bool broken) {
        const ByteString converted = convert(line);
        result.bytes += converted;
        result.text += target.Decode(converted);
        if (broken) {
            result.bytes += CrLf;
            result.text += '\n';
        }
    });
    return result;
}

void TMemoText::Converted(const std::string& before, const std::string& after, CodePageId to,
                          ByteString bytes) {
    const State* known = Find(before);
    State previous = known ? *known : State{before, FPage, std::nullopt};
    previous.text = before;
    FStates.push_back(std::move(previous));
    FStates.push_back({after, to, std::move(bytes)});
    FPage = to;
}

TMemoText::Encoding TMemoText::Bytes(const std::string& text) {
    return BytesIn(text, PageOf(text));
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

TMemoText::Encoding TMemoText::BytesIn(const std::string& text, CodePageId page) {
    if (const State* state = Find(text); state && state->bytes && state->page == page)
        return {*state->bytes, page, 0, {}};
    TCodePage::Encoded encoded = CodePage(page).Encode(text);
    return {WithCrLf(encoded.bytes), page, encoded.replaced, std::move(encoded.firstReplaced)};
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
