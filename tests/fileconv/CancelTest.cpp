// Conversions stopped from another thread: where they stop, and what they
// leave. The source is a named pipe that the test fills, so that the
// conversion waits for it at a known place.

#include "FileTestSupport.h"
#include "TBatchRunner.h"
#include "TConversionWatch.h"
#include "TPipeSource.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A line of GB2312 text: 机器 and ASCII.
const ByteString GbLine = "\xBB\xFA\xC6\xF7 line";

// Such lines with CR LF, `size` bytes long.
ByteString GbText(std::size_t size) {
    ByteString text;
    while (text.size() < size)
        text += GbLine + "\r\n";
    text.resize(size);
    return text;
}

constexpr std::size_t FirstFill = TPipeSource::FirstPart;

// Waits until the conversion has passed `bytes` of its source, and is
// waiting for more.
bool WaitUntilPassed(const TConversionWatch& watch, std::uint64_t bytes) {
    for (int i = 0; i < 20000; ++i) {
        if (watch.BytesPassed() >= bytes)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class CancelTest : public FileConversionTest {
  protected:
    // The names in the test's folder other than the pipe: what a stop left.
    std::vector<ByteString> Left() const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path("")))
            if (entry.path().filename() != "pipe")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Starts converting the pipe into `dest`, fills the pipe once and
    // cancels the conversion while it waits for more; returns how it ended.
    void ConvertAndCancel(const ByteString& dest) {
        // Made before the pipe, so that the pipe ends, and the conversion
        // with it, before the test waits for it on its way out.
        std::future<FileConversion> run;
        TPipeSource pipe(Path("pipe"));
        pipe.Write(GbText(FirstFill));
        run = std::async(std::launch::async, [&] {
            return ConvertFile(Path("pipe"), dest, Options(ConversionDirection::GbToBig5, false),
                               Converters{FBig5ToGb, FGbToBig5}, Collect(), {}, &FWatch);
        });
        ASSERT_TRUE(WaitUntilPassed(FWatch, FirstFill));
        FWatch.Cancel();
        // Wakes the reader: it converts this part and then sees the stop,
        // before it would meet the end.
        pipe.Write(GbText(4096));
        pipe.Close();
        EXPECT_THROW(run.get(), EConversionCancelled);
        EXPECT_TRUE(FMessages.empty());
    }

    TConversionWatch FWatch;
};

TEST_F(CancelTest, ANewDestinationIsNotMade) {
    ConvertAndCancel(Path("out.txt"));
    EXPECT_EQ(Left(), std::vector<ByteString>{});
}

TEST_F(CancelTest, AnExistingDestinationKeepsItsText) {
    WriteBytes(Path("out.txt"), "the old text\r\n");
    ConvertAndCancel(Path("out.txt"));
    EXPECT_EQ(ReadBytes(Path("out.txt")), "the old text\r\n");
    EXPECT_EQ(Left(), std::vector<ByteString>{"out.txt"});
}

// A pipe whose writer stays silent, or that no writer has opened: Cancel
// stops the conversion all the same, and nothing is made. Should it not, the
// pipe is ended, so that the test fails instead of waiting for ever.
TEST_F(CancelTest, ASilentPipeDoesNotKeepTheConversionFromStopping) {
    for (const bool writerOpen : {true, false}) {
        SCOPED_TRACE(writerOpen ? "a writer that writes nothing" : "no writer");
        std::filesystem::remove(Path("pipe"));
        TConversionWatch watch;
        std::optional<TPipeSource> pipe;
        if (writerOpen)
            pipe.emplace(Path("pipe"));
        else
            ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
        auto run = std::async(std::launch::async, [&] {
            return ConvertFile(Path("pipe"), Path("out.txt"),
                               Options(ConversionDirection::GbToBig5, false),
                               Converters{FBig5ToGb, FGbToBig5}, Collect(), {}, &watch);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        watch.Cancel();
        const bool stopped = run.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!stopped) {
            // Ends the input: a writer that comes and goes.
            const int writer = ::open(Path("pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            pipe.reset();
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_TRUE(stopped) << "the conversion went on waiting for the pipe";
        EXPECT_THROW(run.get(), EConversionCancelled);
        EXPECT_EQ(Left(), std::vector<ByteString>{});
    }
}

TEST_F(CancelTest, ABatchStopsInsideItsFileAndConvertsNoMore) {
    ByteString text;
    ByteString converted;
    for (int i = 0; i < 300; ++i) {
        text += GbLine + "\r\n";
        converted += ConvertLine(ConversionDirection::GbToBig5, GbLine) + "\r\n";
    }
    WriteBytes(Path("a.txt"), text);
    WriteBytes(Path("c.txt"), text);
    std::future<BatchSummary> run;
    TPipeSource pipe(Path("pipe"));
    pipe.Write(GbText(FirstFill));
    std::size_t started = 0;
    const TBatchRunner::Reporting reporting{
        {}, [&](std::size_t number, std::size_t, const BatchEntry&) { started = number; }, {}, {}};
    const TBatchRunner batch = TBatchRunner::SameFolder(
        {Path("a.txt"), Path("pipe"), Path("c.txt")}, "_big5", ConversionDirection::GbToBig5);
    run = std::async(std::launch::async, [&] {
        return batch.Run(Options(ConversionDirection::GbToBig5, false),
                         Converters{FBig5ToGb, FGbToBig5}, reporting, &FWatch);
    });
    ASSERT_TRUE(WaitUntilPassed(FWatch, FirstFill));
    FWatch.Cancel();
    pipe.Write(GbText(4096));
    pipe.Close();
    EXPECT_THROW(run.get(), EConversionCancelled);
    EXPECT_EQ(started, 2U);
    EXPECT_TRUE(SameBytes(ReadBytes(Path("a_big5.txt")), converted));
    EXPECT_EQ(Left(), (std::vector<ByteString>{"a.txt", "a_big5.txt", "c.txt"}));
}

TEST_F(CancelTest, ABatchCancelledBeforeItStartsMakesNothing) {
    WriteBytes(Path("a.txt"), GbText(300));
    FWatch.Cancel();
    const TBatchRunner batch = TBatchRunner::OtherFolder({Path("a.txt")}, Path("out"));
    EXPECT_THROW(batch.Run(Options(ConversionDirection::GbToBig5, false),
                           Converters{FBig5ToGb, FGbToBig5}, {}, &FWatch),
                 EConversionCancelled);
    EXPECT_EQ(Left(), std::vector<ByteString>{"a.txt"});
}

} // namespace
