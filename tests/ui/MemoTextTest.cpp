#include "TMemoText.h"

#include "BIG2GB.h"
#include "GB2BIG.h"
#include "TPhraseConverter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const TGB2BIG& GbToBig5() {
    static const TGB2BIG converter;
    return converter;
}

const TBIG2GB& Big5ToGb() {
    static const TBIG2GB converter;
    return converter;
}

const TPhraseConverter& Phrases(ConversionDirection direction, Vocabulary vocabulary) {
    static const TPhraseConverter gbToBig5(Big5ToGb(), GbToBig5(), ConversionDirection::GbToBig5);
    static const TPhraseConverter big5ToGb(Big5ToGb(), GbToBig5(), ConversionDirection::Big5ToGb);
    static const TPhraseConverter localGbToBig5(Big5ToGb(), GbToBig5(),
                                                ConversionDirection::GbToBig5, Vocabulary::Local);
    static const TPhraseConverter localBig5ToGb(Big5ToGb(), GbToBig5(),
                                                ConversionDirection::Big5ToGb, Vocabulary::Local);
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    if (vocabulary == Vocabulary::Local)
        return toBig5 ? localGbToBig5 : localBig5ToGb;
    return toBig5 ? gbToBig5 : big5ToGb;
}

// How the window converts the memo by phrase, telling where the length
// changed.
TMemoText::LineConverter ByPhrase(ConversionDirection direction,
                                  Vocabulary vocabulary = Vocabulary::Standard) {
    return [direction, vocabulary](const ByteString& line) {
        std::size_t unmapped = 0;
        TMemoText::ConvertedLine converted;
        converted.bytes = Phrases(direction, vocabulary).Convert(line, unmapped, converted.resized);
        return converted;
    };
}

struct MemoCase {
    const char* text;
    const char* shown;
    const char* bytes; // none when a character stayed that the target cannot hold
};

void ExpectConverts(const MemoCase& c, CodePageId from, CodePageId to,
                    const TMemoText::LineConverter& convert) {
    TMemoText memo;
    const TMemoText::Conversion conversion = memo.Convert(c.text, from, to, convert);
    EXPECT_EQ(conversion.text, c.shown) << c.text;
    if (c.bytes == nullptr)
        EXPECT_FALSE(conversion.bytes) << c.text;
    else
        EXPECT_EQ(conversion.bytes.value_or("(none)"), c.bytes) << c.text;
}

} // namespace

TEST(MemoTextTest, LocalWordsOfAnotherLengthTakeTheirPlace) {
    ExpectConverts({"用户的字符串😀", "使用者的字串😀", nullptr}, CodePageId::Cp936,
                   CodePageId::Cp950, ByPhrase(ConversionDirection::GbToBig5, Vocabulary::Local));
    ExpectConverts({"連線到埠", "连接到端口", "\xC1\xAC\xBD\xD3\xB5\xBD\xB6\xCB\xBF\xDA"},
                   CodePageId::Cp950, CodePageId::Cp936,
                   ByPhrase(ConversionDirection::Big5ToGb, Vocabulary::Local));
    // A character between the word's characters: GB18030 holds it, and the
    // word is no more; Big5 does not, and the word stays as it was.
    ExpectConverts({"用😀户的软件", "用😀戶的軟體", nullptr}, CodePageId::Cp936, CodePageId::Cp950,
                   ByPhrase(ConversionDirection::GbToBig5, Vocabulary::Local));
    ExpectConverts({"使😀用者的軟體", "使😀用者的软件", nullptr}, CodePageId::Cp950,
                   CodePageId::Cp936, ByPhrase(ConversionDirection::Big5ToGb, Vocabulary::Local));
}

TEST(MemoTextTest, AConverterThatChangesTheLengthUntoldIsShownWhole) {
    const TMemoText::LineConverter untold = [](const ByteString& line) {
        return Phrases(ConversionDirection::GbToBig5, Vocabulary::Local).Convert(line);
    };
    ExpectConverts({"用户", "使用者", "\xA8\xCF\xA5\xCE\xAA\xCC"}, CodePageId::Cp936,
                   CodePageId::Cp950, untold);
}
