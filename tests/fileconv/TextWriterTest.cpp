/*
 * Tests TTextWriter's block-wise writing against a file size limit, its rewinding and its refusal
 * of a second writer. Each test writes out.txt in the test's folder and then checks the bytes left
 * on disk, so the tests check what reaches the file rather than only what the writer reports. The
 * limit tests hold a TFileSizeLimit only for the life of the writer.
 */
#include "FileTestSupport.h"
#include "TFileSizeLimit.h"
#include "TTextWriter.h"

#include <atomic>
#include <csignal>
#include <pthread.h>

namespace {

// Where SIGXFSZ was handled, and how often.
std::atomic<int> FileSizeSignals{0};
// Set by the handler when SIGXFSZ runs on any thread other than SignalledThread; never cleared by
// the handler itself.
std::atomic<bool> FileSizeSignalOffThread{false};
// The thread the test expects SIGXFSZ on; it must be set before the handler is installed, because
// the handler compares against it.
pthread_t SignalledThread;

// Counts every delivery and flags one that lands off the expected thread, so the test can tell
// "once, on the caller" from "once, elsewhere".
void CountFileSizeSignal(int) {
    ++FileSizeSignals;
    if (pthread_equal(pthread_self(), SignalledThread) == 0)
        FileSizeSignalOffThread = true;
}

} // namespace

using TextWriter = FileConversionTest;

TEST_F(TextWriter, AFailedBlockLeavesOnlyTheBlocksBeforeIt) {
    // The limit falls inside the second block: the write of that block is cut
    // short and the next one fails.
    const ByteString line = "0123456789abcdef0123456789abcdef\r\n";
    // At 34 bytes a line, this stops after 5,883 lines, at 200,022 bytes: about twice the limit.
    ByteString text;
    while (text.size() < 200000)
        text += line;
    {
        // Declared in the same block as the writer, so the limit covers only this writer's life.
        const TFileSizeLimit limit(100000);
        TTextWriter writer(Path("out.txt"));
        EXPECT_EQ(RaisedMessage([&] { writer.Write(text); }),
                  "I/O error 223: the file would exceed the size limit: cannot write (File too "
                  "large)");
        // Close is still called after the failed write; the file must then hold what the check
        // below expects.
        writer.Close();
    }
    // Only whole blocks before the failing one survive; the part of the second block that fitted
    // under the limit is not left behind.
    EXPECT_TRUE(
        SameBytes(ReadBytes(Path("out.txt")), text.substr(0, TTextWriter::DefaultBufferSize)));
}

TEST_F(TextWriter, TheFileSizeLimitSignalsTheThreadThatWrites) {
    // The limit falls inside the fifth block, which is written beside the
    // caller; SIGXFSZ comes to the caller once, as for a write of its own.
    ByteString text;
    while (text.size() < 8 * TTextWriter::DefaultBufferSize)
        text += "0123456789abcdef0123456789abcdef\r\n";
    {
        // The limit is 1,000 bytes past the end of the fourth block, so the first four blocks fit
        // and the fifth is cut short.
        const TFileSizeLimit limit(4 * TTextWriter::DefaultBufferSize + 1000);
        SignalledThread = pthread_self();
        // The counters are globals, so they are reset before each run of this test.
        FileSizeSignals = 0;
        FileSizeSignalOffThread = false;
        struct sigaction counting {};
        struct sigaction saved {};
        counting.sa_handler = CountFileSizeSignal;
        sigemptyset(&counting.sa_mask);
        // The previous disposition is kept in `saved` and put back only after Close, so a signal
        // raised while closing is still counted.
        ASSERT_EQ(::sigaction(SIGXFSZ, &counting, &saved), 0);
        TTextWriter writer(Path("out.txt"));
        const ByteString message = RaisedMessage([&] { writer.Write(text); });
        writer.Close();
        ::sigaction(SIGXFSZ, &saved, nullptr);
        EXPECT_EQ(message,
                  "I/O error 223: the file would exceed the size limit: cannot write (File too "
                  "large)");
    }
    // Exactly one signal, although the fifth block was cut short and then failed.
    EXPECT_EQ(FileSizeSignals, 1);
    EXPECT_FALSE(FileSizeSignalOffThread);
    EXPECT_TRUE(
        SameBytes(ReadBytes(Path("out.txt")), text.substr(0, 4 * TTextWriter::DefaultBufferSize)));
}

TEST_F(TextWriter, RewindTakesBackBufferedAndWrittenBytes) {
    const ByteString name = Path("out.txt");
    {
        // A four-byte buffer, so "half a li" (nine bytes) cannot all stay buffered and part of it
        // reaches the file before the rewind.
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

// The first writer's buffer is one byte, so "new" is already in the file when the second writer is
// tried. "newer" afterwards shows that the refused open did not truncate it.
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
