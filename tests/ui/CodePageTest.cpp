/*
 * Checks TCodePage converting UTF-8 text to and from named code pages: counting and marking
 * characters a page cannot hold, decoding invalid bytes to U+FFFD, and raising Exception for an
 * unknown name.
 */
#include "TCodePage.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase {
    const char* codePage;
    const char* text;
    const char* bytes;
    std::size_t replaced;
    const char* first; // the first character it cannot hold
};

// Each character a page cannot hold becomes a single "?" whatever its UTF-8 length, and `first` is
// the earliest of them.
const EncodeCase Encodings[] = {
    {"CP936", "机器", "\xBB\xFA\xC6\xF7", 0, ""},
    {"CP950", "機器", "\xBE\xF7\xBE\xB9", 0, ""},
    {"CP936", "abc\n", "abc\n", 0, ""},
    {"CP936", "a😀b", "a?b", 1, "😀"},
    {"CP950", "😀😀", "??", 2, "😀"},
    {"CP950", "这😀", "??", 2, "这"},
    {"UTF-8", "机", "机", 0, ""},
    {"CP936", "", "", 0, ""},
};

TEST(CodePageTest, EncodesAndReplacesWhatItCannotHold) {
    for (const EncodeCase& c : Encodings) {
        TCodePage codePage(c.codePage);
        const TCodePage::Encoded encoded = codePage.Encode(c.text);
        EXPECT_EQ(encoded.bytes, c.bytes) << c.codePage << " " << c.text;
        EXPECT_EQ(encoded.replaced, c.replaced) << c.codePage << " " << c.text;
        EXPECT_EQ(encoded.firstReplaced, c.first) << c.codePage << " " << c.text;
    }
}

TEST(CodePageTest, DecodesAndMarksBytesWithoutACharacter) {
    TCodePage big5("CP950");
    EXPECT_EQ(big5.Decode("\xBE\xF7\xBE\xB9"), "機器");
    EXPECT_EQ(big5.Decode("a\xFF"
                          "b"),
              "a\uFFFD"
              "b");
    // The invalid lead alone becomes U+FFFD, and the following 0x40 is kept as "@".
    EXPECT_EQ(big5.Decode("\x81\x40"), "\uFFFD@"); // 0x81 leads no Big5 character
    EXPECT_EQ(big5.Decode("a\xBE"), "a\uFFFD");    // a lead byte at the end
}

// 10000 two-byte characters must give exactly 20000 bytes and decode back whole, so long input is
// neither truncated nor split.
TEST(CodePageTest, LongTextGoesThroughWhole) {
    TCodePage gb("CP936");
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "机";
    const TCodePage::Encoded encoded = gb.Encode(text);
    EXPECT_EQ(encoded.bytes.size(), 20000u);
    EXPECT_EQ(gb.Decode(encoded.bytes), text);
}

TEST(CodePageTest, UnknownCodePageRaises) {
    EXPECT_THROW(TCodePage("NO-SUCH-CODE-PAGE"), Exception);
}

} // namespace
