#include "FileTestSupport.h"
#include "TFileSizeLimit.h"
#include "TTextWriter.h"

using TextWriter = FileConversionTest;

TEST_F(TextWriter, AFailedBlockLeavesOnlyTheBlocksBeforeIt) {
    // The limit falls inside the second block: the write of that block is cut
    // short and the next one fails.
    const ByteString line = "0123456789abcdef0123456789abcdef\r\n";
    ByteString text;
    while (text.size() < 200000)
        text += line;
    {
        const TFileSizeLimit limit(100000);
        TTextWriter writer(Path("out.txt"));
        EXPECT_EQ(RaisedMessage([&] { writer.Write(text); }),
                  "I/O error 223: the file would exceed the size limit: cannot write (File too "
                  "large)");
        writer.Close();
    }
    EXPECT_TRUE(
        SameBytes(ReadBytes(Path("out.txt")), text.substr(0, TTextWriter::DefaultBufferSize)));
}

TEST_F(TextWriter, RewindTakesBackBufferedAndWrittenBytes) {
    const ByteString name = Path("out.txt");
    {
        TTextWriter writer(name, 4);
        writer.Write("one\r\n");
        const auto lineStart = writer.Position();
        writer.Write("half a li");
        writer.Rewind(lineStart); // partly in the file, partly buffered
        writer.Write("two");
        const auto shortLine = writer.Position();
        writer.Write("!");
        writer.Rewind(shortLine); // buffered only
        writer.Write("\r\n");
        writer.Close();
    }
    EXPECT_EQ(ReadBytes(name), "one\r\ntwo\r\n");
}

TEST_F(TextWriter, AFileBeingWrittenIsNotTruncatedByASecondWriter) {
    const ByteString name = Path("out.txt");
    {
        TTextWriter first(name, 1);
        first.Write("new");
        EXPECT_EQ(RaisedMessage([&] { TTextWriter second(name); }),
                  "I/O error 32: another program has the file open");
        first.Write("er");
        first.Close();
    }
    EXPECT_EQ(ReadBytes(name), "newer");
}
