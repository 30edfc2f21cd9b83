// The input check that follows a whole text: wrong text anywhere is found,
// and where it begins; right text is never refused, however long.
#include "IconvText.h"
#include "TWholeTextCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using enum ConversionDirection;

const std::string Simplified =
    "我们在这里讨论的是一个很重要的问题：如何把文件从一种编码转换成另一种编码，"
    "而不会丢失任何字符。这个程序可以帮助你完成这项工作，也可以处理网页。\n";
const std::string Traditional =
    "我們在這裡討論的是一個很重要的問題：如何把檔案從一種編碼轉換成另一種編碼，"
    "而不會遺失任何字元。這個程式可以幫助你完成這項工作，也可以處理網頁。\n";

// `count` lines of plain ASCII.
ByteString AsciiLines(int count) {
    ByteString text;
    for (int line = 1; line <= count; ++line)
        text += "Line " + std::to_string(line) + " of the English part, before any other.\n";
    return text;
}

// `text` again and again, with an ASCII line now and then, up to `size`
// bytes or a little more.
ByteString Repeated(const ByteString& text, std::size_t size) {
    ByteString result;
    for (int line = 0; result.size() < size; ++line)
        result += line % 4 == 3 ? ByteString("<p>" + std::to_string(line) + "</p>\r\n") : text;
    return result;
}

// Feeds the text in slices of `partSize` bytes, the last one shorter when the size does not divide
// evenly. The result of Finish is either no wrong stretch or the first one found.
std::optional<WrongStretch> Check(const ByteString& text, ConversionDirection direction,
                                  std::size_t partSize) {
    TWholeTextCheck check(direction);
    for (std::size_t at = 0; at < text.size(); at += partSize)
        check.Add(std::string_view(text).substr(at, partSize));
    return check.Finish();
}

struct Case {
    const char* name;
    ByteString text;
    ConversionDirection direction;
    std::optional<TextLooks> looks; // none: right input throughout
    // Zero by default, so where `within` is left at zero the check must name exactly `from`.
    std::uint64_t from = 0;         // where the wrong text begins
    std::uint64_t within = 0;       // how far after it the check may name
};

TEST(WholeTextCheck, WrongTextAnywhereAndWhereItBegins) {
    const ByteString gb = IconvText(Simplified, "GB2312");
    const ByteString big5 = IconvText(Traditional, "BIG5");
    const ByteString gbk = IconvText(Traditional, "GBK");
    const ByteString ascii = AsciiLines(2000);
    const ByteString longGb = Repeated(gb, 300'000);
    const ByteString longBig5 = Repeated(big5, 300'000);
    const ByteString zero(1, '\0');
    const ByteString mark = "\xEF\xBB\xBF";
    // Each wrong case puts the wrong text after a known prefix, and `from` is that prefix's
    // length. In the mixed-encoding cases, the check may name a point up to two samples past the
    // switch.
    const Case cases[] = {
        {"2,000 ASCII lines, then UTF-8", ascii + Repeated(Simplified, 20'000), GbToBig5,
         TextLooks::Utf8, ascii.size()},
        {"the same to GB", ascii + Repeated(Traditional, 20'000), Big5ToGb, TextLooks::Utf8,
         ascii.size()},
        {"ASCII, then Big5", ascii + longBig5, GbToBig5, TextLooks::Big5, ascii.size()},
        {"ASCII, then GB2312", ascii + longGb, Big5ToGb, TextLooks::Gb, ascii.size()},
        {"a byte order mark and ASCII", mark + ascii, GbToBig5, TextLooks::Utf8, 0},
        {"GB2312, then UTF-8", longGb + Repeated(Simplified, 300'000), GbToBig5, TextLooks::Utf8,
         longGb.size(), 2 * TInputCheck::SampleSize},
        {"Big5, then GB2312", longBig5 + longGb, Big5ToGb, TextLooks::Gb, longBig5.size(),
         2 * TInputCheck::SampleSize},
        {"a zero byte late", longGb + zero + longGb, GbToBig5, TextLooks::Binary, longGb.size()},
        {"GB2312 throughout", Repeated(gb, 1'000'000), GbToBig5, {}},
        {"GBK's traditional characters", Repeated(gbk, 1'000'000), GbToBig5, {}},
        {"Big5 throughout", Repeated(big5, 1'000'000), Big5ToGb, {}},
        {"ASCII throughout", ascii + ascii + ascii, Big5ToGb, {}},
        {"a little UTF-8 in ASCII", ascii + "caf\xC3\xA9\n" + ascii, GbToBig5, {}},
    };
    for (const Case& c : cases) {
        // The whole text at once is among the slice sizes, so the result must not depend on where
        // the calls to Add cut the text.
        for (const std::size_t partSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                           std::size_t{65536}, c.text.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", in parts of " + std::to_string(partSize));
            const std::optional<WrongStretch> wrong = Check(c.text, c.direction, partSize);
            // When presence disagrees, ASSERT ends the test before `*c.looks` is read below.
            ASSERT_EQ(wrong.has_value(), c.looks.has_value());
            if (!wrong)
                continue;
            EXPECT_EQ(wrong->looks, *c.looks);
            // The named start may not come before the wrong text, nor more than `within` bytes
            // after it.
            EXPECT_GE(wrong->from, c.from);
            EXPECT_LE(wrong->from, c.from + c.within);
        }
    }
}

} // namespace
