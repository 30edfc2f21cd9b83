// What a text looks like, held against text whose kind is known: written
// here, encoded by iconv, and every file and line of the quality corpus
// (bench/quality/run.sh builds it; the corpus tests skip without it).
#include "FileBytes.h"
#include "IconvText.h"
#include "TInputCheck.h"
#include "TScratchFolder.h"
#include "TTextReader.h"
#include "TWholeTextCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using enum ConversionDirection;

TextLooks LooksOf(std::string_view text) {
    TInputCheck check;
    check.Add(text);
    return check.Looks();
}

// The same text added in parts of `size` bytes.
TextLooks LooksInParts(std::string_view text, std::size_t size) {
    TInputCheck check;
    for (std::size_t at = 0; at < text.size(); at += size)
        check.Add(text.substr(at, size));
    return check.Looks();
}

// A paragraph of ordinary prose, and a line of few characters.
const std::string Prose =
    "我们在这里讨论的是一个很重要的问题：如何把文件从一种编码转换成另一种编码，"
    "而不会丢失任何字符。这个程序可以帮助你完成这项工作，也可以处理网页。\n";
const std::string TraditionalProse =
    "我們在這裡討論的是一個很重要的問題：如何把檔案從一種編碼轉換成另一種編碼，"
    "而不會遺失任何字元。這個程式可以幫助你完成這項工作，也可以處理網頁。\n";
const std::string ShortLine = "中文\n";

TEST(InputCheck, EachKindOfText) {
    struct Case {
        const char* name;
        ByteString text;
        TextLooks looks;
    };
    const ByteString gb = IconvText(Prose, "GB2312");
    const ByteString big5 = IconvText(TraditionalProse, "BIG5");
    const Case cases[] = {
        {"empty", "", TextLooks::Ascii},
        {"ASCII", "plain text\r\nand more\n", TextLooks::Ascii},
        {"UTF-8 prose", Prose, TextLooks::Utf8},
        {"UTF-8 after a long ASCII head", std::string(70000, 'a') + Prose, TextLooks::Utf8},
        {"GB2312 prose", gb, TextLooks::Gb},
        {"Big5 prose", big5, TextLooks::Big5},
        {"GB2312 and ASCII", "<p>" + gb + "</p><p>" + gb + "</p>", TextLooks::Gb},
        {"a zero byte", ByteString("ab\0cd", 5), TextLooks::Binary},
        // Too little to tell: converted as the user says.
        {"two UTF-8 characters", ShortLine, TextLooks::Unclear},
        {"two GB2312 characters", IconvText(ShortLine, "GB2312"), TextLooks::Unclear},
        {"two Big5 characters", IconvText(ShortLine, "BIG5"), TextLooks::Unclear},
        // Latin letters in UTF-8 read as GB2312 characters too.
        {"accented Latin", "café, résumé, naïve", TextLooks::Unclear},
        // Kana and box lines are GB2312's too.
        {"GB2312 with kana", gb + IconvText("ひらがな──カタカナ\n", "GB2312"), TextLooks::Gb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksOf(c.text), c.looks);
        for (const std::size_t size : {1, 2, 3, 7})
            EXPECT_EQ(LooksInParts(c.text, size), c.looks) << "in parts of " << size;
    }
}

TEST(InputCheck, GbkTextIsNeverTakenForBig5) {
    // GBK's traditional characters beyond GB2312, in a text of its own or
    // among simplified ones.
    const std::string traditional = "頭髮與鬍鬚，乾淨的臺灣。讓我們討論這個問題。\n";
    for (const std::string& text : {traditional + traditional, Prose + traditional}) {
        const TextLooks looks = LooksOf(IconvText(text, "GBK"));
        EXPECT_FALSE(TInputCheck::IsWrongInput(looks, GbToBig5)) << text;
    }
}

TEST(InputCheck, WrongInputForEachDirection) {
    struct Case {
        TextLooks looks;
        bool wrongForGbToBig5;
        bool wrongForBig5ToGb;
        const char* gbToBig5Text;
        const char* big5ToGbText;
    };
    const Case cases[] = {
        {TextLooks::Utf8, true, true, "looks like UTF-8 text, not GB2312",
         "looks like UTF-8 text, not Big5"},
        {TextLooks::Big5, true, false, "looks like Big5 text, not GB2312", nullptr},
        {TextLooks::Gb, false, true, nullptr, "looks like GB2312 text, not Big5"},
        {TextLooks::Unclear, false, false, nullptr, nullptr},
        {TextLooks::Ascii, false, false, nullptr, nullptr},
        {TextLooks::Binary, true, true, "looks like binary data, not GB2312",
         "looks like binary data, not Big5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.looks));
        EXPECT_EQ(TInputCheck::IsWrongInput(c.looks, GbToBig5), c.wrongForGbToBig5);
        EXPECT_EQ(TInputCheck::IsWrongInput(c.looks, Big5ToGb), c.wrongForBig5ToGb);
        if (c.gbToBig5Text) {
            EXPECT_EQ(TInputCheck::WrongInputText(c.looks, GbToBig5), c.gbToBig5Text);
        }
        if (c.big5ToGbText) {
            EXPECT_EQ(TInputCheck::WrongInputText(c.looks, Big5ToGb), c.big5ToGbText);
        }
    }
}

TEST(InputCheck, AByteOrderMarkAtTheStartIsUtf8) {
    const ByteString mark = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        ByteString text;
        TextLooks looks;
    };
    const Case cases[] = {
        {"the mark alone", mark, TextLooks::Utf8},
        {"the mark and ASCII", mark + "plain text\r\n", TextLooks::Utf8},
        {"the mark and a short line", mark + ShortLine, TextLooks::Utf8},
        {"the mark and prose", mark + Prose, TextLooks::Utf8},
        {"the mark and a zero byte", mark + ByteString("a\0b", 3), TextLooks::Binary},
        // Only at the start, whole.
        {"the mark after ASCII", "plain " + mark + "text", TextLooks::Unclear},
        {"two bytes of it", ByteString("\xEF\xBB") + "plain text", TextLooks::Unclear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LooksOf(c.text), c.looks);
        for (const std::size_t size : {1, 2, 3, 7})
            EXPECT_EQ(LooksInParts(c.text, size), c.looks) << "in parts of " << size;
    }
}

TEST(InputCheck, WhereTheSignsBegin) {
    struct Case {
        const char* name;
        ByteString text;
        std::uint64_t from;
    };
    const std::string ascii(100, 'a');
    const Case cases[] = {
        {"prose after ASCII", ascii + Prose, 100},
        {"a zero byte after prose", Prose + ascii + ByteString(1, '\0'), Prose.size() + 100},
        {"a long ASCII start", std::string(70000, 'x') + Prose, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t size : {std::size_t{1}, std::size_t{7}, c.text.size()}) {
            TInputCheck check;
            for (std::size_t at = 0; at < c.text.size(); at += size)
                check.Add(std::string_view(c.text).substr(at, size));
            EXPECT_EQ(check.SignsFrom(), c.from) << "in parts of " << size;
        }
    }
}

// Text of every kind of byte the check tells apart, in runs of random
// length: characters of each side, GBK's extensions, lone lead bytes, four-byte
// GB18030 characters, ASCII letters and line ends.
ByteString Mixture(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
        return static_cast<char>(std::uniform_int_distribution<int>(low, high)(random));
    };
    ByteString text;
    while (text.size() < size) {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        const int run = std::uniform_int_distribution<int>(1, 40)(random);
        for (int i = 0; i < run; ++i) {
            switch (kind) {
            case 0:
            case 1:
                text += pick(0xB0, 0xF7), text += pick(0xA1, 0xFE); // GB2312
                break;
            case 2:
                text += pick(0xA4, 0xF9), text += pick(0x40, 0x7E); // Big5, low trail
                break;
            case 3:
                text += pick(0x81, 0xFE), text += pick(0x40, 0xFF); // GBK and more
                break;
            case 4:
                text += pick(0x81, 0xFE), text += pick(0x30, 0x39); // GB18030
                text += pick(0x81, 0xFE), text += pick(0x30, 0x39);
                break;
            case 5:
                text += pick(0x80, 0xFF); // anything beyond ASCII
                break;
            case 6:
                text += pick(0x20, 0x7E);
                break;
            case 7:
                text += pick(0, 2) == 0 ? "\r\n" : "\n";
                break;
            default:
                text += pick(0x40, 0x7F); // letters, also after a lead byte
                break;
            }
        }
    }
    return text;
}

// The check counts the same whether its text comes a block of 64 bytes at a
// time or a byte at a time: any count that differed would change the verdict
// of some of the many prefixes.
TEST(InputCheck, BlocksCountAsSingleBytesDo) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const ByteString text = Mixture(seed, 3000);
        for (std::size_t length = 0; length <= text.size(); length += 13) {
            const std::string_view prefix = std::string_view(text).substr(0, length);
            TInputCheck whole;
            whole.Add(prefix);
            TInputCheck bytes;
            for (std::size_t at = 0; at < prefix.size(); ++at)
                bytes.Add(prefix.substr(at, 1));
            ASSERT_EQ(whole.Looks(), bytes.Looks()) << "seed " << seed << ", length " << length;
            ASSERT_EQ(whole.SignsFrom(), bytes.SignsFrom()) << "seed " << seed;
        }
    }
}

// Text of one side, with ASCII lines among it, of about `size` bytes.
ByteString Repeated(const ByteString& text, std::size_t size) {
    ByteString result;
    for (int line = 0; result.size() < size; ++line)
        result +=
            line % 3 == 0 ? ByteString("line " + std::to_string(line) + ", plain ASCII\n") : text;
    return result;
}

// The check for one direction passes over what clearly is its right input:
// it names a kind that is wrong for the direction exactly where the full
// check does, on real text, and never where the full check does not, on
// any.
TEST(InputCheck, TheCheckForOneDirectionRefusesWhatTheFullOneRefuses) {
    const ByteString gb = IconvText(Prose, "GB2312");
    const ByteString big5 = IconvText(TraditionalProse, "BIG5");
    const ByteString gbkTraditional = IconvText(TraditionalProse, "GBK");
    const std::vector<ByteString> texts = {
        Repeated(gb, 200'000),
        Repeated(big5, 200'000),
        Repeated(gbkTraditional, 200'000),
        Repeated(gb + big5, 200'000),
        Repeated(Prose, 200'000),
        std::string(100'000, 'a') + Repeated(big5, 100'000),
        Repeated(gb, 100'000) + Repeated(big5, 100'000),
        Repeated(big5, 100'000) + Repeated(gb, 100'000),
    };
    for (const ConversionDirection direction : {GbToBig5, Big5ToGb}) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            TInputCheck full;
            full.Add(texts[i]);
            TInputCheck quick(direction);
            quick.Add(texts[i]);
            EXPECT_EQ(TInputCheck::IsWrongInput(quick.Looks(), direction),
                      TInputCheck::IsWrongInput(full.Looks(), direction))
                << "text " << i << ", direction " << static_cast<int>(direction);
        }
        for (unsigned seed = 1; seed <= 40; ++seed) {
            const ByteString text = Mixture(seed, 20'000);
            TInputCheck full;
            full.Add(text);
            TInputCheck quick(direction);
            quick.Add(text);
            if (TInputCheck::IsWrongInput(quick.Looks(), direction)) {
                EXPECT_TRUE(TInputCheck::IsWrongInput(full.Looks(), direction)) << "seed " << seed;
            }
        }
    }
}

std::filesystem::path CorpusFolder() {
    const char* given = std::getenv("QUENDREL_QUALITY_CORPUS");
    return given != nullptr ? std::filesystem::path(given)
                            : std::filesystem::path(QUENDREL_SOURCE_DIR) / "bench/quality/corpus";
}

std::vector<ByteString> LinesOf(const ByteString& text) {
    std::vector<ByteString> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == ByteString::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Every file of one side of the corpus, in the encoding of `direction`'s
// source (.in), and as UTF-8 (.txt).
void CheckCorpusSide(const char* side, ConversionDirection direction, TextLooks kind) {
    const std::filesystem::path folder = CorpusFolder() / side;
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no quality corpus in " << folder << " (bench/quality/run.sh builds it)";
    const ConversionDirection other = direction == GbToBig5 ? Big5ToGb : GbToBig5;
    std::size_t files = 0;
    std::size_t lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (entry.path().extension() == ".txt") {
            const ByteString text = ReadBytes(entry.path());
            EXPECT_EQ(LooksOf(text), TextLooks::Utf8) << name;
            EXPECT_EQ(LooksOf(text.substr(0, TInputCheck::SampleSize)), TextLooks::Utf8) << name;
            continue;
        }
        if (entry.path().extension() != ".in")
            continue;
        ++files;
        const ByteString text = ReadBytes(entry.path());
        // The whole file and its start are what they are: right for their
        // direction, refused for the other.
        for (const ByteString& sample : {text, text.substr(0, TInputCheck::SampleSize)}) {
            EXPECT_EQ(LooksOf(sample), kind) << name;
            EXPECT_TRUE(TInputCheck::IsWrongInput(LooksOf(sample), other)) << name;
        }
        // Followed whole, in the reader's parts, no stretch of it is refused,
        // and the other direction refuses it from its start.
        for (const ConversionDirection to : {direction, other}) {
            TWholeTextCheck whole(to);
            for (std::size_t at = 0; at < text.size(); at += TTextReader::DefaultBufferSize)
                whole.Add(std::string_view(text).substr(at, TTextReader::DefaultBufferSize));
            const std::optional<WrongStretch> wrong = whole.Finish();
            EXPECT_EQ(wrong.has_value(), to == other) << name;
            if (wrong) {
                EXPECT_EQ(wrong->looks, kind) << name;
                EXPECT_LT(wrong->from, 1000U) << name;
            }
        }
        // No line of it, nor any run of ten lines, is ever refused.
        const std::vector<ByteString> all = LinesOf(text);
        for (std::size_t i = 0; i < all.size(); ++i) {
            ++lines;
            ASSERT_FALSE(TInputCheck::IsWrongInput(LooksOf(all[i]), direction))
                << name << " line " << i + 1 << ": " << all[i];
            if (i % 10 == 0) {
                ByteString run;
                for (std::size_t j = i; j < std::min(all.size(), i + 10); ++j)
                    run += all[j] + "\n";
                ASSERT_FALSE(TInputCheck::IsWrongInput(LooksOf(run), direction))
                    << name << " lines from " << i + 1;
            }
        }
    }
    EXPECT_GT(files, 0U);
    std::cout << side << ": " << files << " files, " << lines << " lines\n";
}

TEST(InputCheckCorpus, GbTextIsNeverRefusedForGbToBig5) {
    CheckCorpusSide("gb-to-big5", GbToBig5, TextLooks::Gb);
}

TEST(InputCheckCorpus, Big5TextIsNeverRefusedForBig5ToGb) {
    CheckCorpusSide("big5-to-gb", Big5ToGb, TextLooks::Big5);
}

} // namespace
