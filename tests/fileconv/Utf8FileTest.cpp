/*
 * Checks that converting UTF-8 files gives the same bytes whatever the read and write buffer
 * sizes, by comparing each file result with one TUnicodeConverter run over the whole text. It also
 * checks broken sequences. Without force, a broken sequence is refused as wrong input. With force,
 * it is replaced. A sequence cut by the end of the text is refused and leaves no destination.
 * Every conversion goes through ConvertText, which rewrites source.txt and removes dest.txt first,
 * so each result comes from that call alone.
 */
#include "EWrongInput.h"
#include "FileTestSupport.h"
#include "TUnicodeConverter.h"
#include "TUnicodeMap.h"

#include <random>

namespace {

// Simplified words, phrases among them, and characters of every length in
// UTF-8, with line ends of each kind.
const ByteString Pieces[] = {
    "头发",
    "发现",
    "干净",
    "干部",
    "体系结构",
    "这里",
    "几个",
    "的",
    "了",
    "中文",
    "\xF0\x9F\x98\x80",
    "\xF0\xA0\x80\x80",
    "한국",
    "é",
    "€",
    "abc ",
    "\r\n",
    "\r",
    "\n",
    "。",
};

// From zero to 120 pieces, each drawn evenly from Pieces, so a text may be empty.
ByteString Utf8Text(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> piece(0, std::size(Pieces) - 1);
    std::uniform_int_distribution<int> length(0, 120);
    ByteString text;
    for (int i = length(random); i > 0; --i)
        text += Pieces[piece(random)];
    return text;
}

} // namespace

class Utf8File : public FileConversionTest {
  protected:
    // dest.txt is removed first so that a file left by an earlier call is never read as this
    // call's output. When no destination is made, the marker text is returned instead, so a
    // missing file fails the comparison with the expected text.
    ByteString ConvertText(const ByteString& text, const ConversionOptions& options,
                           const BufferSizes& buffers) {
        WriteBytes(Path("source.txt"), text);
        std::filesystem::remove(Path("dest.txt"));
        ConvertFile(Path("source.txt"), Path("dest.txt"), options, Converters{FBig5ToGb, FGbToBig5},
                    Collect(), buffers);
        return std::filesystem::exists(Path("dest.txt")) ? ReadBytes(Path("dest.txt"))
                                                         : ByteString("(none)");
    }

    // The reference result: one converter over the whole text in one piece, with the same code
    // point setup as the file conversion; the count of unmapped characters is not checked.
    static ByteString Whole(const ByteString& text, const ConversionOptions& options) {
        const TUnicodeConverter converter(TUnicodeMap::Program(), CodePointSetup(options));
        std::size_t unmapped = 0;
        return converter.ConvertAll(text, unmapped);
    }
};

TEST_F(Utf8File, AnyBufferSizesConvertAsTheWholeText) {
    std::mt19937 random(32);
    for (int input = 0; input < 30; ++input) {
        const ByteString text = Utf8Text(random);
        // Every third input goes to Big5, the rest to UTF-8; line ends alternate between as-read
        // and CR LF.
        ConversionOptions options = Options(ConversionDirection::GbToBig5, false, true);
        options.from = TextEncoding::Utf8;
        options.to = input % 3 == 0 ? TextEncoding::Big5 : TextEncoding::Utf8;
        options.lineEnds = input % 2 == 0 ? LineEndStyle::AsRead : LineEndStyle::CrLf;
        options.force = true;
        // Computed once per input; each buffer pairing below must reproduce it byte for byte, down
        // to one-byte buffers and the defaults.
        const ByteString expected = Whole(text, options);
        for (const BufferSizes buffers : {BufferSizes{1, 1}, BufferSizes{3, 70}, BufferSizes{7, 5},
                                          BufferSizes{16, 200}, BufferSizes{}}) {
            SCOPED_TRACE("input " + std::to_string(input) + ", read buffer " +
                         std::to_string(buffers.read) + ", write buffer " +
                         std::to_string(buffers.write));
            ASSERT_EQ(ConvertText(text, options, buffers), expected);
        }
    }
}

TEST_F(Utf8File, BrokenSequencesAtBufferEndsAreRefusedOrReplaced) {
    std::mt19937 random(33);
    for (int input = 0; input < 30; ++input) {
        // 中 cut short, then the text goes on.
        const ByteString text = Utf8Text(random) + "\xE4\xB8" + "x" + Utf8Text(random);
        ConversionOptions options = Options(ConversionDirection::GbToBig5, false, true);
        options.from = TextEncoding::Utf8;
        options.to = TextEncoding::Utf8;
        // Refused before anything is written, as the start is looked at.
        EXPECT_THROW(ConvertText(text, options, {}), EWrongInput);
        // With force, the same input is converted instead of refused.
        options.force = true;
        const ByteString expected = Whole(text, options);
        // Makes sure the forced reference text really contains the replacement bytes, so the
        // comparisons below test a replaced sequence and not a text with nothing to replace.
        EXPECT_NE(expected.find("\xEF\xBF\xBD"), ByteString::npos);
        for (const BufferSizes buffers :
             {BufferSizes{1, 1}, BufferSizes{2, 3}, BufferSizes{4, 9}, BufferSizes{}}) {
            SCOPED_TRACE("input " + std::to_string(input) + ", read buffer " +
                         std::to_string(buffers.read));
            EXPECT_EQ(ConvertText(text, options, buffers), expected);
        }
    }
    // Cut short by the end of the text, which the look at the start cannot
    // tell from a sequence going on: the conversion stops there, the wrong
    // input from that byte on, and the destination is not made.
    ConversionOptions options = Options(ConversionDirection::GbToBig5, false, true);
    options.from = TextEncoding::Utf8;
    options.to = TextEncoding::Utf8;
    for (const BufferSizes buffers : {BufferSizes{1, 1}, BufferSizes{}}) {
        try {
            // "头发\n" is seven bytes (3 + 3 + 1), so the cut sequence starts at offset 7, the byte
            // the message names.
            ConvertText("头发\n\xE4\xB8", options, buffers);
            ADD_FAILURE() << "not refused";
        } catch (const EWrongInput& e) {
            EXPECT_EQ(e.Message(),
                      "looks like text in another encoding from byte 7, not UTF-8; not converted");
        }
        // dest.txt was removed by ConvertText before converting, so its absence shows that the
        // refused conversion made no file.
        EXPECT_FALSE(std::filesystem::exists(Path("dest.txt")));
    }
}
