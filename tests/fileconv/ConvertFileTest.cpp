/*
 * Checks ConvertFile and ConvertStream on real files in the fixture's folder, comparing the bytes
 * written and the warnings collected in FMessages. The tests cover how line ends and the 0x1A mark
 * are read, and how the first charset or encoding declaration is rewritten. They also cover the
 * messages raised or collected when opening, writing or reading fails. Finally, they check what
 * happens when UTF-8 text appears only far into a source: nothing replaces the destination unless
 * the conversion is forced or written to a stream.
 */
#include "EWrongInput.h"
#include "FileTestSupport.h"
#include "WholeLines.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A count of zero or less gives an empty string.
ByteString Repeat(const ByteString& text, int times) {
    ByteString result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The expected warning names the byte offset of the first 0x1A. For "one\r\ntw\x1Ao" that is 5
// bytes of "one\r\n" plus 2 of "tw", so 7.
ByteString MarkMessage(const ByteString& sourceName, int offset) {
    return "The text of " + sourceName + " ends at the end-of-file mark (Ctrl+Z) at byte offset " +
           std::to_string(offset) + "; the bytes after it were not converted.";
}

} // namespace

using LineModel = FileConversionTest;

TEST_F(LineModel, LinesAndTheirEnds) {
    // asRead is the expected output with LineEndStyle::AsRead and asCrLf with CrLf.
    // markWithBytesAfter holds the mark's offset only when bytes follow the mark, because only
    // then is a warning expected.
    struct Case {
        const char* name;
        ByteString source;
        ByteString asRead;
        ByteString asCrLf;
        std::optional<int> markWithBytesAfter;
    };
    // Each lone CR or LF is a break of its own, so "a\n\rb" gives two breaks and "\r\r\n" gives CR
    // then CR LF. CrLf style adds a final break that AsRead leaves out. A lone trailing 0x1A ends
    // the text silently, while "\x1A\x1A" warns at offset 0.
    const Case cases[] = {
        {"CR LF", "one\r\ntwo\r\n", "one\r\ntwo\r\n", "one\r\ntwo\r\n", {}},
        {"CR only", "one\rtwo\r", "one\rtwo\r", "one\r\ntwo\r\n", {}},
        {"LF only", "one\ntwo\n", "one\ntwo\n", "one\r\ntwo\r\n", {}},
        {"no final break", "one\r\ntwo", "one\r\ntwo", "one\r\ntwo\r\n", {}},
        {"LF, no final break", "one\ntwo", "one\ntwo", "one\r\ntwo\r\n", {}},
        {"empty file", "", "", "", {}},
        {"CR LF alone", "\r\n", "\r\n", "\r\n", {}},
        {"LF alone", "\n", "\n", "\r\n", {}},
        {"CR CR LF", "\r\r\n", "\r\r\n", "\r\n\r\n", {}},
        {"LF CR", "a\n\rb", "a\n\rb", "a\r\n\r\nb\r\n", {}},
        {"LF LF", "\n\n", "\n\n", "\r\n\r\n", {}},
        {"mixed", "a\r\nb\nc\rd", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n", {}},
        {"0x1A inside a line", "one\r\ntw\x1Ao\r\nthree\r\n", "one\r\ntw", "one\r\ntw\r\n", 7},
        {"0x1A at the end", "one\r\n\x1A", "one\r\n", "one\r\n", {}},
        {"0x1A after a CR", "one\r\x1A", "one\r", "one\r\n", {}},
        {"0x1A after an LF", "one\n\x1A", "one\n", "one\r\n", {}},
        {"0x1A alone", "\x1A", "", "", {}},
        {"two 0x1A", "\x1A\x1A", "", "", 0},
    };
    const ByteString source = Path("source.txt");
    const ByteString dest = Path("dest.txt");
    for (const Case& c : cases) {
        // Every case is run in both styles and at four buffer sizes, which gives eight conversions
        // per case.
        for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf}) {
            // The tiny buffers put a part boundary at every place in the line model.
            for (const std::size_t bufferSize :
                 {std::size_t{1}, std::size_t{2}, std::size_t{3}, TTextReader::DefaultBufferSize}) {
                SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize) +
                             (style == LineEndStyle::CrLf ? ", as CR LF" : ", as read"));
                // The source is rewritten and the messages cleared on each pass, so each pass is
                // judged on its own conversion alone.
                WriteBytes(source, c.source);
                FMessages.clear();
                // The sources are ASCII, which the expectations treat as passing unchanged, so
                // only line ends and the mark change the bytes.
                Convert(source, dest, ConversionDirection::Big5ToGb, false,
                        {bufferSize, bufferSize}, style);
                EXPECT_EQ(ReadBytes(dest), style == LineEndStyle::CrLf ? c.asCrLf : c.asRead);
                std::vector<ByteString> expectedMessages;
                if (c.markWithBytesAfter)
                    expectedMessages.push_back(MarkMessage(source, *c.markWithBytesAfter));
                EXPECT_EQ(FMessages, expectedMessages);
            }
        }
    }
}

using CharsetDeclaration = FileConversionTest;

// A declaration is rewritten only within the first 21 lines, and only the first match in the whole
// file. It needs a label from the direction's source side ending at a quote, ';', a space, '>' or
// the line's end. The encoding form also needs quotes.
TEST_F(CharsetDeclaration, FirstDeclarationOfTheFirst21Lines) {
    using enum ConversionDirection;
    struct Case {
        const char* name;
        ConversionDirection direction;
        bool modify;
        ByteString source;
        std::vector<ByteString> expectedLines; // before conversion
    };
    std::vector<ByteString> twentyLines(20, "x");
    auto after20 = [&](const ByteString& line) {
        std::vector<ByteString> lines = twentyLines;
        lines.push_back(line);
        return lines;
    };
    std::vector<ByteString> twentyOneThenUntouched = after20("x");
    twentyOneThenUntouched.push_back("<meta charset=big5>");
    // Cases kept as they were show the limits. "gbkx" goes on past a known label, "encoding=gbk"
    // has no quote, and "charset = big5" has spaces around '='. With "box unticked" modify is
    // false, and "charset=gb2312" in Big5ToGb is the target side already. An upper-case match is
    // replaced by lower-case "charset=" and the lower-case label.
    const Case cases[] = {
        {"line 21 is rewritten", Big5ToGb, true, Repeat("x\r\n", 20) + "<meta charset=big5>\r\n",
         after20("<meta charset=gb2312>")},
        {"line 22 is not", Big5ToGb, true, Repeat("x\r\n", 21) + "<meta charset=big5>\r\n",
         twentyOneThenUntouched},
        {"only the first of two",
         Big5ToGb,
         true,
         "a\r\nb\r\ncharset=big5\r\nd\r\ncharset=big5\r\n",
         {"a", "b", "charset=gb2312", "d", "charset=big5"}},
        {"only the first on a line",
         Big5ToGb,
         true,
         "charset=big5;charset=big5",
         {"charset=gb2312;charset=big5"}},
        {"upper case",
         Big5ToGb,
         true,
         "CONTENT=\"TEXT/HTML; CHARSET=BIG5\"",
         {"CONTENT=\"TEXT/HTML; charset=gb2312\""}},
        {"longer label", Big5ToGb, true, "charset=big5-hkscs", {"charset=gb2312"}},
        {"HTML5, double quotes",
         GbToBig5,
         true,
         "<meta charset=\"gb2312\">",
         {"<meta charset=\"big5\">"}},
        {"GBK in single quotes", GbToBig5, true, "<meta charset='GBK'>", {"<meta charset='big5'>"}},
        {"XML declaration",
         GbToBig5,
         true,
         "<?xml version=\"1.0\" encoding=\"gb2312\"?>",
         {"<?xml version=\"1.0\" encoding=\"big5\"?>"}},
        {"XML, single quotes",
         Big5ToGb,
         true,
         "<?xml encoding='CP950'?>",
         {"<?xml encoding='gb2312'?>"}},
        {"x-gbk before ;", GbToBig5, true, "charset=x-gbk;", {"charset=big5;"}},
        {"cp936 before a space", GbToBig5, true, "charset=cp936 x", {"charset=big5 x"}},
        {"gb18030 before >", GbToBig5, true, "charset=gb18030>", {"charset=big5>"}},
        {"chinese at the line's end", GbToBig5, true, "charset=Chinese", {"charset=big5"}},
        {"csgb2312 before a quote", GbToBig5, true, "'charset=csgb2312'", {"'charset=big5'"}},
        {"cn-big5", Big5ToGb, true, "charset=cn-big5 ", {"charset=gb2312 "}},
        {"x-x-big5", Big5ToGb, true, "charset=\"x-x-big5\"", {"charset=\"gb2312\""}},
        {"a label that goes on", GbToBig5, true, "charset=gbkx", {"charset=gbkx"}},
        {"encoding without quote", GbToBig5, true, "encoding=gbk", {"encoding=gbk"}},
        {"the first of two forms",
         GbToBig5,
         true,
         "encoding='gbk' charset=gb2312",
         {"encoding='big5' charset=gb2312"}},
        {"spaces around =",
         Big5ToGb,
         true,
         "charset = big5\r\ncharset =big5",
         {"charset = big5", "charset =big5"}},
        {"LF counts lines: line 22 is not", Big5ToGb, true,
         Repeat("x\n", 21) + "<meta charset=big5>\n", twentyOneThenUntouched},
        {"CR counts lines: line 21 is", Big5ToGb, true, Repeat("x\r", 20) + "Charset=Big5\r",
         after20("charset=gb2312")},
        {"GB to Big5", GbToBig5, true, "<meta charset=GB2312>", {"<meta charset=big5>"}},
        {"box unticked", Big5ToGb, false, "charset=big5", {"charset=big5"}},
        {"the other direction's text", Big5ToGb, true, "charset=gb2312", {"charset=gb2312"}},
        // The lowered copy ignores characters: the trail byte 'C' of 0xA4 0x43 begins the text.
        {"trail byte lowered",
         Big5ToGb,
         true,
         "\xA4"
         "CHARSET=big5",
         {"\xA4"
          "charset=gb2312"}},
    };
    const ByteString source = Path("page.htm");
    const ByteString dest = Path("out.htm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(source, c.source);
        // Every line end as CR LF, whatever the source had.
        Convert(source, dest, c.direction, c.modify, {}, LineEndStyle::CrLf);
        ByteString expected;
        // expectedLines hold the text after the declaration rewrite but before the character
        // conversion, so ConvertLine is applied to each one here.
        for (const ByteString& line : c.expectedLines)
            expected += ConvertLine(c.direction, line) + "\r\n";
        EXPECT_EQ(ReadBytes(dest), expected);
    }
    EXPECT_TRUE(FMessages.empty());
}

using ConvertFailure = FileConversionTest;

TEST_F(ConvertFailure, OpeningFailsBeforeAnythingIsCreated) {
    WriteBytes(Path("a.txt"), "text\r\n");
    std::filesystem::create_directory(Path("folder"));
    struct Case {
        const char* name;
        ByteString source;
        ByteString dest;
        ByteString message;
    };
    // Each message is a category, then "cannot open for reading" or "for writing", then the
    // system's text for the error. The empty source name gets only the category.
    const Case cases[] = {
        {"missing source", Path("missing.txt"), Path("out1.txt"),
         "File not found: cannot open for reading (No such file or directory)"},
        {"source in a missing folder", Path("nowhere/a.txt"), Path("out2.txt"),
         "Invalid filename: cannot open for reading (No such file or directory)"},
        {"source through a file", Path("a.txt/b.txt"), Path("out3.txt"),
         "Invalid filename: cannot open for reading (Not a directory)"},
        // No file was asked for.
        {"empty source name", "", Path("out4.txt"), "Invalid filename"},
        {"source is a folder", Path("folder"), Path("out5.txt"),
         "File access denied: cannot open for reading (Is a directory)"},
        {"destination in a missing folder", Path("a.txt"), Path("nowhere/out.txt"),
         "Invalid filename: cannot open for writing (No such file or directory)"},
        {"destination is a folder", Path("a.txt"), Path("folder"),
         "File access denied: cannot open for writing (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            RaisedMessage([&] { Convert(c.source, c.dest, ConversionDirection::Big5ToGb, false); }),
            c.message);
        // The folder case's destination exists already, so Exists would be true whatever the
        // conversion did.
        if (c.dest != Path("folder")) {
            EXPECT_FALSE(Exists(c.dest));
        }
    }
    // An empty destination name fails the same way as an empty source name.
    EXPECT_EQ(
        RaisedMessage([&] { Convert(Path("a.txt"), "", ConversionDirection::Big5ToGb, false); }),
        "Invalid filename");
    // No failure case may touch the source.
    EXPECT_EQ(ReadBytes(Path("a.txt")), "text\r\n");
    EXPECT_TRUE(FMessages.empty());
}

TEST_F(ConvertFailure, WriteFailureInsideTheLoopIsShown) {
    // More than one output block, so that a write fails inside the loop.
    WriteBytes(Path("big.txt"), Repeat("0123456789abcdef0123456789abcdef\r\n", 8000));
    Convert(Path("big.txt"), "/dev/full", ConversionDirection::GbToBig5, false);
    EXPECT_EQ(FMessages,
              std::vector<ByteString>{"Disk full: cannot write (No space left on device)"});
}

// Seven bytes fit in one block, so the first write happens as the file is closed, and that failure
// is raised instead of collected.
TEST_F(ConvertFailure, WriteFailureWhileClosingIsRaised) {
    WriteBytes(Path("small.txt"), "short\r\n");
    EXPECT_EQ(RaisedMessage([&] {
                  Convert(Path("small.txt"), "/dev/full", ConversionDirection::GbToBig5, false);
              }),
              "Disk full: cannot write (No space left on device)");
    EXPECT_TRUE(FMessages.empty());
}

TEST_F(ConvertFailure, ReadFailureLeavesNoDestination) {
    // Reading the process's own memory at address 0 fails with EIO.
    Convert("/proc/self/mem", Path("out.txt"), ConversionDirection::Big5ToGb, false);
    // The read failure is collected as a message, and the destination is never created.
    EXPECT_EQ(FMessages, std::vector<ByteString>{"I/O error 1117: the device reported an "
                                                 "input/output error: cannot read (Input/output "
                                                 "error)"});
    EXPECT_FALSE(Exists(Path("out.txt")));
}

using WrongInputFurtherOn = FileConversionTest;

// 2,000 lines of ASCII, then UTF-8 Chinese: the start alone looks right.
ByteString AsciiThenUtf8(std::size_t& utf8From) {
    ByteString text;
    for (int line = 1; line <= 2000; ++line)
        text += "Line " + std::to_string(line) + " of the English part, nothing but ASCII.\n";
    utf8From = text.size();
    for (int line = 0; line < 300; ++line)
        text += "我们在这里讨论的是一个很重要的问题：如何把文件转换成另一种编码。\n";
    return text;
}

TEST_F(WrongInputFurtherOn, NothingIsPutInPlace) {
    std::size_t utf8From = 0;
    const ByteString source = Path("source.txt");
    WriteBytes(source, AsciiThenUtf8(utf8From));
    const ByteString old = "the old text\n";
    struct Case {
        const char* name;
        bool exists;
        bool linked; // with another name: written in place
    };
    const Case cases[] = {
        {"a new destination", false, false},
        {"an existing destination", true, false},
        {"a destination with another link", true, true},
    };
    // Three destination states are each run at three buffer sizes, and each pass starts from a
    // clean folder.
    for (const Case& c : cases) {
        for (const std::size_t bufferSize :
             {std::size_t{7}, std::size_t{4096}, TTextReader::DefaultBufferSize}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferSize));
            const ByteString dest = Path("dest.txt");
            // std::filesystem::remove returns false for a missing name rather than throwing, so
            // the first pass is fine.
            std::filesystem::remove(dest);
            std::filesystem::remove(Path("link.txt"));
            if (c.exists)
                WriteBytes(dest, old);
            if (c.linked)
                std::filesystem::create_hard_link(dest, Path("link.txt"));
            ByteString raised = "(nothing raised)";
            try {
                ConvertFile(source, dest, Options(ConversionDirection::GbToBig5, false),
                            Converters{FBig5ToGb, FGbToBig5}, Collect(), {bufferSize, bufferSize});
            } catch (const EWrongInput& e) {
                raised = e.Message();
                EXPECT_EQ(e.FileName(), source);
            }
            // A file destination is left alone, and the message says "not converted".
            EXPECT_EQ(raised, "looks like UTF-8 text from byte " + std::to_string(utf8From) +
                                  ", not GB2312; not converted");
            EXPECT_EQ(Exists(dest), c.exists);
            if (c.exists) {
                EXPECT_EQ(ReadBytes(dest), old);
            }
            if (c.linked) {
                EXPECT_EQ(ReadBytes(Path("link.txt")), old);
            }
            // No temporary file is left beside it.
            std::size_t files = 0;
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Path("")))
                ++files;
            // The folder may hold only the source, the old destination if there was one, and its
            // link.
            EXPECT_EQ(files, 1U + (c.exists ? 1U : 0U) + (c.linked ? 1U : 0U));
            EXPECT_TRUE(FMessages.empty());
        }
    }
}

TEST_F(WrongInputFurtherOn, ForcedItIsConvertedAsAnyText) {
    std::size_t utf8From = 0;
    const ByteString text = AsciiThenUtf8(utf8From);
    WriteBytes(Path("source.txt"), text);
    ConversionOptions options = Options(ConversionDirection::GbToBig5, false);
    // force turns the UTF-8 detection off, so the whole text converts like any other.
    options.force = true;
    const FileConversion result = ConvertFile(Path("source.txt"), Path("dest.txt"), options,
                                              Converters{FBig5ToGb, FGbToBig5}, Collect());
    EXPECT_TRUE(result.whole);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("dest.txt")),
                          ConvertWholeFile(text, ConversionDirection::GbToBig5, false)));
}

TEST_F(WrongInputFurtherOn, AByteOrderMarkIsUtf8FromTheStart) {
    // The bytes are a byte order mark at offset 0. It is found before any output is written, so
    // the message gives no byte offset.
    WriteBytes(Path("source.txt"), "\xEF\xBB\xBFplain text\r\n");
    ByteString raised = "(nothing raised)";
    try {
        Convert(Path("source.txt"), Path("dest.txt"), ConversionDirection::Big5ToGb, false);
    } catch (const EWrongInput& e) {
        raised = e.Message();
    }
    EXPECT_EQ(raised, "looks like UTF-8 text, not Big5; not converted");
    EXPECT_FALSE(Exists(Path("dest.txt")));
}

// Into a stream the output has gone out when the wrong text is found: it is
// told at the end, the whole text written.
TEST_F(WrongInputFurtherOn, IntoAStreamItIsToldAtTheEnd) {
    std::size_t utf8From = 0;
    const ByteString text = AsciiThenUtf8(utf8From);
    WriteBytes(Path("source.txt"), text);
    // Both ends are opened by name here and handed to ConvertStream, which writes as it reads and
    // cannot hold output back.
    TTextReader source(Path("source.txt"));
    TTextWriter dest(Path("dest.txt"));
    ByteString raised = "(nothing raised)";
    try {
        ConvertStream(source, dest, "source.txt", Options(ConversionDirection::GbToBig5, false),
                      Converters{FBig5ToGb, FGbToBig5}, Collect());
    } catch (const EWrongInput& e) {
        raised = e.Message();
    }
    // The same detection only warns that the output after the offset is garbled, and the
    // destination holds the whole converted text.
    EXPECT_EQ(raised, "looks like UTF-8 text from byte " + std::to_string(utf8From) +
                          ", not GB2312; the output from there on is garbled");
    EXPECT_TRUE(SameBytes(ReadBytes(Path("dest.txt")),
                          ConvertWholeFile(text, ConversionDirection::GbToBig5, false)));
}
