#include "TInputCheck.h"

namespace {

// Fewer characters than these give no verdict: a short text is converted as
// the user says.
constexpr std::size_t MinPairs = 16;
constexpr std::size_t MinUtf8Sequences = 3;
// This many UTF-8 sequences and no broken one: UTF-8, whatever else the
// bytes could be read as.
constexpr std::size_t SureUtf8Sequences = 8;
// Enough characters for the verdict to stand.
constexpr std::size_t SettledPairs = 4096;

bool Between(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// At least `percent` of `total`.
bool AtLeast(std::size_t count, std::size_t percent, std::size_t total) {
    return count * 100 >= percent * total;
}

bool AtMost(std::size_t count, std::size_t percent, std::size_t total) {
    return count * 100 <= percent * total;
}

} // namespace

ByteString TInputCheck::SourceEncoding(ConversionDirection direction) {
    return direction == ConversionDirection::GbToBig5 ? "GB2312" : "Big5";
}

ByteString TInputCheck::KindName(TextLooks looks) {
    switch (looks) {
    case TextLooks::Utf8:
        return "UTF-8 text";
    case TextLooks::Gb:
        return "GB2312 text";
    case TextLooks::Big5:
        return "Big5 text";
    case TextLooks::Binary:
        return "binary data";
    case TextLooks::NotUtf8:
        return "text in another encoding";
    case TextLooks::Ascii:
    case TextLooks::Unclear:
        break;
    }
    return "text";
}

void TInputCheck::Add(std::string_view bytes) {
    FBytes += bytes.size();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        FZeroByte |= byte == 0;
        FNonAscii |= byte >= 0x80;
        if (!FUtf8Broken)
            AddUtf8(byte);
        if (FLeadWaiting) {
            FLeadWaiting = false;
            if (byte >= 0x40) {
                AddPair(FLead, byte);
                continue;
            }
        }
        if (byte >= 0x81) {
            FLeadWaiting = true;
            FLead = byte;
        }
    }
}

void TInputCheck::AddUtf8(unsigned char byte) {
    if (FUtf8Expected > 0) {
        if (!Between(byte, FUtf8Low, FUtf8High)) {
            FUtf8Broken = true;
            return;
        }
        FUtf8Low = 0x80;
        FUtf8High = 0xBF;
        if (--FUtf8Expected == 0)
            ++FUtf8Sequences;
        return;
    }
    if (byte < 0x80)
        return;
    // The lead byte says how many follow, and the range of the next one
    // (no overlong forms, no surrogates, nothing beyond U+10FFFF).
    if (Between(byte, 0xC2, 0xDF)) {
        FUtf8Expected = 1;
    } else if (Between(byte, 0xE0, 0xEF)) {
        FUtf8Expected = 2;
        FUtf8Low = byte == 0xE0 ? 0xA0 : 0x80;
        FUtf8High = byte == 0xED ? 0x9F : 0xBF;
    } else if (Between(byte, 0xF0, 0xF4)) {
        FUtf8Expected = 3;
        FUtf8Low = byte == 0xF0 ? 0x90 : 0x80;
        FUtf8High = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
        FUtf8Broken = true;
    }
}

void TInputCheck::AddPair(unsigned char lead, unsigned char trail) {
    ++FPairs;
    FMiddleLeads += Between(lead, 0xA4, 0xAF);
    FLowTrails += Between(trail, 0x40, 0x7E);
    FHighTrails += Between(trail, 0x80, 0xA0);
    FGbCommon +=
        (Between(lead, 0xA1, 0xA9) || Between(lead, 0xB0, 0xF7)) && Between(trail, 0xA1, 0xFE);
    FBig5Common +=
        Between(lead, 0xA1, 0xF9) && (Between(trail, 0x40, 0x7E) || Between(trail, 0xA1, 0xFE));
}

bool TInputCheck::ValidUtf8() const {
    // A sequence cut by the end of what was added may go on in what follows.
    return !FUtf8Broken;
}

// Whether `count` of the pairs being characters of an encoding makes the
// text readable in it.
bool TInputCheck::Plausible(std::size_t count) const {
    return AtLeast(count, 75, FPairs);
}

bool TInputCheck::Settled() const {
    return FZeroByte || FPairs >= SettledPairs;
}

TextLooks TInputCheck::Looks() const {
    if (FZeroByte)
        return TextLooks::Binary;
    if (!FNonAscii)
        return TextLooks::Ascii;
    if (ValidUtf8()) {
        if (FUtf8Sequences >= SureUtf8Sequences)
            return TextLooks::Utf8;
        if (FUtf8Sequences >= MinUtf8Sequences && !Plausible(FGbCommon) && !Plausible(FBig5Common))
            return TextLooks::Utf8;
    }
    if (FPairs < MinPairs)
        return TextLooks::Unclear;
    if (AtLeast(FLowTrails, 15, FPairs) && AtLeast(FMiddleLeads, 15, FPairs) &&
        AtMost(FHighTrails, 1, FPairs) && AtLeast(FBig5Common, 90, FPairs))
        return TextLooks::Big5;
    if (AtMost(FLowTrails, 2, FPairs) && AtMost(FMiddleLeads, 20, FPairs) &&
        AtLeast(FGbCommon, 90, FPairs))
        return TextLooks::Gb;
    return TextLooks::Unclear;
}

TextLooks TInputCheck::LooksFor(TextEncoding encoding) const {
    if (encoding != TextEncoding::Utf8 || FZeroByte)
        return Looks();
    if (ValidUtf8())
        return FNonAscii ? TextLooks::Utf8 : TextLooks::Ascii;
    const TextLooks looks = Looks();
    return looks == TextLooks::Gb || looks == TextLooks::Big5 ? looks : TextLooks::NotUtf8;
}

ByteString TInputCheck::SourceEncoding(ConversionDirection direction, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Gb18030:
        return "GB18030";
    case TextEncoding::Gbk:
    case TextEncoding::Big5:
        break;
    }
    return SourceEncoding(direction);
}

bool TInputCheck::IsWrongInput(TextLooks looks, ConversionDirection direction,
                               TextEncoding encoding) {
    if (encoding != TextEncoding::Utf8)
        return IsWrongInput(looks, direction);
    return looks != TextLooks::Utf8 && looks != TextLooks::Ascii && looks != TextLooks::Unclear;
}

bool TInputCheck::IsWrongInput(TextLooks looks, ConversionDirection direction) {
    switch (looks) {
    case TextLooks::Utf8:
    case TextLooks::Binary:
    case TextLooks::NotUtf8:
        return true;
    case TextLooks::Big5:
        return direction == ConversionDirection::GbToBig5;
    case TextLooks::Gb:
        return direction == ConversionDirection::Big5ToGb;
    case TextLooks::Unclear:
    case TextLooks::Ascii:
        break;
    }
    return false;
}

ByteString TInputCheck::WrongInputText(TextLooks looks, ConversionDirection direction) {
    return ByteString("looks like ") + KindName(looks) + ", not " + SourceEncoding(direction);
}
