// What a text looks like, held against text whose kind is known: written
// here, encoded by iconv, and every file and line of the quality corpus
// (bench/quality/run.sh builds it; the corpus tests skip without it).
#include "FileBytes.h"
#include "IconvText.h"
#include "TInputCheck.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
