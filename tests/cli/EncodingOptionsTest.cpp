/*
 * Runs the converter as its own process in a scratch folder and checks its exit status, standard
 * output and standard error for the encoding options: pairs it refuses, names it takes, phrase
 * modes, characters without a counterpart, GB18030 and HKSCS codes, broken UTF-8, charset
 * declarations, line ends and batch suffixes. The fixture's Run starts the program with the
 * scratch folder as its working directory, so relative names such as a.txt land there. Expected
 * bytes in another encoding are made with IconvText from the UTF-8 samples, so they follow iconv's
 * tables. UsageMessage and Message build the exact error text compared against.
 */
#include "FileBytes.h"
#include "IconvText.h"
#include "TConverterProcess.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The whole standard error of a usage error, with the --help hint; every usage case compares
// against it in full, so any change of wording here or in the program breaks them all.
ByteString UsageMessage(const ByteString& message) {
    return "quendrel-convert: " + message +
           "\nTry 'quendrel-convert --help' for more information.\n";
}

// A runtime message without the --help hint, as the refusals with status 1 and the lost-character
// warning print it.
ByteString Message(const ByteString& message) {
    return "quendrel-convert: " + message + "\n";
}

// Simplified and traditional text as OpenCC's s2tw and tw2s write them, and
// characters neither side converts: an emoji, Hangul, a hanzi of extension
// B, a letter with an accent.
const std::string Simplified = "这里的头发，发现了\r\n干净的干部\n";
// Traditional is what the program writes for Simplified by phrase, line ends kept as they are;
// tests that repeat Simplified expect Traditional repeated the same number of times.
const std::string Traditional = "這裡的頭髮，發現了\r\n乾淨的幹部\n";
const std::string Others = "\xF0\x9F\x98\x80 한국어 \xF0\xA0\x80\x80 café\n";

// A fresh TScratchFolder comes with each test, since gtest builds a new fixture object for every
// TEST_F.
class EncodingOptionsTest : public ::testing::Test {
  protected:
    ByteString Path(const ByteString& name) const { return FWork.Path(name); }

    // The folder's path for the empty name is the working directory, so names in arguments and the
    // output files resolve inside it.
    RunResult Run(const std::vector<ByteString>& arguments, const RunStreams& streams = {}) {
        return RunConverter(FWork.Path(""), arguments, streams);
    }

    void Write(const ByteString& name, const ByteString& content) {
        WriteBytes(Path(name), content);
    }

    ByteString Read(const ByteString& name) const { return ReadBytes(Path(name)); }

  private:
    TScratchFolder FWork;
};

TEST_F(EncodingOptionsTest, PairsThatMakeNoSenseAreUsageErrors) {
    struct Case {
        std::vector<ByteString> arguments;
        ByteString message;
    };
    // Each case pairs a direction with the other side's encoding, names an unknown or empty
    // encoding, leaves out --from's value, or gives --strict an encoding other than GB2312 or
    // Big5.
    const Case cases[] = {
        {{"--gb-to-big5", "--from", "big5"}, "--gb-to-big5 reads GB or UTF-8 text, not big5"},
        {{"--big5-to-gb", "--from=GBK"}, "--big5-to-gb reads Big5 or UTF-8 text, not GBK"},
        {{"--big5-to-gb", "--from=gb18030"}, "--big5-to-gb reads Big5 or UTF-8 text, not gb18030"},
        {{"--gb-to-big5", "--to", "gb18030"},
         "--gb-to-big5 writes Big5 or UTF-8 text, not gb18030"},
        {{"--gb-to-big5", "--to", "gb2312"}, "--gb-to-big5 writes Big5 or UTF-8 text, not gb2312"},
        {{"--big5-to-gb", "--to", "CP950"}, "--big5-to-gb writes GB or UTF-8 text, not CP950"},
        {{"--gb-to-big5", "--from", "latin1"},
         "unknown encoding 'latin1' for --from (utf-8, gbk, gb2312, gb18030, big5, cp950)"},
        {{"--gb-to-big5", "--to="},
         "unknown encoding '' for --to (utf-8, gbk, gb2312, gb18030, big5, cp950)"},
        {{"--gb-to-big5", "--from"}, "option '--from' requires an argument"},
        {{"--strict", "--gb-to-big5", "--to", "utf-8"},
         "--strict reads and writes GB2312 and Big5 alone, not utf-8"},
        {{"--big5-to-gb", "--strict", "--to", "gb18030"},
         "--strict reads and writes GB2312 and Big5 alone, not gb18030"},
    };
    // Standard input holds text, yet each case must exit with 2 and write nothing to standard
    // output, so the refusal comes before any conversion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult result = Run(c.arguments, RunStreams::Text(Simplified));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, UsageMessage(c.message));
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(EncodingOptionsTest, NamesInAnyCaseAndTheSidesOwnNames) {
    // Spelling and case of the name don't matter: "utf8" without the hyphen is taken too.
    for (const char* name : {"utf-8", "UTF-8", "utf8", "Utf8"}) {
        const RunResult result = Run({"--gb-to-big5", "--phrases", "--from", name, "--to", name},
                                     RunStreams::Text(Simplified));
        EXPECT_EQ(result.status, 0) << name;
        EXPECT_EQ(result.out, Traditional) << name;
    }
    // The side itself by any of its names is the default.
    const ByteString gbk = IconvText(Simplified, "GBK");
    const ByteString big5 = IconvText(Traditional, "CP950");
    // Any of these aliases must give the same bytes as the default; gb18030 is accepted here as
    // --from, while --big5-to-gb refuses it.
    for (const char* name : {"gbk", "GB2312", "cp936", "gb18030"})
        EXPECT_EQ(Run({"--gb-to-big5", "--phrases", "--from", name, "--to", "big5"},
                      RunStreams::Text(gbk))
                      .out,
                  big5)
            << name;
    for (const char* name : {"big5", "BIG5-HKSCS", "cp950"})
        EXPECT_EQ(Run({"--big5-to-gb", "--phrases", "--from", name, "--to", "gbk"},
                      RunStreams::Text(big5))
                      .out,
                  gbk)
            << name;
}

// By phrase by default, by the code tables alone with --no-phrases, and with
// the readers' words with --local-words, through UTF-8 as through GBK and
// Big5: as OpenCC's s2tw, tw2s, s2twp and tw2sp write them.
TEST_F(EncodingOptionsTest, PhrasesNoPhrasesAndLocalWordsThroughUtf8) {
    struct Case {
        std::vector<ByteString> arguments;
        std::string input;
        std::string output;
    };
    // --no-phrases converts character by character: 头发 becomes 頭發 instead of 頭髮. Without
    // --local-words the last case keeps 使用者 and converts only the characters.
    const Case cases[] = {
        {{"--gb-to-big5"}, "头发和软件\n", "頭髮和軟件\n"},
        {{"--gb-to-big5", "--no-phrases"}, "头发和软件\n", "頭發和軟件\n"},
        {{"--gb-to-big5", "--local-words"}, "头发和软件，二进制\n", "頭髮和軟體，二進位制\n"},
        {{"--big5-to-gb", "--local-words"},
         "使用者的主機板，串列埠和埠\n",
         "用户的主板，串口和端口\n"},
        {{"--big5-to-gb"}, "使用者的主機板\n", "使用者的主机板\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Three runs for each case: UTF-8 on both sides, the side's own encoding into UTF-8, and
        // UTF-8 into the other side's encoding.
        std::vector<ByteString> utf8 = c.arguments;
        utf8.insert(utf8.end(), {"--from", "utf-8", "--to", "utf-8"});
        const RunResult result = Run(utf8, RunStreams::Text(c.input));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.output);
        // From the side's own encoding into UTF-8, and from UTF-8 into the
        // other side's, alike.
        const bool toBig5 = c.arguments[0] == "--gb-to-big5";
        std::vector<ByteString> in = c.arguments;
        in.insert(in.end(), {"--to", "utf-8"});
        EXPECT_EQ(Run(in, RunStreams::Text(IconvText(c.input, toBig5 ? "GBK" : "CP950"))).out,
                  c.output);
        std::vector<ByteString> out = c.arguments;
        out.insert(out.end(), {"--from", "utf-8"});
        EXPECT_EQ(Run(out, RunStreams::Text(c.input)).out,
                  IconvText(c.output, toBig5 ? "CP950" : "GBK"));
    }
}

TEST_F(EncodingOptionsTest, CharactersNeitherSideConvertsPassIntoUtf8AndGb18030) {
    // With UTF-8 on both sides, characters neither side converts come out unchanged in either
    // direction.
    for (const char* direction : {"--gb-to-big5", "--big5-to-gb"}) {
        const RunResult utf8 = Run({direction, "--phrases", "--from", "utf-8", "--to", "utf-8"},
                                   RunStreams::Text(Others));
        EXPECT_EQ(utf8.status, 0);
        EXPECT_EQ(utf8.out, Others);
        EXPECT_EQ(utf8.err, "");
    }
    const RunResult gb18030 =
        Run({"--big5-to-gb", "--from", "utf-8", "--to", "gb18030"}, RunStreams::Text(Others));
    // GB18030 encodes every one of them, so the output is exactly iconv's GB18030 of the input.
    EXPECT_EQ(gb18030.out, IconvText(Others, "GB18030"));
    EXPECT_EQ(gb18030.err, "");
    // Big5 holds none of them: two spaces each, counted.
    const RunResult big5 =
        Run({"--gb-to-big5", "--from", "utf-8", "--to", "big5"}, RunStreams::Text(Others));
    // Worked count: the emoji, the three Hangul syllables, the extension B hanzi and é are six
    // characters, each written as two spaces; the single spaces between them and "caf" stay.
    EXPECT_EQ(big5.out, std::string("  ") + " " + "      " + " " + "  " + " " + "caf" + "  \n");
    EXPECT_EQ(big5.err,
              Message("standard input: 6 characters without counterpart became two spaces"));
}

// GB18030's two-byte codes that GBK lacks: the euro sign A2E3 and hanzi of
// extension A (FE5A 㖞, FE9F 䶮), whose traditional forms Big5 holds (喎, 龑).
TEST_F(EncodingOptionsTest, Gb18030TwoByteCodesBeyondGbkReachBig5) {
    const ByteString gb18030 = "\xA2\xE3 \xFE\x5A \xFE\x9F\n";
    // Four runs expecting the same bytes: a GBK --from also reads these GB18030 two-byte codes,
    // and phrase mode changes nothing for single characters.
    for (const char* phrases : {"--phrases", "--no-phrases"}) {
        for (const char* from : {"gbk", "gb18030"}) {
            SCOPED_TRACE(std::string(phrases) + " " + from);
            const RunResult big5 =
                Run({"--gb-to-big5", phrases, "--from", from}, RunStreams::Text(gb18030));
            EXPECT_EQ(big5.status, 0);
            EXPECT_EQ(big5.out, "\xA3\xE1 \xD8\x7B \xF5\xBF\n");
            EXPECT_EQ(big5.err, "");
            // The same characters as read on the way to UTF-8.
            const RunResult utf8 = Run({"--gb-to-big5", phrases, "--from", from, "--to", "utf-8"},
                                       RunStreams::Text(gb18030));
            EXPECT_EQ(utf8.out, "€ 喎 龑\n");
        }
    }
}

TEST_F(EncodingOptionsTest, HkscsTextToGb18030LosesNothing) {
    // Cantonese hanzi HKSCS adds, two beyond the Basic Multilingual Plane;
    // none has a simplified form of its own.
    const std::string hkscs = "嘅咗冇\xF0\xA1\x83\x81\xF0\xA8\x8B\xA2佢哋\n";
    // No --from is given, so the default reading of --big5-to-gb must take HKSCS codes.
    const RunResult result =
        Run({"--big5-to-gb", "--to", "gb18030"}, RunStreams::Text(IconvText(hkscs, "BIG5-HKSCS")));
    EXPECT_EQ(result.status, 0);
    // Equal to iconv's GB18030 of the same text, so no character was replaced or dropped.
    EXPECT_EQ(result.out, IconvText(hkscs, "GB18030"));
    EXPECT_EQ(result.err, "");
}

// HKSCS codes in Big5's vendor area whose characters lie beyond the Basic
// Multilingual Plane: 𠃌 (C87A), 𠂊 (C87C), 𧘇 (C8A4), not private-use ones.
TEST_F(EncodingOptionsTest, HkscsCodesInTheVendorAreaKeepTheirCharacters) {
    const ByteString hkscs = "\xC8\x7A \xC8\x7C \xC8\xA4\n";
    const RunResult utf8 = Run({"--big5-to-gb", "--to", "utf-8"}, RunStreams::Text(hkscs));
    EXPECT_EQ(utf8.status, 0);
    EXPECT_EQ(utf8.out, "\xF0\xA0\x83\x8C \xF0\xA0\x82\x8A \xF0\xA7\x98\x87\n");
    EXPECT_EQ(utf8.err, "");
    // The second run leaves out the first code and writes GB18030.
    const RunResult gb18030 =
        Run({"--big5-to-gb", "--to", "gb18030"}, RunStreams::Text("\xC8\x7C \xC8\xA4\n"));
    EXPECT_EQ(gb18030.out, "\x95\x32\x90\x34 \x97\x35\xFE\x31\n");
}

TEST_F(EncodingOptionsTest, BrokenUtf8BeyondTheCheckedStartIsRefusedUnlessForced) {
    // Past the first 64 KB that are looked at before anything is written.
    std::string text;
    // Simplified is repeated until there are at least 100,000 bytes, past the 64 KB checked first;
    // brokenAt is the byte offset the message must report.
    while (text.size() < 100'000)
        text += Simplified;
    const std::size_t brokenAt = text.size();
    text += "\xE5\xA4"
            "x" +
            Simplified;
    Write("a.txt", text);
    const RunResult refused =
        Run({"--gb-to-big5", "--from", "utf-8", "--to", "utf-8", "a.txt", "-o", "out.txt"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, Message("a.txt: looks like text in another encoding from byte " +
                                   std::to_string(brokenAt) +
                                   ", not UTF-8; not converted (--force converts it)"));
    // Though output had begun to be converted, the refusal leaves no out.txt behind.
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));
    // Forced, the broken sequence is one U+FFFD.
    const RunResult forced = Run({"--gb-to-big5", "--phrases", "--force", "--from", "utf-8", "--to",
                                  "utf-8", "a.txt", "-o", "out.txt"});
    EXPECT_EQ(forced.status, 0);
    std::string expected;
    // Traditional has the same byte length as Simplified, each hanzi and the full-width comma
    // being three bytes in UTF-8, so this loop repeats as often as the one that built the input.
    while (expected.size() < brokenAt)
        expected += Traditional;
    expected += "\xEF\xBF\xBD"
                "x" +
                Traditional;
    EXPECT_EQ(Read("out.txt"), expected);
    // At the start, it is told before anything is read further.
    const RunResult start = Run({"--gb-to-big5", "--from", "utf-8", "--to", "utf-8"},
                                RunStreams::Text(IconvText(Simplified, "GBK")));
    EXPECT_EQ(start.status, 1);
    EXPECT_EQ(start.err, Message("standard input: looks like text in another encoding, not "
                                 "UTF-8; not converted (--force converts it)"));
}

TEST_F(EncodingOptionsTest, CharsetDeclarationNamesTheOutputsEncoding) {
    struct Case {
        std::vector<ByteString> arguments;
        ByteString input;
        ByteString output;
    };
    // By phrase, the default: 头发 is 頭髮.
    const Case cases[] = {
        {{"--gb-to-big5", "--from", "utf-8", "--to", "utf-8"},
         "<meta charset=\"UTF-8\">\n头发\n",
         "<meta charset=\"utf-8\">\n頭髮\n"},
        {{"--gb-to-big5", "--from", "utf8"},
         "<meta charset=utf8>\n头发\n",
         "<meta charset=big5>\n" + IconvText("頭髮\n", "CP950")},
        {{"--gb-to-big5", "--to", "utf-8"},
         "<?xml encoding='gb2312'?>\n" + IconvText("头发\n", "GBK"),
         "<?xml encoding='utf-8'?>\n頭髮\n"},
        {{"--big5-to-gb", "--to", "gb18030"},
         "charset=big5\n" + IconvText("頭髮\n", "CP950"),
         "charset=gb18030\n" + IconvText("头发\n", "GB18030")},
        // A declaration of another encoding stays.
        {{"--gb-to-big5", "--from", "utf-8", "--to", "utf-8"},
         "charset=gb2312\n头发\n",
         "charset=gb2312\n頭髮\n"},
    };
    for (const Case& c : cases) {
        std::vector<ByteString> arguments = c.arguments;
        // --html-charset is appended to every case, so declarations are rewritten only when this
        // option is on.
        arguments.push_back("--html-charset");
        const RunResult result = Run(arguments, RunStreams::Text(c.input));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, c.output) << c.input;
    }
}

TEST_F(EncodingOptionsTest, LineEndsAsCrLfAndBatches) {
    // --crlf turns a lone \r, a lone \n and \r\n alike into \r\n, and ends the last line, which
    // had no line end, with one.
    const RunResult crlf =
        Run({"--gb-to-big5", "--phrases", "--crlf", "--from", "utf-8", "--to", "utf-8"},
            RunStreams::Text("头发\r发现\n干净\r\n干部"));
    EXPECT_EQ(crlf.out, "頭髮\r\n發現\r\n乾淨\r\n幹部\r\n");
    Write("a.txt", Simplified);
    Write("b.txt", Simplified);
    // With --suffix, each input gets a sibling output with the suffix before its extension: a.txt
    // gives a_tw.txt.
    EXPECT_EQ(Run({"--gb-to-big5", "--phrases", "--from", "utf-8", "--to", "utf-8", "--suffix",
                   "_tw", "a.txt", "b.txt"})
                  .status,
              0);
    EXPECT_EQ(Read("a_tw.txt"), Traditional);
    EXPECT_EQ(Read("b_tw.txt"), Traditional);
}

} // namespace
