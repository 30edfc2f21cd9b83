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

// How the window converts the memo: by phrase, telling where the length
// changed, or by the code tables alone.
TMemoText::LineConverter ByPhrase(ConversionDirection direction,
                                  Vocabulary vocabulary = Vocabulary::Standard) {
    return [direction, vocabulary](const ByteString& line) {
        std::size_t unmapped = 0;
        TMemoText::ConvertedLine converted;
        converted.bytes = Phrases(direction, vocabulary).Convert(line, unmapped, converted.resized);
        return converted;
    };
}

TMemoText::LineConverter ByTables(ConversionDirection direction) {
    return [direction](const ByteString& line) -> TMemoText::ConvertedLine {
        if (direction == ConversionDirection::GbToBig5)
            return GbToBig5().Convert(line);
        return Big5ToGb().Convert(line);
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

TEST(MemoTextTest, TheEuroSignConvertsByPhraseAndStaysOtherwise) {
    // CP936's 0x80 and CP950's A3E1 by phrase; by the tables 0x80 passes, a
    // control character in CP950, and A3E1 has no counterpart: € stays.
    const MemoCase toBig5 = {"价格 €5", "價格 €5",
                             "\xBB\xF9\xAE\xE6 \xA3\xE1"
                             "5"};
    ExpectConverts(toBig5, CodePageId::Cp936, CodePageId::Cp950,
                   ByPhrase(ConversionDirection::GbToBig5));
    ExpectConverts(toBig5, CodePageId::Cp936, CodePageId::Cp950,
                   ByTables(ConversionDirection::GbToBig5));
    const MemoCase toGb = {"價格 €5", "价格 €5",
                           "\xBC\xDB\xB8\xF1 \x80"
                           "5"};
    ExpectConverts(toGb, CodePageId::Cp950, CodePageId::Cp936,
                   ByPhrase(ConversionDirection::Big5ToGb));
    ExpectConverts(toGb, CodePageId::Cp950, CodePageId::Cp936,
                   ByTables(ConversionDirection::Big5ToGb));
}

TEST(MemoTextTest, ACharacterWithoutAStandardCounterpartStaysAsItWas) {
    // ア has a code in CP950's vendor area only, which the C library reads
    // as a private-use character: it stays, and CP950 cannot hold it.
    ExpectConverts({"机ア", "機ア", nullptr}, CodePageId::Cp936, CodePageId::Cp950,
                   ByTables(ConversionDirection::GbToBig5));
    ExpectConverts({"机ア", "機ア", nullptr}, CodePageId::Cp936, CodePageId::Cp950,
                   ByPhrase(ConversionDirection::GbToBig5));
}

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
