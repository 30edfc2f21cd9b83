#include "TCharsetRewriter.h"

#include <algorithm>

namespace {

constexpr char LowerAscii(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

struct Keyword {
    std::string_view text;
    bool unquoted; // LABEL may follow without a quote
};

constexpr Keyword Keywords[] = {{"charset=", true}, {"encoding=", false}};

// What may end a label; the line's end does too.
constexpr bool EndsLabel(char byte) {
    return byte == '"' || byte == '\'' || byte == ' ' || byte == ';' || byte == '>' ||
           byte == '\n' || byte == '\r' || byte == '\t';
}

// Whether `text`, lowered, begins with `prefix`, or is a beginning of it.
bool StartsAlike(std::string_view text, std::string_view prefix) {
    const std::size_t count = std::min(text.size(), prefix.size());
    for (std::size_t k = 0; k < count; ++k) {
        if (LowerAscii(text[k]) != prefix[k])
            return false;
    }
    return true;
}

} // namespace

TCharsetRewriter::TCharsetRewriter(std::span<const std::string_view> labels,
                                   std::string_view target, bool enabled)
    : FLabels(labels), FTarget(target), FSearching(enabled && !labels.empty()) {}

void TCharsetRewriter::RewritePart(std::string_view part, std::string& out) {
    std::size_t i = 0;
    while (i < part.size()) {
        if (!FSearching) {
            out.append(part.substr(i));
            return;
        }
        if (FHeld.empty()) {
            // Nothing pending: copy up to the next byte that could begin a keyword.
            std::size_t next = i;
            while (next < part.size() && LowerAscii(part[next]) != 'c' &&
                   LowerAscii(part[next]) != 'e')
                ++next;
            out.append(part.substr(i, next - i));
            i = next;
            if (i == part.size())
                return;
        }
        Take(part[i++], out);
    }
}

void TCharsetRewriter::FinishLine(std::string& out) {
    if (FSearching && HeldMatch(FHeld) == Match::Whole)
        Rewrite(out);
    out.append(FHeld);
    FHeld.clear();
    if (FSearching && ++FSearchedLines >= MaxLines)
        FSearching = false;
}

// Keeps the longest run of held bytes that may still begin a declaration;
// the bytes it drops from the front can no longer be part of one.
void TCharsetRewriter::Take(char byte, std::string& out) {
    FHeld.push_back(byte);
    while (!FHeld.empty()) {
        if (HeldMatch(FHeld) != Match::None)
            return;
        const std::string_view before = std::string_view(FHeld).substr(0, FHeld.size() - 1);
        if (EndsLabel(FHeld.back()) && HeldMatch(before) == Match::Whole) {
            const char end = FHeld.back();
            FHeld.pop_back();
            Rewrite(out);
            out.push_back(end);
            return;
        }
        out.push_back(FHeld.front());
        FHeld.erase(0, 1);
    }
}

TCharsetRewriter::Match TCharsetRewriter::HeldMatch(std::string_view held) const {
    bool part = false;
    for (const Keyword& keyword : Keywords) {
        if (!StartsAlike(held, keyword.text))
            continue;
        if (held.size() <= keyword.text.size())
            return Match::Part;
        std::string_view label = held.substr(keyword.text.size());
        if (label.front() == '"' || label.front() == '\'')
            label.remove_prefix(1);
        else if (!keyword.unquoted)
            continue;
        if (label.empty())
            return Match::Part;
        for (const std::string_view known : FLabels) {
            if (label.size() == known.size() && StartsAlike(label, known))
                return Match::Whole;
            part = part || (label.size() < known.size() && StartsAlike(label, known));
        }
    }
    return part ? Match::Part : Match::None;
}

// Writes the held declaration with the target's label, and stops searching.
void TCharsetRewriter::Rewrite(std::string& out) {
    for (const Keyword& keyword : Keywords) {
        if (!StartsAlike(FHeld, keyword.text))
            continue;
        out.append(keyword.text);
        const char quote = FHeld[keyword.text.size()];
        if (quote == '"' || quote == '\'')
            out.push_back(quote);
        break;
    }
    out.append(FTarget);
    FHeld.clear();
    FSearching = false;
}
