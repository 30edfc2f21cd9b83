/*
 * Tests by-phrase GB2312-to-Big5 file conversion through ConvertFile. With the option off, output
 * matches the code table line by line, a phrase never joins characters across a line end, and the
 * result does not depend on the read and write buffer sizes. PhraseText builds random lines of
 * phrases, half phrases, stray bytes and line ends from a seeded generator, so every run sees the
 * same inputs. PhraseFile::ConvertText writes the text to a file, converts it and returns the
 * destination bytes. The expected bytes are built line by line from SplitIntoLines with the
 * reference converter or a TPhraseConverter.
 */
#include "FileTestSupport.h"
#include "TPhraseConverter.h"
#include "WholeLines.h"

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// GB2312 bytes of 头发 (頭髮 by phrase, 頭發 by the table alone), 以后, 干净,
// 几个 and 中华人民共和国, and their Big5 counterparts.
const ByteString GbHairs = "\xCD\xB7\xB7\xA2";
const ByteString Big5HairsByPhrase = "\xC0\x59\xBE\x76";
const ByteString Big5HairsByTable = "\xC0\x59\xB5\x6F";
const ByteString GbWords[] = {GbHairs, "\xD2\xD4\xBA\xF3", "\xB8\xC9\xBE\xBB", "\xBC\xB8\xB8\xF6",
                              "\xD6\xD0\xBB\xAA\xC8\xCB\xC3\xF1\xB9\xB2\xBA\xCD\xB9\xFA",
                              // 用户, 字符串 and 闪存: local words of another length.
                              "\xD3\xC3\xBB\xA7", "\xD7\xD6\xB7\xFB\xB4\xAE", "\xC9\xC1\xB4\xE6"};

// Lines of phrases, their halves, ASCII, stray bytes and every kind of line end.
ByteString PhraseText(std::mt19937& random) {
    // Single ASCII and high bytes, each kind of line end and a lower-case charset declaration,
    // mixed among the phrases.
    static const std::string_view others[] = {"a",  " ",  "\x80", "\xA1",           "\xFF",
                                              "\r", "\n", "\r\n", "charset=gb2312;"};
    auto below = [&](std::size_t n) {
        // Uniform over 0 to n - 1, so n must be at least 1; every call here passes a nonzero
        // count.
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    ByteString text;
    // From 0 to 119 pieces, so an input can be empty.
    const std::size_t pieces = below(120);
    for (std::size_t i = 0; i < pieces; ++i) {
        // About one piece in three is filler. Of the words, about one in six is cut to its first
        // two bytes, so a phrase's first character also appears alone.
        if (below(3) == 0) {
            text += others[below(std::size(others))];
            continue;
        }
        const ByteString& word = GbWords[below(std::size(GbWords))];
        text += below(6) == 0 ? word.substr(0, 2) : word;
    }
    return text;
}

} // namespace

class PhraseFile : public FileConversionTest {
  protected:
    ByteString ConvertText(const ByteString& text, bool byPhrase, const BufferSizes& buffers,
                           bool modifyCharset = false, LineEndStyle lineEnds = LineEndStyle::AsRead,
                           Vocabulary vocabulary = Vocabulary::Standard) {
        WriteBytes(Path("source.txt"), text);
        // The old destination is removed so that each call reads only what this conversion wrote.
        std::filesystem::remove(Path("dest.txt"));
        ConversionOptions options = Options(ConversionDirection::GbToBig5, modifyCharset, byPhrase);
        options.lineEnds = lineEnds;
        // Local words are switched on only for Vocabulary::Local, and the existing comments show
        // they take effect only by phrase.
        options.localWords = vocabulary == Vocabulary::Local;
        ConvertFile(Path("source.txt"), Path("dest.txt"), options, Converters{FBig5ToGb, FGbToBig5},
                    Collect(), buffers);
        return ReadBytes(Path("dest.txt"));
    }
};

TEST_F(PhraseFile, OnlyTheOptionConvertsByPhrase) {
    // The phrase appears both after an ASCII byte and right after a CRLF, and both occurrences
    // must change with the option.
    const ByteString text = "x" + GbHairs + "\r\n" + GbHairs;
    EXPECT_EQ(ConvertText(text, false, {}), "x" + Big5HairsByTable + "\r\n" + Big5HairsByTable);
    EXPECT_EQ(ConvertText(text, true, {}), "x" + Big5HairsByPhrase + "\r\n" + Big5HairsByPhrase);
    // Local words only by phrase: 用户 gives 用戶 by the table, 使用者 by phrase.
    const ByteString user = "\xD3\xC3\xBB\xA7\r\n";
    EXPECT_EQ(ConvertText(user, false, {}, false, LineEndStyle::AsRead, Vocabulary::Local),
              "\xA5\xCE\xA4\xE1\r\n");
    EXPECT_EQ(ConvertText(user, true, {}, false, LineEndStyle::AsRead, Vocabulary::Local),
              "\xA8\xCF\xA5\xCE\xAA\xCC\r\n");
    // Off, the output is the code table's, line by line.
    std::mt19937 random(15);
    for (int input = 0; input < 20; ++input) {
        const ByteString generated = PhraseText(random);
        const SplitText split = SplitIntoLines(generated);
        ByteString expected;
        // The expected output is each line through the reference converter, followed by the line
        // end it had.
        for (std::size_t i = 0; i < split.lines.size(); ++i)
            expected +=
                ConvertLine(ConversionDirection::GbToBig5, split.lines[i]) + split.lineEnds[i];
        ASSERT_EQ(ConvertText(generated, false, {}), expected) << "input " << input;
    }
}

TEST_F(PhraseFile, APhraseNeverSpansALineEnd) {
    // 头 CR LF 发, 头 CR 发 and 头 LF 发: none joins them.
    for (const ByteString lineEnd : {"\r\n", "\r", "\n"}) {
        // With the line kept as read, the second character stands alone after the break, so it
        // gets its table form.
        EXPECT_EQ(ConvertText("\xCD\xB7" + lineEnd + "\xB7\xA2", true, {}),
                  "\xC0\x59" + lineEnd + "\xB5\x6F");
        // CrLf turns every line end into CR LF, and the last line, which had none, gains one too.
        EXPECT_EQ(
            ConvertText("\xCD\xB7" + lineEnd + "\xB7\xA2", true, {}, false, LineEndStyle::CrLf),
            "\xC0\x59\r\n\xB5\x6F\r\n");
    }
}

TEST_F(PhraseFile, LinesInAnyPartsConvertAsWholeLines) {
    std::mt19937 random(1515);
    for (int input = 0; input < 80; ++input) {
        // Local words too, which take more or fewer bytes than their source.
        const Vocabulary vocabulary = input % 4 < 2 ? Vocabulary::Standard : Vocabulary::Local;
        TPhraseConverter phrases(FBig5ToGb, FGbToBig5, ConversionDirection::GbToBig5, vocabulary);
        const ByteString text = PhraseText(random);
        const bool modify = input % 3 == 0;
        const LineEndStyle style = input % 2 == 0 ? LineEndStyle::AsRead : LineEndStyle::CrLf;
        const SplitText split = SplitIntoLines(text);
        ByteString expected;
        // Only the first declaration is rewritten. Because the count is raised after each line's
        // check, searching stops after the line with index 20, so indexes 0 to 20 are searched.
        bool searching = modify;
        int searched = 0;
        for (std::size_t i = 0; i < split.lines.size(); ++i) {
            ByteString line = split.lines[i];
            // The declaration in the text is lower case, whole and ended by ";".
            if (const std::size_t found = line.find("charset=gb2312;");
                searching && found != ByteString::npos) {
                // The 14 bytes of "charset=gb2312" are replaced and the ";" stays, giving
                // "charset=big5;".
                line.replace(found, 14, "charset=big5");
                searching = false;
            }
            if (++searched > 20)
                searching = false;
            // The line is converted after the rewrite, so the declaration reaches the phrase
            // converter already changed.
            expected += phrases.Convert(line) +
                        (style == LineEndStyle::CrLf ? ByteString("\r\n") : split.lineEnds[i]);
        }
        // Buffer pairs from one byte up to the defaults. The one-byte pair splits every phrase and
        // line end across reads and writes.
        for (const BufferSizes buffers : {BufferSizes{1, 1}, BufferSizes{3, 70}, BufferSizes{7, 5},
                                          BufferSizes{16, 200}, BufferSizes{}}) {
            SCOPED_TRACE("input " + std::to_string(input) + ", read buffer " +
                         std::to_string(buffers.read) + ", write buffer " +
                         std::to_string(buffers.write));
            // Every buffer pair must give exactly the bytes of whole-line conversion; ASSERT stops
            // at the first input that differs.
            ASSERT_EQ(ConvertText(text, true, buffers, modify, style, vocabulary), expected);
        }
    }
}
