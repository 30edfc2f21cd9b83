#pragma once

#include "ConversionDirection.h"
#include "TInputCheck.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Where a text turns into another kind than the conversion reads.
struct WrongStretch {
    TextLooks looks = TextLooks::Unclear;
    // The byte offset, from 0, where its signs begin.
    std::uint64_t from = 0;
};

// Follows a whole text as it is read, for wrong text that its start does not
// show: 2,000 lines of ASCII before UTF-8, or a Big5 file appended to a GB
// one. The text is judged in stretches of at least TInputCheck::SampleSize
// bytes, each as TInputCheck judges the start, so that no stretch of text
// that its start would let through is refused. A stretch ends at a byte
// below 0x30, which no character of UTF-8, GBK, GB18030 or Big5 spans.
class TWholeTextCheck {
  public:
    explicit TWholeTextCheck(ConversionDirection direction)
        : FDirection(direction), FStretch(direction) {}

    // Adds the text's next bytes; the parts may be cut anywhere. Once a
    // stretch is found wrong, the rest is not looked at.
    void Add(std::string_view bytes);

    // Once the whole text is added: the first stretch that is the wrong
    // input for the direction (TInputCheck::IsWrongInput), or nothing.
    std::optional<WrongStretch> Finish();

  private:
    void EndStretch();

    ConversionDirection FDirection;
    TInputCheck FStretch;
    std::uint64_t FStretchStart = 0;
    std::uint64_t FStretchSize = 0;
    std::optional<WrongStretch> FWrong;
};
