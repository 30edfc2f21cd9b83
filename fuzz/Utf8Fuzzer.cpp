// Conversion through code points on any bytes, every pair of encodings:
// the text in pieces of random sizes gives what it gives whole, with the
// same count of characters that became two spaces; UTF-8 output is always
// valid UTF-8; read as UTF-8, the text is refused exactly when it is not
// valid UTF-8, and forced it converts as the valid text would.

#include "ByteString.h"
#include "TUnicodeConverter.h"
#include "TUnicodeMap.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Valid UTF-8 by the Unicode standard's table of well-formed sequences,
// written out here rather than taken from the converter.
bool ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const auto in = [&](std::size_t k, unsigned low, unsigned high) {
        return k < text.size() && at(k) >= low && at(k) <= high;
    };
    while (i < text.size()) {
        const unsigned b = at(i);
        if (b < 0x80) {
            i += 1;
        } else if (b >= 0xC2 && b <= 0xDF && in(i + 1, 0x80, 0xBF)) {
            i += 2;
        } else if (b == 0xE0 && in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) && in(i + 1, 0x80, 0xBF) &&
                   in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (b == 0xED && in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF)) {
            i += 3;
        } else if (b == 0xF0 && in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else if (b >= 0xF1 && b <= 0xF3 && in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else if (b == 0xF4 && in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) &&
                   in(i + 3, 0x80, 0xBF)) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

constexpr TextEncoding Inputs[] = {TextEncoding::Utf8, TextEncoding::Gbk, TextEncoding::Big5};
constexpr TextEncoding Outputs[] = {TextEncoding::Utf8, TextEncoding::Gb18030, TextEncoding::Gbk,
                                    TextEncoding::Big5};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    TUnicodeConverter::Setup setup;
    setup.direction =
        input.ConsumeBool() ? ConversionDirection::GbToBig5 : ConversionDirection::Big5ToGb;
    setup.from = Inputs[input.ConsumeIntegralInRange<std::size_t>(0, 2)];
    setup.to = Outputs[input.ConsumeIntegralInRange<std::size_t>(0, 3)];
    setup.byPhrase = input.ConsumeBool();
    setup.vocabulary = input.ConsumeBool() ? Vocabulary::Local : Vocabulary::Standard;
    setup.lineEnds = input.ConsumeBool() ? LineEndStyle::CrLf : LineEndStyle::AsRead;
    setup.force = true;
    const std::string text =
        input.ConsumeBytesAsString(input.ConsumeIntegralInRange<std::size_t>(0, 4096));

    const TUnicodeMap& map = TUnicodeMap::Program();
    const TUnicodeConverter converter(map, setup);
    std::size_t wholeUnmapped = 0;
    const ByteString whole = converter.ConvertAll(text, wholeUnmapped);

    std::string pieces;
    std::size_t piecesUnmapped = 0;
    UnicodeCarry carry;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t length = input.remaining_bytes() == 0
                                       ? rest.size()
                                       : input.ConsumeIntegralInRange<std::size_t>(0, 40);
        const std::string_view piece = rest.substr(0, length);
        rest.remove_prefix(piece.size());
        converter.Convert(piece, pieces, carry, piecesUnmapped);
    }
    converter.Finish(pieces, carry, piecesUnmapped);
    if (pieces != whole || piecesUnmapped != wholeUnmapped)
        Fail("the text in pieces converted otherwise than whole");
    if (setup.to == TextEncoding::Utf8 && !ValidUtf8(whole))
        Fail("UTF-8 output that is not valid UTF-8");

    if (setup.from == TextEncoding::Utf8) {
        TUnicodeConverter::Setup strict = setup;
        strict.force = false;
        bool refused = false;
        ByteString unforced;
        try {
            std::size_t unmapped = 0;
            unforced = TUnicodeConverter(map, strict).ConvertAll(text, unmapped);
        } catch (const EInvalidUtf8&) {
            refused = true;
        }
        if (refused == ValidUtf8(text))
            Fail("refused valid UTF-8, or took broken UTF-8");
        if (!refused && unforced != whole)
            Fail("valid UTF-8 converted otherwise when forced");
    }
    return 0;
}
