/*
 * End-to-end tests of the command-line converter. Most tests run the program through RunConverter
 * in a fresh scratch folder with chosen arguments and streams. They then check its exit status,
 * standard output, standard error and the files left behind. Short text is checked against fixed
 * samples, and long random text against the whole-file reference model (ConvertWholeFile,
 * UnmappedInWholeFile). Messages are compared byte for byte through UsageMessage and Message,
 * which add the program's prefix and, for usage errors, the line pointing to --help.
 */
#include "ConversionDirection.h"
#include "FileBytes.h"
#include "IconvText.h"
#include "SameBytes.h"
#include "TConverterProcess.h"
#include "TFileHandle.h"
#include "TScratchFolder.h"
#include "Version.h"
#include "WholeLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr ConversionDirection GbToBig5 = ConversionDirection::GbToBig5;
constexpr ConversionDirection Big5ToGb = ConversionDirection::Big5ToGb;

// Any direction other than GbToBig5 gives the Big5-to-GB option.
const char* DirectionOption(ConversionDirection direction) {
    return direction == GbToBig5 ? "--gb-to-big5" : "--big5-to-gb";
}

// The form of every usage error: the prefix, the message, then a second line naming --help. The
// tests expect exit status 2 with it.
ByteString UsageMessage(const ByteString& message) {
    return "quendrel-convert: " + message +
           "\nTry 'quendrel-convert --help' for more information.\n";
}

// Every other message has the same prefix and fits on one line.
ByteString Message(const ByteString& message) {
    return "quendrel-convert: " + message + "\n";
}

// A few lines of each encoding with every kind of line end and a declaration,
// all of it with counterparts: 中文 简体 in GB2312, 中文 繁體 in Big5.
const ByteString GbText = "<meta charset=GB2312>\r\n\xD6\xD0\xCE\xC4 text 123\r\n"
                          "\xBC\xF2\xCC\xE5\rLF\nonly\r\n\r\nend";
const ByteString Big5Text = "<meta charset=Big5>\r\n\xA4\xA4\xA4\xE5 text 123\r\n"
                            "\xC1\x63\xC5\xE9\rLF\nonly\r\n\r\nend";

const ByteString& SampleText(ConversionDirection direction) {
    return direction == GbToBig5 ? GbText : Big5Text;
}

// The samples converted, as iconv's GB2312 and BIG5 spell 中文 簡體 and 中文
// 繁体: every line end as it was read, the declaration rewritten on request.
ByteString SampleOutput(ConversionDirection direction, bool rewritten) {
    // With rewritten set, the declaration becomes the target side's lower-case charset name. The
    // \r\n, lone \r and \n line ends stay as they are in the sample.
    if (direction == GbToBig5)
        return ByteString(rewritten ? "<meta charset=big5>" : "<meta charset=GB2312>") +
               "\r\n\xA4\xA4\xA4\xE5 text 123\r\n\xC2\xB2\xC5\xE9\rLF\nonly\r\n\r\nend";
    return ByteString(rewritten ? "<meta charset=gb2312>" : "<meta charset=Big5>") +
           "\r\n\xD6\xD0\xCE\xC4 text 123\r\n\xB7\xB1\xCC\xE5\rLF\nonly\r\n\r\nend";
}

// Several reader buffers of text in the direction's codes, with lead bytes,
// line ends and declarations falling anywhere.
ByteString LongText(ConversionDirection direction) {
    // A fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 random(6);
    // Each two-byte character pairs a lead byte from the direction's own range with a trail byte
    // from 0xA1 to 0xFE. Some pairs have no counterpart, which is why UnmappedNote is needed.
    const int leadFirst = direction == GbToBig5 ? 0xB0 : 0xA4;
    const int leadLast = direction == GbToBig5 ? 0xD7 : 0xC6;
    std::uniform_int_distribution<int> kind(0, 99), lead(leadFirst, leadLast), trail(0xA1, 0xFE),
        ascii(0x20, 0x7E);
    const ByteString declaration = direction == GbToBig5 ? "charset=gb2312" : "charset=big5";
    ByteString text;
    // The loop stops at the first size of 300,000 bytes or more, so the last addition may
    // overshoot by up to a declaration's length.
    while (text.size() < 300'000) {
        const int k = kind(random);
        // Of every 100 draws, 70 give a two-byte character, 20 an ASCII character, 7 a line end
        // and 3 a declaration. Among the line-end draws (k from 90 to 96), k % 3 picks \r\n for
        // 90, 93 and 96, a lone \r for 91 and 94, and \n for 92 and 95.
        if (k < 70) {
            text += static_cast<char>(lead(random));
            text += static_cast<char>(trail(random));
        } else if (k < 90) {
            text += static_cast<char>(ascii(random));
        } else if (k < 97) {
            text += k % 3 == 0 ? "\r\n" : k % 3 == 1 ? "\r" : "\n";
        } else {
            text += declaration;
        }
    }
    return text;
}

// What the program says of standard input's characters without counterpart:
// the random long texts hold some, as the reference converter counts them.
ByteString UnmappedNote(const ByteString& text, ConversionDirection direction, bool htmlCharset) {
    // The count comes from the reference over the whole input. Zero gives no note at all, and
    // exactly one gives the singular "character".
    const std::size_t count = UnmappedInWholeFile(text, direction, htmlCharset);
    if (count == 0)
        return "";
    return Message("standard input: " + std::to_string(count) +
                   (count == 1 ? " character" : " characters") +
                   " without counterpart became two spaces");
}

// Runs the program in a fresh folder. The samples' output is written above;
// for long random text, the whole-line model over the reference converter
// tells what the program must write.
class CommandLineTest : public ::testing::Test {
  protected:
    // Every name is taken inside the scratch folder, and Path("") is the folder itself.
    ByteString Path(const ByteString& name) const { return FWork.Path(name); }

    // The scratch folder is passed first, and relative names in the tests' arguments are read
    // against it, as the helpers' names are.
    RunResult Run(const std::vector<ByteString>& arguments, const RunStreams& streams = {}) {
        return RunConverter(FWork.Path(""), arguments, streams);
    }

    void Write(const ByteString& name, const ByteString& content) {
        // Parent folders are made first, so names such as "tree/late.txt" can be written directly.
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
        WriteBytes(Path(name), content);
    }

    ByteString Read(const ByteString& name) const { return ReadBytes(Path(name)); }

    // What the work folder holds, by name.
    std::vector<ByteString> Names() const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            names.push_back(entry.path().filename().string());
        // Sorted so that comparisons with an expected list do not depend on the order the
        // directory lists its entries in.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    // gtest makes a new fixture for each TEST_F, so each test gets its own empty folder.
    TScratchFolder FWork;
};

TEST_F(CommandLineTest, UsageErrors) {
    struct Case {
        std::vector<ByteString> arguments;
        ByteString message;
    };
    // Each case is a refused command line paired with its exact usage message. Every case must
    // exit 2 and print nothing on standard output.
    const Case cases[] = {
        {{}, "choose a direction: --gb-to-big5 or --big5-to-gb"},
        {{"a.txt"}, "choose a direction: --gb-to-big5 or --big5-to-gb"},
        {{"--gb-to-big5", "--big5-to-gb"}, "--gb-to-big5 and --big5-to-gb cannot be combined"},
        {{"--gb-to-big5", "--bogus"}, "unrecognized option '--bogus'"},
        {{"--gb-to-big5", "-x"}, "unrecognized option '-x'"},
        {{"--gb-to-big5=yes"}, "option '--gb-to-big5' doesn't allow an argument"},
        {{"--gb-to-big5", "-o"}, "option '-o' requires an argument"},
        {{"--gb-to-big5", "a.txt", "--suffix"}, "option '--suffix' requires an argument"},
        {{"--gb-to-big5", "a.txt", "b.txt"}, "several files need --suffix or --output-dir"},
        {{"--gb-to-big5", "--suffix=_x", "--output-dir=out", "a.txt"},
         "--suffix and --output-dir cannot be combined"},
        {{"--gb-to-big5", "-o", "out.txt", "--suffix", "_x", "a.txt"},
         "-o cannot be combined with --suffix or --output-dir"},
        {{"--gb-to-big5", "--suffix", "_x"},
         "--suffix and --output-dir need file names, not standard input"},
        {{"--gb-to-big5", "--output-dir", "out", "a.txt", "-"},
         "--suffix and --output-dir need file names, not standard input"},
        {{"--gb-to-big5", "--output-dir", "", "a.txt"}, "Please choose a destination folder."},
        {{"--gb-to-big5", "--suffix", "a/b", "a.txt"}, "The suffix should not contain \"/\"."},
        {{"--big5-to-gb", "--suffix=/", "a.txt", "b.txt"}, "The suffix should not contain \"/\"."},
        {{"--gb-to-big5", "-hx"}, "option '-h' doesn't allow an argument"},
        {{"--gb-to-big5", "-r", "folder"}, "--recursive needs --suffix or --output-dir"},
        {{"--gb-to-big5", "--suffix=_x", "--include=*.txt", "folder"},
         "--include needs --recursive"},
        {{"--gb-to-big5", "--suffix=_x", "-rx", "folder"}, "option '-r' doesn't allow an argument"},
    };
    // a.txt exists, so cases naming it fail on their arguments and not on a missing file.
    Write("a.txt", GbText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult result = Run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, UsageMessage(c.message));
        EXPECT_EQ(result.out, "");
    }
    // Nothing was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")), {}), 1);
}

TEST_F(CommandLineTest, HelpAndVersion) {
    // --help wins even after arguments that would otherwise be a usage error, such as two files
    // without --suffix.
    for (const std::vector<ByteString>& arguments :
         {std::vector<ByteString>{"--help"},
          {"-h"},
          {"--gb-to-big5", "a.txt", "b.txt", "--help"}}) {
        const RunResult help = Run(arguments);
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with(
            "Usage: quendrel-convert (--gb-to-big5 | --big5-to-gb) [--html-charset]"))
            << help.out;
        EXPECT_EQ(help.err, "");
    }
    // Both spellings print the version line on standard output with status 0 and nothing on
    // standard error.
    for (const char* option : {"--version", "-V"}) {
        const RunResult version = Run({option});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "quendrel-convert (Quendrel) 1.0.0\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST_F(CommandLineTest, WrongInputIsRefusedUnlessForced) {
    const ByteString prose = "我們在這裡討論的是一個很重要的問題：如何把檔案從一種編碼轉換成另一種"
                             "編碼，而不會遺失任何字元。這個程式可以幫助你完成這項工作。\n";
    const ByteString simplified =
        "我们在这里讨论的是一个很重要的问题：如何把文件从一种编码转换成另一"
        "种编码，而不会丢失任何字符。这个程序可以帮助你完成这项工作。\n";
    struct Case {
        const char* name;
        ByteString text;
        const char* direction;
        ByteString says;
        // The way out the message names.
        ByteString hint;
    };
    // Each case gives text of the wrong kind for the direction, and the message names what the
    // text looks like. UTF-8 input is offered --from utf-8 as well as --force; text of the other
    // Chinese encoding is offered only --force.
    const Case cases[] = {
        {"UTF-8 to GB to Big5", prose, "--gb-to-big5", "looks like UTF-8 text, not GB2312",
         "--from utf-8 reads it as UTF-8, --force converts it as GB2312"},
        {"UTF-8 to Big5 to GB", prose, "--big5-to-gb", "looks like UTF-8 text, not Big5",
         "--from utf-8 reads it as UTF-8, --force converts it as Big5"},
        {"Big5 to GB to Big5", IconvText(prose, "BIG5"), "--gb-to-big5",
         "looks like Big5 text, not GB2312", "--force converts it"},
        {"GB2312 to Big5 to GB", IconvText(simplified, "GB2312"), "--big5-to-gb",
         "looks like GB2312 text, not Big5", "--force converts it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("a.txt", c.text);
        // b.txt holds right text for the direction, so the batch has one file it does convert.
        Write("b.txt", ByteString(c.direction) == "--gb-to-big5" ? GbText : Big5Text);
        // out is removed each round, so the existence checks below see only this case's output.
        std::filesystem::remove_all(Path("out"));
        // Refused with nothing written; the batch goes on with b.txt.
        const RunResult batch = Run({c.direction, "--output-dir", "out", "a.txt", "b.txt"});
        // One left-out file makes the batch exit 1 even though b.txt converted.
        EXPECT_EQ(batch.status, 1);
        // Left out with one line, and counted at the batch's end.
        EXPECT_EQ(batch.err, Message("a.txt: " + c.says + "; not converted (" + c.hint + ")") +
                                 Message("1 converted, 1 left out, 0 failed"));
        EXPECT_FALSE(std::filesystem::exists(Path("out/a.txt")));
        EXPECT_TRUE(std::filesystem::exists(Path("out/b.txt")));
        // One file, and a pipe.
        const RunResult single = Run({c.direction, "a.txt", "-o", "single.txt"});
        EXPECT_EQ(single.status, 1);
        EXPECT_FALSE(std::filesystem::exists(Path("single.txt")));
        // The second argument sends the text as standard input through a pipe, as throughPipe does
        // in StandardInputToStandardOutput. Nothing reaches standard output.
        const RunResult piped = Run({c.direction}, RunStreams::Text(c.text, true));
        EXPECT_EQ(piped.status, 1);
        EXPECT_EQ(piped.out, "");
        EXPECT_EQ(piped.err,
                  Message("standard input: " + c.says + "; not converted (" + c.hint + ")"));
        // --force converts it as any text.
        const RunResult forced = Run({c.direction, "--force", "a.txt", "-o", "forced.txt"});
        // --force turns the refusal into status 0 and a written file.
        EXPECT_EQ(forced.status, 0);
        EXPECT_TRUE(std::filesystem::exists(Path("forced.txt")));
    }
    // Right text of either side is converted.
    Write("gb.txt", IconvText(simplified, "GB2312"));
    Write("big5.txt", IconvText(prose, "BIG5"));
    EXPECT_EQ(Run({"--gb-to-big5", "gb.txt"}).status, 0);
    EXPECT_EQ(Run({"--big5-to-gb", "big5.txt"}).status, 0);
}

// Wrong text after the first 64 KB: not put in place in a file, told at the
// end into a pipe or terminal, left out of a batch; --force converts it.
TEST_F(CommandLineTest, WrongInputFurtherOnIsFound) {
    ByteString text;
    // The lines run from 47 to 50 bytes, 98,893 bytes in all, well past the first 64 KB. So the
    // start holds only ASCII, and from is the offset of the first UTF-8 byte, which the message
    // quotes.
    for (int line = 1; line <= 2000; ++line)
        text += "Line " + std::to_string(line) + " of the English part, nothing but ASCII.\n";
    const std::size_t from = text.size();
    for (int line = 0; line < 300; ++line)
        text += "我们在这里讨论的是一个很重要的问题：如何把文件转换成另一种编码。\n";
    Write("late.txt", text);
    const ByteString says =
        "late.txt: looks like UTF-8 text from byte " + std::to_string(from) + ", not GB2312";

    // With -o naming a file, nothing is written at all.
    const RunResult file = Run({"--gb-to-big5", "late.txt", "-o", "out.txt"});
    EXPECT_EQ(file.status, 1);
    EXPECT_EQ(file.err, Message(says + "; not converted (--force converts it)"));
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));

    // An existing destination keeps its old content when the conversion is refused.
    Write("old.txt", "the old text\n");
    EXPECT_EQ(Run({"--gb-to-big5", "late.txt", "-o", "old.txt"}).status, 1);
    EXPECT_EQ(Read("old.txt"), "the old text\n");

    RunStreams piped;
    piped.outputPipe = RunStreams::OutputPipe::Read;
    // --no-phrases makes the output comparable with ConvertWholeFile.
    const RunResult pipe = Run({"--gb-to-big5", "--no-phrases", "late.txt"}, piped);
    EXPECT_EQ(pipe.status, 1);
    // Output already sent into a pipe is kept. The run still exits 1, and the message says where
    // the garbled part starts.
    EXPECT_EQ(pipe.err, Message(says + "; the output from there on is garbled"));
    EXPECT_TRUE(SameBytes(pipe.out, ConvertWholeFile(text, GbToBig5, false)));

    // Standard input from a pipe into a file behaves like a file source: nothing is written.
    const RunResult fromPipe = Run({"--gb-to-big5", "-o", "out.txt"}, RunStreams::Text(text, true));
    EXPECT_EQ(fromPipe.status, 1);
    EXPECT_FALSE(std::filesystem::exists(Path("out.txt")));

    Write("tree/late.txt", text);
    Write("tree/right.txt", GbText);
    // In a recursive batch, the message gives the path under the named folder, and the other file
    // still converts.
    const RunResult batch = Run({"--gb-to-big5", "-r", "--output-dir", "tree-big5", "tree"});
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.err, Message("tree/" + says + "; not converted (--force converts it)") +
                             Message("1 converted, 1 left out, 0 failed"));
    EXPECT_FALSE(std::filesystem::exists(Path("tree-big5/late.txt")));
    EXPECT_TRUE(std::filesystem::exists(Path("tree-big5/right.txt")));

    const RunResult forced =
        Run({"--gb-to-big5", "--no-phrases", "--force", "late.txt", "-o", "out.txt"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_TRUE(SameBytes(Read("out.txt"), ConvertWholeFile(text, GbToBig5, false)));
}

TEST_F(CommandLineTest, LineEndsAsReadOrAsCrLf) {
    // 中文 in GB2312 and in Big5, with every kind of line end.
    struct Case {
        const char* name;
        ByteString text;
        ByteString asRead;
        ByteString asCrLf;
    };
    // By default each line end is kept as read. With --crlf, each \n, \r\n and lone \r becomes
    // \r\n, and a last line without an end gains one. So "a\nb\r\n\rc" gives four \r\n, and empty
    // input stays empty.
    const Case cases[] = {
        {"LF", "\xD6\xD0\n\xCE\xC4\n", "\xA4\xA4\n\xA4\xE5\n", "\xA4\xA4\r\n\xA4\xE5\r\n"},
        {"CR LF, no last", "\xD6\xD0\r\n\xCE\xC4", "\xA4\xA4\r\n\xA4\xE5",
         "\xA4\xA4\r\n\xA4\xE5\r\n"},
        {"CR", "a\rb\r", "a\rb\r", "a\r\nb\r\n"},
        {"mixed", "a\nb\r\n\rc", "a\nb\r\n\rc", "a\r\nb\r\n\r\nc\r\n"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("in.txt", c.text);
        const RunResult asRead = Run({"--gb-to-big5", "in.txt"});
        EXPECT_EQ(asRead.status, 0);
        EXPECT_EQ(asRead.out, c.asRead);
        const RunResult asCrLf = Run({"--gb-to-big5", "--crlf", "in.txt", "-o", "out.txt"});
        EXPECT_EQ(asCrLf.status, 0);
        EXPECT_EQ(Read("out.txt"), c.asCrLf);
        // With --phrases and --crlf, from standard input, the line ends come out the same as by
        // the code tables.
        const RunResult phrases =
            Run({"--gb-to-big5", "--crlf", "--phrases"}, RunStreams::Text(c.text));
        EXPECT_EQ(phrases.out, c.asCrLf);
    }
}

TEST_F(CommandLineTest, StandardInputToStandardOutput) {
    struct Case {
        const char* name;
        ConversionDirection direction;
        ByteString text;
        bool throughPipe;
        bool htmlCharset;
        ByteString expected;
    };
    const ByteString longGb = LongText(GbToBig5);
    const ByteString longBig5 = LongText(Big5ToGb);
    const Case cases[] = {
        {"GB sample", GbToBig5, GbText, false, false, SampleOutput(GbToBig5, false)},
        {"Big5 sample", Big5ToGb, Big5Text, false, false, SampleOutput(Big5ToGb, false)},
        {"GB sample, rewritten", GbToBig5, GbText, false, true, SampleOutput(GbToBig5, true)},
        {"Big5 sample, rewritten", Big5ToGb, Big5Text, true, true, SampleOutput(Big5ToGb, true)},
        {"long GB text through a pipe", GbToBig5, longGb, true, true,
         ConvertWholeFile(longGb, GbToBig5, true)},
        {"long Big5 text", Big5ToGb, longBig5, false, false,
         ConvertWholeFile(longBig5, Big5ToGb, false)},
        {"empty", GbToBig5, "", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice: once with standard input implied, once with it named as "-".
        for (const bool dash : {false, true}) {
            // The code tables' output, which the reference gives.
            std::vector<ByteString> arguments{DirectionOption(c.direction), "--no-phrases"};
            if (c.htmlCharset)
                arguments.push_back("--html-charset");
            if (dash)
                arguments.push_back("-");
            const RunResult result = Run(arguments, RunStreams::Text(c.text, c.throughPipe));
            EXPECT_EQ(result.status, 0);
            // The long random texts hold characters without counterpart, so standard error must
            // carry exactly the reference's count. The samples hold none and expect an empty
            // standard error.
            EXPECT_EQ(result.err, UnmappedNote(c.text, c.direction, c.htmlCharset));
            EXPECT_TRUE(SameBytes(result.out, c.expected));
        }
    }
}

TEST_F(CommandLineTest, OutputOptionAndFileArgument) {
    Write("in.txt", GbText);
    const ByteString expected = SampleOutput(GbToBig5, false);

    RunResult result = Run({"--gb-to-big5", "in.txt", "-o", "out1.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Read("out1.txt"), expected);

    // --output=name is the long form of -o.
    result = Run({"--gb-to-big5", "--output=out2.txt"}, RunStreams::Text(GbText));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(Read("out2.txt"), expected);

    // With no -o and with -o -, the output goes to standard output, and no file named "-" is made.
    for (const std::vector<ByteString>& arguments :
         {std::vector<ByteString>{"--gb-to-big5", "in.txt"},
          {"--gb-to-big5", "-o", "-", "in.txt"}}) {
        result = Run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
    EXPECT_FALSE(Exists(Path("-")));
}

TEST_F(CommandLineTest, CharactersWithoutCounterpartAreCountedPerFile) {
    // GBK 丂, then a lead byte that ends the file; 〖 has no Big5 counterpart.
    Write("gbk.txt", "a\x81\x40 b\r\n\xB0");
    Write("symbol.txt", "\xA1\xBC");
    Write("clean.txt", GbText);
    // Each file that holds characters without counterpart gets its own note, in argument order.
    // clean.txt gets none, and the batch still exits 0 because a note is no failure.
    const RunResult result =
        Run({"--gb-to-big5", "--output-dir", "out", "gbk.txt", "clean.txt", "symbol.txt"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err,
              Message("gbk.txt: 2 characters without counterpart became two spaces") +
                  Message("symbol.txt: 1 character without counterpart became two spaces"));
    // The GBK character and the lone lead byte at the end each became two spaces. That gives "a",
    // two spaces, the space already there, then "b", the line end and two more spaces.
    EXPECT_EQ(Read("out/gbk.txt"), "a   b\r\n  ");

    const RunResult piped = Run({"--gb-to-big5"}, RunStreams::Text("\x81\x40"));
    EXPECT_EQ(piped.err,
              Message("standard input: 1 character without counterpart became two spaces"));
}

// GBK 體, CP950 恒 and GB18030 한 (83 36 84 33): kept, or today's output with --strict.
TEST_F(CommandLineTest, StrictGivesTheGb2312AndBig5OnlyOutput) {
    const struct {
        const char* direction;
        ByteString source;
        ByteString full;
        ByteString strict;
    } cases[] = {
        {"--gb-to-big5", "\xF3\x77", "\xC5\xE9", "  "},
        {"--big5-to-gb", "\xF9\xDA", "\xBA\xE3", "  "},
        {"--gb-to-big5", "\x83\x36\x84\x33", "  ", "\x83\x36\x84\x33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run({c.direction}, RunStreams::Text(c.source)).out, c.full) << c.source;
        EXPECT_EQ(Run({c.direction, "--strict"}, RunStreams::Text(c.source)).out, c.strict)
            << c.source;
    }
}

TEST_F(CommandLineTest, SameFolderBatchNamesAsTheWindow) {
    struct Case {
        std::vector<ByteString> options;
        ConversionDirection direction;
        std::vector<ByteString> destinations;
    };
    const std::vector<ByteString> sources{"a.htm", "texts/readme", "texts/my.txtfile.txt"};
    // A suffix that is empty or only spaces gives the source side's default, _gb from GB and _big5
    // from Big5. The suffix goes before the last extension only, so my.txtfile.txt keeps its .txt,
    // and a name without an extension simply gains the suffix.
    const Case cases[] = {
        {{"--suffix", ""}, GbToBig5, {"a_gb.htm", "texts/readme_gb", "texts/my.txtfile_gb.txt"}},
        {{"--suffix=   "},
         Big5ToGb,
         {"a_big5.htm", "texts/readme_big5", "texts/my.txtfile_big5.txt"}},
        {{"--suffix", "-tw"}, GbToBig5, {"a-tw.htm", "texts/readme-tw", "texts/my.txtfile-tw.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destinations.front());
        for (const ByteString& source : sources)
            Write(source, SampleText(c.direction));
        std::vector<ByteString> arguments{DirectionOption(c.direction)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.insert(arguments.end(), sources.begin(), sources.end());

        const RunResult result = Run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        const ByteString expected = SampleOutput(c.direction, false);
        for (const ByteString& dest : c.destinations) {
            ASSERT_TRUE(Exists(Path(dest))) << dest;
            EXPECT_EQ(Read(dest), expected) << dest;
        }
    }
}

TEST_F(CommandLineTest, OtherFolderBatchNamesAsTheWindow) {
    Write("texts/a.htm", Big5Text);
    Write("more/b.txt", Big5Text);
    const ByteString expected = SampleOutput(Big5ToGb, false);
    // An absolute folder and a relative one both work. The relative one is taken from the working
    // folder, where the test reads it back.
    for (const ByteString& folder : {Path("out"), ByteString("relative")}) {
        SCOPED_TRACE(folder);
        const RunResult result =
            Run({"--big5-to-gb", "--output-dir", folder, "texts/a.htm", "more/b.txt"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        const ByteString inWork = folder.starts_with("/") ? folder : Path(folder);
        // Files from different source folders land side by side under their own base names.
        EXPECT_EQ(ReadBytes(inWork + "/a.htm"), expected);
        EXPECT_EQ(ReadBytes(inWork + "/b.txt"), expected);
    }
}

TEST_F(CommandLineTest, OtherFolderChecks) {
    struct Case {
        ByteString folder;
        ByteString message;
    };
    // "./texts" is the first file's folder spelled another way and is still refused. A folder
    // whose parent is missing is not created. Either way the batch stops with status 1 and just
    // that message, and no file is converted.
    const Case cases[] = {
        {"./texts", "The destination folder should not be the source folder."},
        {"missing/out", "Cannot create missing/out/"},
    };
    Write("texts/a.txt", GbText);
    Write("other/b.txt", GbText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const RunResult result =
            Run({"--gb-to-big5", "--output-dir", c.folder, "texts/a.txt", "other/b.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, Message(c.message));
    }
    EXPECT_FALSE(Exists(Path("missing")));
    EXPECT_FALSE(Exists(Path("texts/b.txt")));
    EXPECT_EQ(Read("texts/a.txt"), GbText);
}

TEST_F(CommandLineTest, MissingFileIsToldAndTheBatchGoesOn) {
    Write("a.txt", GbText);
    Write("c.txt", GbText);
    // The empty suffix gives the default _gb names. b.txt's failure is told and counted, and c.txt
    // still converts after it.
    const RunResult result = Run({"--gb-to-big5", "--suffix", "", "a.txt", "b.txt", "c.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(
        result.err,
        Message("b.txt: File not found: cannot open for reading (No such file or directory)") +
            Message("2 converted, 0 left out, 1 failed"));
    EXPECT_EQ(Read("a_gb.txt"), SampleOutput(GbToBig5, false));
    EXPECT_FALSE(Exists(Path("b_gb.txt")));
    EXPECT_EQ(Read("c_gb.txt"), SampleOutput(GbToBig5, false));
}

TEST_F(CommandLineTest, FailureInsideAFileGoesOnWithTheNext) {
    // Longer than the write buffer: the write fails inside the loop, not on closing.
    Write("a.txt", LongText(GbToBig5));
    Write("b.txt", GbText);
    std::filesystem::create_directory(Path("out"));
    // Every write to it fails with a full disk.
    std::filesystem::create_symlink("/dev/full", Path("out/a.txt"));
    const RunResult result = Run({"--gb-to-big5", "--output-dir", "out", "a.txt", "b.txt"});
    EXPECT_EQ(result.status, 1);
    // The message names the destination, since it is the write that failed.
    EXPECT_EQ(result.err, Message("out/a.txt: Disk full: cannot write (No space left on device)") +
                              Message("1 converted, 0 left out, 1 failed"));
    EXPECT_EQ(Read("out/b.txt"), SampleOutput(GbToBig5, false));
}

TEST_F(CommandLineTest, ConversionOntoItsOwnSourceFailsSafely) {
    struct Case {
        const char* name;
        std::vector<ByteString> arguments;
        RunStreams streams;
        const char* message;
    };
    // Each case reaches the source as the destination by another route. Every case must exit 1 and
    // leave a.txt byte for byte as written.
    const Case cases[] = {
        {"-o names the source",
         {"--gb-to-big5", "a.txt", "-o", "./a.txt"},
         {},
         "./a.txt: I/O error 32: the source and the destination are the same file"},
        // The folder is the source's: refused before any file is opened.
        {"output folder of the source",
         {"--gb-to-big5", "--output-dir", ".", "a.txt"},
         {},
         "The destination folder should not be the source folder."},
        {"output folder through a link",
         {"--gb-to-big5", "--output-dir", "here", "a.txt"},
         {},
         "The destination folder should not be the source folder."},
        {"standard input is the output",
         {"--gb-to-big5", "-o", "a.txt"},
         RunStreams::FromFile(Path("a.txt")),
         "a.txt: I/O error 32: the source and the destination are the same file"},
        {"standard output appends to the source",
         {"--gb-to-big5", "a.txt"},
         RunStreams::AppendingTo(Path("a.txt")),
         "standard output: I/O error 32: the source and the destination are the same file"},
        {"-o names standard output, which appends to the source",
         {"--gb-to-big5", "a.txt", "-o", "/dev/stdout"},
         RunStreams::AppendingTo(Path("a.txt")),
         "/dev/stdout: I/O error 32: the source and the destination are the same file"},
    };
    // here is a link to the scratch folder itself, so --output-dir here names the source folder by
    // another path.
    std::filesystem::create_directory_symlink(".", Path("here"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a.txt is rewritten each round, so damage from one case cannot show up as a failure of
        // the next.
        Write("a.txt", GbText);
        const RunResult result = Run(c.arguments, c.streams);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, Message(c.message));
        EXPECT_EQ(Read("a.txt"), GbText);
    }
}

TEST_F(CommandLineTest, HtmlCharsetByExtension) {
    struct Case {
        ByteString source;
        bool rewritten;
    };
    // Only the .htm and .html extensions, in either letter case, get the declaration rewritten.
    // .shtml, a last extension of .bak, or no extension leave it untouched.
    const Case cases[] = {
        {"a.htm", true}, {"b.HTML", true}, {"c.shtml", false}, {"d.html.bak", false}, {"e", false},
    };
    std::vector<ByteString> arguments{"--gb-to-big5", "--html-charset", "--suffix", "_x"};
    for (const Case& c : cases) {
        Write(c.source, GbText);
        arguments.push_back(c.source);
    }
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.status, 0);
    const ByteString rewritten = SampleOutput(GbToBig5, true);
    const ByteString untouched = SampleOutput(GbToBig5, false);
    // d.html.bak takes the suffix before .bak, its last extension.
    const std::vector<ByteString> destinations{"a_x.htm", "b_x.HTML", "c_x.shtml", "d.html_x.bak",
                                               "e_x"};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Read(destinations[i]), cases[i].rewritten ? rewritten : untouched)
            << cases[i].source;
}

// A note is no failure: a batch exits as its files would alone, and counts
// only what failed or was left out.
TEST_F(CommandLineTest, ANoteInABatchIsNoFailure) {
    // The Ctrl+Z mark (0x1A) sits at offset 6, after "ab\r\ncd". The literal is split so that the
    // hex escape does not also take in the "ef" that follows.
    Write("mark.txt", "ab\r\ncd\x1A"
                      "ef");
    Write("plain.txt", Big5Text);
    const ByteString note = Message("mark.txt: The text of mark.txt ends at the end-of-file mark "
                                    "(Ctrl+Z) at byte offset 6; the bytes after it were not "
                                    "converted.");
    // Alone or in a batch, a note gives status 0 and no summary line.
    const RunResult alone = Run({"--big5-to-gb", "mark.txt", "-o", "alone.txt"});
    EXPECT_EQ(alone.status, 0);
    EXPECT_EQ(alone.err, note);

    const RunResult batch = Run({"--big5-to-gb", "--output-dir", "out", "mark.txt", "plain.txt"});
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(batch.err, note);
    EXPECT_EQ(Read("out/mark.txt"), "ab\r\ncd");
    EXPECT_EQ(Read("out/plain.txt"), SampleOutput(Big5ToGb, false));

    // Beside a file that fails, only that one counts as failed.
    std::filesystem::remove_all(Path("out"));
    std::filesystem::create_directory(Path("out"));
    Write("long.txt", LongText(Big5ToGb));
    // /dev/full makes long.txt fail while writing, so the summary counts only that file as failed.
    std::filesystem::create_symlink("/dev/full", Path("out/long.txt"));
    const RunResult failing = Run({"--big5-to-gb", "--output-dir", "out", "mark.txt", "long.txt"});
    EXPECT_EQ(failing.status, 1);
    EXPECT_EQ(failing.err,
              note + Message("out/long.txt: Disk full: cannot write (No space left on device)") +
                  Message("1 converted, 0 left out, 1 failed"));
}

TEST_F(CommandLineTest, EndOfFileMarkOnStandardInputIsReported) {
    // The same split literal as above. Only the text before the mark reaches standard output.
    const RunResult result = Run({"--big5-to-gb"}, RunStreams::Text("ab\r\ncd\x1A"
                                                                    "ef"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "ab\r\ncd");
    EXPECT_EQ(result.err,
              Message("standard input: The text of standard input ends at the end-of-file mark "
                      "(Ctrl+Z) at byte offset 6; the bytes after it were not "
                      "converted."));
}

} // namespace

namespace {

TEST_F(CommandLineTest, NamesOfOpenDescriptorsAreWrittenThroughThem) {
    // As the shell's redirection writes them: an appending standard output
    // keeps what it holds, and nothing is renamed over the file behind it.
    const char* names[] = {"-",         "/dev/stdout",    "/proc/self/fd/1",
                           "/dev/fd/1", "link-to-stdout", "link-to-fd"};
    std::filesystem::create_symlink("/dev/stdout", Path("link-to-stdout"));
    std::filesystem::create_symlink("/proc/self/fd/1", Path("link-to-fd"));
    Write("a.txt", GbText);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // log.txt is reset each round, so each run's output is checked on its own.
        Write("log.txt", "HEADER\n");
        const RunResult result =
            Run({"--gb-to-big5", "-o", name, "a.txt"}, RunStreams::AppendingTo(Path("log.txt")));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Read("log.txt"), "HEADER\n" + SampleOutput(GbToBig5, false));
        EXPECT_TRUE(std::filesystem::is_symlink(Path("link-to-stdout")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("")),
                                std::filesystem::directory_iterator()),
                  4);
    }
}

// The whole file open on `descriptor`, whatever its offset.
ByteString OpenFileText(int descriptor) {
    // The size comes from fstat and the read from offset 0 with pread, so the descriptor's own
    // offset stays where the run left it, for the lseek check. A failed call returns text that the
    // comparison will show.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return "(fstat failed)";
    ByteString text(static_cast<std::size_t>(status.st_size), '\0');
    if (::pread(descriptor, text.data(), text.size(), 0) != status.st_size)
        return "(pread failed)";
    return text;
}

TEST_F(CommandLineTest, DescriptorOfADeletedFileIsWrittenThroughIt) {
    // As "exec 7<>victim.txt; rm victim.txt": the text goes into the open file
    // at the offset it shares with the test, and no name for it appears.
    Write("a.txt", GbText);
    std::filesystem::create_symlink("/dev/fd/7", Path("link-to-fd7"));
    struct Case {
        const char* name;
        int flags;
        bool backToStart; // the shared offset moved back before the run
    };
    // In read-write mode, the offset stands after HEADER and the output follows it. In appending
    // mode, the offset is moved back to 0, but O_APPEND still writes at the end. So both cases end
    // with HEADER followed by the sample.
    const Case cases[] = {
        {"read-write, after what it holds", O_RDWR, false},
        {"appending, from its start", O_RDWR | O_APPEND, true},
    };
    const ByteString expected = "HEADER\n" + SampleOutput(GbToBig5, false);
    for (const Case& c : cases) {
        for (const char* name : {"/dev/fd/7", "/proc/self/fd/7", "link-to-fd7"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + name);
            const ByteString victimName = Path("victim.txt");
            // O_CLOEXEC keeps the descriptor out of the program except as handed passes it on, as
            // descriptor 7.
            TFileHandle victim(
                ::open(victimName.c_str(), c.flags | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
            ASSERT_TRUE(victim.IsOpen());
            // The file is unlinked before the run, so it has no name the program could rename
            // over. Names() below checks that no name appears.
            ASSERT_EQ(::unlink(victimName.c_str()), 0);
            ASSERT_EQ(::write(victim.Descriptor(), "HEADER\n", 7), 7);
            if (c.backToStart) {
                ASSERT_EQ(::lseek(victim.Descriptor(), 0, SEEK_SET), 0);
            }
            RunStreams streams;
            streams.handed = {{7, victim.Descriptor()}};
            const RunResult result = Run({"--gb-to-big5", "-o", name, "a.txt"}, streams);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(OpenFileText(victim.Descriptor()), expected);
            // The shared offset ends at 7 plus the sample's length, which shows the program wrote
            // through the descriptor it shares with the test.
            EXPECT_EQ(::lseek(victim.Descriptor(), 0, SEEK_CUR),
                      static_cast<off_t>(expected.size()));
            EXPECT_EQ(Names(), (std::vector<ByteString>{"a.txt", "link-to-fd7"}));
        }
    }
}

// The ways of naming standard output, each with the name its messages give.
struct OutputName {
    std::vector<ByteString> arguments;
    ByteString shown;
};

// The plain form and "-" are shown as "standard output", and the other forms by the name given.
const OutputName OutputNames[] = {
    {{}, "standard output"},
    {{"-o", "-"}, "standard output"},
    {{"-o", "/dev/stdout"}, "/dev/stdout"},
    {{"-o", "/proc/self/fd/1"}, "/proc/self/fd/1"},
};

// By the code tables alone, which the reference gives.
std::vector<ByteString> GbToBig5Into(const OutputName& output) {
    std::vector<ByteString> arguments{"--gb-to-big5", "--no-phrases"};
    arguments.insert(arguments.end(), output.arguments.begin(), output.arguments.end());
    return arguments;
}

TEST_F(CommandLineTest, StandardOutputAPipe) {
    // The long text fills the pipe many times over: the program waits on it
    // while the test reads.
    const ByteString longGb = LongText(GbToBig5);
    struct Case {
        const char* name;
        ByteString text;
        ByteString expected;
    };
    const Case cases[] = {
        {"GB sample", GbText, SampleOutput(GbToBig5, false)},
        {"long GB text", longGb, ConvertWholeFile(longGb, GbToBig5, false)},
    };
    for (const Case& c : cases) {
        for (const OutputName& output : OutputNames) {
            SCOPED_TRACE(std::string(c.name) + ", " + output.shown);
            RunStreams streams = RunStreams::Text(c.text);
            // OutputPipe::Read makes the test read the pipe while the program writes to it.
            streams.outputPipe = RunStreams::OutputPipe::Read;
            const RunResult result = Run(GbToBig5Into(output), streams);
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.err, UnmappedNote(c.text, GbToBig5, false));
            EXPECT_TRUE(SameBytes(result.out, c.expected));
            // Nothing is left in the folder: writing into a pipe creates no file beside it.
            EXPECT_EQ(Names(), std::vector<ByteString>{});
        }
    }
}

TEST_F(CommandLineTest, StandardOutputAPipeWithoutReader) {
    // As other filters in a shell's pipeline: SIGPIPE ends the program
    // unheard. Where a parent left SIGPIPE ignored, it says why it failed.
    for (const ByteString& text : {GbText, LongText(GbToBig5)}) {
        for (const OutputName& output : OutputNames) {
            // When SIGPIPE is left ignored, the write fails with EPIPE and the program reports it
            // with status 1. Otherwise the signal ends the program with nothing on standard error.
            for (const bool ignored : {false, true}) {
                SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + output.shown +
                             (ignored ? ", SIGPIPE ignored" : ""));
                RunStreams streams = RunStreams::Text(text);
                streams.outputPipe = RunStreams::OutputPipe::ReaderGone;
                streams.pipeSignalIgnored = ignored;
                const RunResult result = Run(GbToBig5Into(output), streams);
                if (ignored) {
                    EXPECT_EQ(result.status, 1);
                    EXPECT_EQ(result.err,
                              Message(output.shown +
                                      ": I/O error 109: the program reading the pipe has "
                                      "closed it: cannot write (Broken pipe)"));
                } else {
                    EXPECT_EQ(result.signal, SIGPIPE);
                    EXPECT_EQ(result.err, "");
                }
                EXPECT_EQ(Names(), std::vector<ByteString>{});
            }
        }
    }
}

TEST_F(CommandLineTest, MessagesSayWhyAndStayOnTheirLine) {
    Write("a.txt", GbText);
    Write("line\nbreak.txt", GbText);
    // A link to itself makes opening it fail with a loop of links.
    std::filesystem::create_symlink("loop", Path("loop"));
    // A socket in the folder, which no file can be opened as.
    const TFileHandle socket(::socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const ByteString socketName = Path("socket");
    // sun_path has a fixed size, and a longer path could not be bound, so the test stops here.
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    // address was zero-filled, so copying the path without its terminator still leaves one in
    // place.
    std::copy(socketName.begin(), socketName.end(), address.sun_path);
    ASSERT_EQ(
        ::bind(socket.Descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
        0);
    struct Case {
        const char* name;
        std::vector<ByteString> arguments;
        bool outputClosed;
        ByteString err;
    };
    // In the last case, the missing name is shown with \n in place of its line break, so the
    // message stays on one line. line\nbreak.txt itself converts, which gives the summary's "1
    // converted".
    const Case cases[] = {
        {"closed standard output",
         {"--gb-to-big5", "a.txt"},
         true,
         Message("standard output: I/O error 6: the file is closed: cannot write (Bad file "
                 "descriptor)")},
        {"a loop of symbolic links",
         {"--gb-to-big5", "-o", "loop", "a.txt"},
         false,
         Message("loop: I/O error 1921: the symbolic links form a loop: cannot open for writing "
                 "(Too many levels of symbolic links)")},
        {"a socket",
         {"--gb-to-big5", "socket", "-o", "out.txt"},
         false,
         Message("socket: I/O error 31: cannot open for reading (No such device or address)")},
        {"a line break in a name",
         {"--gb-to-big5", "--suffix", "_x", "line\nbreak.txt", "gone\n.txt"},
         false,
         Message("gone\\n.txt: File not found: cannot open for reading (No such file or "
                 "directory)") +
             Message("1 converted, 0 left out, 1 failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunStreams streams;
        streams.outputClosed = c.outputClosed;
        const RunResult result = Run(c.arguments, streams);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(CommandLineTest, HelpAndVersionToAFullDeviceSayWhy) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        // Even --help and --version check their write, and exit 1 when it fails.
        const RunResult result = Run({option}, RunStreams::AppendingTo("/dev/full"));
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  Message("standard output: Disk full: cannot write (No space left on device)"));
    }
}

TEST_F(CommandLineTest, EndOfFileMarkOnAPipeIsToldWhateverFollowsLater) {
    // The text before the mark is written while the writer keeps the pipe
    // open; bytes it sends after the mark later are told as in a file.
    const ByteString told =
        Message("standard input: The text of standard input ends at the end-of-file mark "
                "(Ctrl+Z) at byte offset 6; the bytes after it were not converted.");
    struct Case {
        ByteString withMark;
        ByteString later;
        ByteString err;
    };
    // Nothing after the mark gives no message. Any later byte, even a second mark, is told.
    const Case cases[] = {
        {"ab\r\ncd\x1A", "", ""},
        {"ab\r\ncd\x1A", "ef", told},
        {"ab\r\ncd\x1A", "\x1A", told},
        {"ab\r\ncd\x1A"
         "ef",
         "gh", told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.withMark + c.later));
        // Empty text through a pipe that stays open, so Feed can send the input in two parts.
        TConverterProcess process(Path(""), {"--big5-to-gb"}, RunStreams::Text("", true));
        process.Feed(c.withMark);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 10 ms, for up to 20 seconds, until the text before the mark has come out
        // while the pipe is still open.
        while (process.OutputSoFar() != "ab\r\ncd" && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(process.OutputSoFar(), "ab\r\ncd");
        // The rest is fed only after that output appeared, so any message depends on bytes that
        // arrive later.
        process.Feed(c.later);
        const RunResult result = process.Wait();
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "ab\r\ncd");
        EXPECT_EQ(result.err, c.err);
    }
}

} // namespace

TEST_F(CommandLineTest, ConvertsByPhraseUnlessToldOtherwise) {
    // 头发 以后 (GB2312) and 頭髮 以後 (Big5): by phrase both ways, by default
    // and with --phrases; 头发 character by character gives 頭發.
    const ByteString gb = "\xCD\xB7\xB7\xA2 \xD2\xD4\xBA\xF3\r\n";
    const ByteString big5 = "\xC0\x59\xBE\x76 \xA5\x48\xAB\xE1\r\n";
    const ByteString big5ByTables = "\xC0\x59\xB5\x6F \xA5\x48\xAB\xE1\r\n";
    // Conversion by phrase is the default. It also applies with --phrases, and with --strict when
    // --phrases is given too.
    for (const std::vector<ByteString>& options :
         {std::vector<ByteString>{}, {"--phrases"}, {"--strict", "--phrases"}}) {
        std::vector<ByteString> toBig5 = options;
        toBig5.push_back("--gb-to-big5");
        const RunResult byPhrase = Run(toBig5, RunStreams::Text(gb));
        EXPECT_EQ(byPhrase.status, 0);
        EXPECT_EQ(byPhrase.out, big5);
        EXPECT_EQ(byPhrase.err, "");
        std::vector<ByteString> toGb = options;
        // Here the direction goes first, where above it went last, so option order is exercised as
        // well.
        toGb.insert(toGb.begin(), "--big5-to-gb");
        EXPECT_EQ(Run(toGb, RunStreams::Text(big5)).out, gb);
    }
    // The code tables alone: --no-phrases, and --strict without --phrases.
    EXPECT_EQ(Run({"--gb-to-big5", "--no-phrases"}, RunStreams::Text(gb)).out, big5ByTables);
    // --strict on its own means the code tables alone.
    EXPECT_EQ(Run({"--strict", "--gb-to-big5"}, RunStreams::Text(gb)).out, big5ByTables);
    EXPECT_EQ(Run({"--strict", "--no-phrases", "--gb-to-big5"}, RunStreams::Text(gb)).out,
              big5ByTables);
    // Batches take it too.
    Write("a.txt", gb);
    EXPECT_EQ(Run({"--gb-to-big5", "--suffix", "_tw", "a.txt"}).status, 0);
    EXPECT_EQ(Read("a_tw.txt"), big5);
    EXPECT_EQ(Run({"--gb-to-big5", "--no-phrases", "--suffix", "_tw", "a.txt"}).status, 0);
    EXPECT_EQ(Read("a_tw.txt"), big5ByTables);
    const ByteString help = Run({"--help"}).out;
    EXPECT_NE(help.find("--phrases"), ByteString::npos);
    EXPECT_NE(help.find("--no-phrases"), ByteString::npos);
    EXPECT_EQ(Run({"--gb-to-big5", "--phrases=yes"}).err,
              UsageMessage("option '--phrases' doesn't allow an argument"));
    EXPECT_EQ(Run({"--gb-to-big5", "--no-phrases=yes"}).err,
              UsageMessage("option '--no-phrases' doesn't allow an argument"));
    // The two phrase options together are a usage error with status 2.
    const RunResult both = Run({"--gb-to-big5", "--phrases", "--no-phrases"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, UsageMessage("--phrases and --no-phrases cannot be combined"));
    // The euro sign by phrase, CP936's 0x80 to CP950's A3E1; GB2312 and Big5
    // alone have none, by phrase or not.
    EXPECT_EQ(Run({"--gb-to-big5"}, RunStreams::Text("\x80\r\n")).out, "\xA3\xE1\r\n");
    // --strict with --phrases leaves the byte unchanged, since neither strict table has the sign.
    EXPECT_EQ(Run({"--gb-to-big5", "--strict", "--phrases"}, RunStreams::Text("\x80\r\n")).out,
              "\x80\r\n");
}

TEST_F(CommandLineTest, LocalWordsOption) {
    // 用户的软件 (GB2312) is 使用者的軟體 in Taiwan's words, 用戶的軟件 in the
    // standard ones; and back.
    const ByteString gb = "\xD3\xC3\xBB\xA7\xB5\xC4\xC8\xED\xBC\xFE\r\n";
    const ByteString big5Local = "\xA8\xCF\xA5\xCE\xAA\xCC\xAA\xBA\xB3\x6E\xC5\xE9\r\n";
    const ByteString big5Standard = "\xA5\xCE\xA4\xE1\xAA\xBA\xB3\x6E\xA5\xF3\r\n";
    // --local-words works alone, with --phrases and with --strict, and converts its Big5 output
    // back to the same GB text.
    for (const std::vector<ByteString>& options : {std::vector<ByteString>{"--local-words"},
                                                   {"--phrases", "--local-words"},
                                                   {"--strict", "--local-words"}}) {
        std::vector<ByteString> toBig5 = options;
        toBig5.push_back("--gb-to-big5");
        const RunResult local = Run(toBig5, RunStreams::Text(gb));
        EXPECT_EQ(local.status, 0);
        EXPECT_EQ(local.out, big5Local);
        EXPECT_EQ(local.err, "");
        std::vector<ByteString> toGb = options;
        toGb.push_back("--big5-to-gb");
        EXPECT_EQ(Run(toGb, RunStreams::Text(big5Local)).out, gb);
    }
    // Without --local-words the standard words are used.
    EXPECT_EQ(Run({"--gb-to-big5"}, RunStreams::Text(gb)).out, big5Standard);
    EXPECT_NE(Run({"--help"}).out.find("--local-words"), ByteString::npos);
    // --local-words cannot be combined with --no-phrases, so the pair is refused with status 2.
    const RunResult both = Run({"--gb-to-big5", "--local-words", "--no-phrases"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.err, UsageMessage("--local-words and --no-phrases cannot be combined"));
}
