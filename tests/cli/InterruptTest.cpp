// quendrel-convert stopped in the middle of a conversion over an existing
// destination: the destination is the old file or the whole new one, never
// a fragment; what is being written is nobody else's to read; and a stop it
// is told of leaves no file behind, also where the file system has no
// unnamed files and the text goes into a named temporary file.

#include "FileBytes.h"
#include "NoUnnamedFiles.h"
#include "SameBytes.h"
#include "TConverterProcess.h"
#include "TFileHandle.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>

namespace {

const ByteString OldText = "the old destination\r\n";

constexpr std::size_t LongInputSize = 2 * 1024 * 1024;

// Lines of GB2312 中文 机器, far more than the pipe and the buffers hold.
ByteString LongInput() {
    ByteString text;
    while (text.size() < LongInputSize)
        text += "\xD6\xD0\xCE\xC4 \xBB\xFA\xC6\xF7 line of text\r\n";
    return text;
}

// The same lines in Big5, 中文 機器.
ByteString LongOutput() {
    ByteString text;
    while (text.size() < LongInputSize)
        text += "\xA4\xA4\xA4\xE5 \xBE\xF7\xBE\xB9 line of text\r\n";
    return text;
}

struct StopCase {
    const char* name;
    int signalNumber; // 0: the input ends and the conversion completes
    bool cleansUp;    // whether the program is told, and removes its temporary file
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

const StopCase StopCases[] = {
    {"InputEnds", 0, true},
    {"Interrupted", SIGINT, true},
    {"Terminated", SIGTERM, true},
    {"HungUp", SIGHUP, true},
    {"Quit", SIGQUIT, true},
    {"BrokenPipe", SIGPIPE, true},
    {"FileSizeLimit", SIGXFSZ, true},
    {"Alarm", SIGALRM, true},
    {"User1", SIGUSR1, true},
    {"User2", SIGUSR2, true},
    {"TimeLimit", SIGXCPU, true},
    {"Killed", SIGKILL, false},
    // Every other signal that ends a process, the real-time ones and those
    // of faults included.
    {"PowerFailure", SIGPWR, true},
    {"VirtualAlarm", SIGVTALRM, true},
    {"Profiling", SIGPROF, true},
    {"InputOutput", SIGIO, true},
    {"BadSystemCall", SIGSYS, true},
    {"RealTime2", SIGRTMIN + 2, true},
    {"Aborted", SIGABRT, true},
    {"Segfault", SIGSEGV, true},
};

// The two ways a destination is named: -o, and a batch into another folder
// with standard input as its one file.
struct Route {
    std::vector<ByteString> arguments;
    ByteString dest;
    ByteString destFolder;
};

const Route Routes[] = {
    {{"--gb-to-big5", "-o", "dest.txt"}, "dest.txt", ""},
    {{"--gb-to-big5", "--output-dir", "out", "/dev/stdin"}, "out/stdin", "out"},
};

// Whether the file system offers unnamed files.
enum class FileSystem { WithUnnamedFiles, WithoutUnnamedFiles };

class StoppedConversionTest : public ::testing::TestWithParam<std::tuple<StopCase, FileSystem>> {
  protected:
    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (Named()) {
            if (const std::string why = UnnamedFilesRefusalUnavailable(); !why.empty())
                GTEST_SKIP() << why;
        }
        std::filesystem::create_directory(FWork.Path("out"));
    }

    bool Named() const { return std::get<1>(GetParam()) == FileSystem::WithoutUnnamedFiles; }

    std::vector<ByteString> Leftovers(const ByteString& folder) const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(FWork.Path(folder))) {
            if (entry.path().filename().string().starts_with(".quendrel-"))
                names.push_back(entry.path().string());
        }
        return names;
    }

    TScratchFolder FWork;
};

mode_t ModeOf(const ByteString& fileName) {
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

TEST_P(StoppedConversionTest, LeavesTheOldDestinationOrTheWholeNewOne) {
    const StopCase& c = std::get<0>(GetParam());
    const ByteString input = LongInput();
    for (const Route& route : Routes) {
        SCOPED_TRACE(route.dest);
        const ByteString dest = FWork.Path(route.dest);
        WriteBytes(dest, OldText);
        ASSERT_EQ(::chmod(dest.c_str(), 0644), 0);
        RunStreams streams = RunStreams::Text("", true);
        streams.noUnnamedFiles = Named();
        TConverterProcess process(FWork.Path(""), route.arguments, streams);
        // Returns once the program has read all but what the pipe holds, so
        // that much is converted and written by now.
        process.Feed(input);
        RunResult result;
        if (c.signalNumber == 0) {
            result = process.Wait();
            EXPECT_EQ(result.status, 0);
        } else {
            // Mid-conversion: the output so far is in a file without a
            // name, or in a temporary file only its owner may open.
            const std::vector<ByteString> leftovers = Leftovers(route.destFolder);
            ASSERT_EQ(leftovers.size(), Named() ? 1U : 0U);
            if (Named()) {
                EXPECT_EQ(ModeOf(leftovers.front()), 0600U);
            }
            process.Signal(c.signalNumber);
            // The input never ends: only the signal stops the program.
            result = process.Wait(TConverterProcess::Input::KeepOpen);
            EXPECT_EQ(result.signal, c.signalNumber);
        }
        EXPECT_TRUE(SameBytes(ReadBytes(dest), c.signalNumber == 0 ? LongOutput() : OldText));
        EXPECT_EQ(ModeOf(dest), 0644U);
        if (c.cleansUp || !Named()) {
            EXPECT_EQ(Leftovers(route.destFolder), std::vector<ByteString>{});
        } else {
            EXPECT_EQ(Leftovers(route.destFolder).size(), 1U);
        }
        for (const ByteString& leftover : Leftovers(route.destFolder))
            std::filesystem::remove(leftover);
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedConversionTest,
                         ::testing::Combine(::testing::ValuesIn(StopCases),
                                            ::testing::Values(FileSystem::WithUnnamedFiles,
                                                              FileSystem::WithoutUnnamedFiles)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == FileSystem::WithUnnamedFiles
                                         ? ""
                                         : "_NamedTemporary");
                         });

// What a run killed without warning leaves where the file system has no
// unnamed files, a later run into the same folder removes; a temporary file
// that a running conversion, or anyone, holds it keeps, and every other name.
class StaleTemporaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = UnnamedFilesRefusalUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    std::set<ByteString> Leftovers() const {
        std::set<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(FWork.Root())) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".quendrel-") || name.ends_with(".tmp"))
                names.insert(name);
        }
        return names;
    }

    // Starts a conversion of a long input through a pipe into `dest`, and
    // returns once it writes its temporary file.
    std::unique_ptr<TConverterProcess> StartLong(const ByteString& dest) const {
        RunStreams streams = RunStreams::Text("", true);
        streams.noUnnamedFiles = true;
        auto process = std::make_unique<TConverterProcess>(
            FWork.Root(), std::vector<ByteString>{"--gb-to-big5", "-o", dest}, streams);
        process->Feed(LongInput());
        return process;
    }

    // The one name in `after` that is not in `before`.
    static ByteString Added(const std::set<ByteString>& before, const std::set<ByteString>& after) {
        std::vector<ByteString> added;
        std::ranges::set_difference(after, before, std::back_inserter(added));
        EXPECT_EQ(added.size(), 1U);
        return added.empty() ? ByteString() : added.front();
    }

    TScratchFolder FWork;
};

TEST_F(StaleTemporaryTest, ALaterRunRemovesWhatAKilledRunLeft) {
    // Still writing through the whole test.
    const std::unique_ptr<TConverterProcess> running = StartLong("running.txt");
    const std::set<ByteString> written = Leftovers();
    ASSERT_EQ(written.size(), 1U);

    const std::unique_ptr<TConverterProcess> killed = StartLong("killed.txt");
    const ByteString left = Added(written, Leftovers());
    killed->Signal(SIGKILL);
    EXPECT_EQ(killed->Wait(TConverterProcess::Input::KeepOpen).signal, SIGKILL);
    ASSERT_TRUE(Leftovers().contains(left));

    // Held as a conversion holds its file, and names of other patterns.
    const ByteString held = ".quendrel-1-0.tmp";
    WriteBytes(FWork.Path(held), "being written");
    const TFileHandle holder(::open(FWork.Path(held).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.Descriptor(), LOCK_EX | LOCK_NB), 0);
    for (const char* other : {".quendrel-notes.txt", "x.tmp", ".quendrel-1-0.tmp~"})
        WriteBytes(FWork.Path(other), "not a temporary file");
    const std::set<ByteString> kept = [&] {
        std::set<ByteString> names = Leftovers();
        names.erase(left);
        return names;
    }();

    RunStreams streams = RunStreams::Text("\xD6\xD0\xCE\xC4 line of text\r\n");
    streams.noUnnamedFiles = true;
    const RunResult later =
        RunConverter(FWork.Root(), {"--gb-to-big5", "-o", "later.txt"}, streams);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(ReadBytes(FWork.Path("later.txt")), "\xA4\xA4\xA4\xE5 line of text\r\n");
    EXPECT_EQ(Leftovers(), kept);

    // The running conversion was left to write, and ends as it should.
    EXPECT_EQ(running->Wait().status, 0);
    EXPECT_TRUE(SameBytes(ReadBytes(FWork.Path("running.txt")), LongOutput()));
    std::set<ByteString> others = kept;
    others.erase(*written.begin());
    EXPECT_EQ(Leftovers(), others);
}

// A named temporary file that a kill left between its naming and the rename
// is removed by the next run into the folder also where the file system has
// unnamed files, whichever way that run writes its destination.
TEST(StaleTemporaryEverywhere, ANextRunWithUnnamedFilesRemovesIt) {
    if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    struct Case {
        const char* name;
        void (*make)(const TScratchFolder& work);
    };
    const Case cases[] = {
        {"a new destination", [](const TScratchFolder&) {}},
        {"a destination replaced",
         [](const TScratchFolder& work) { WriteBytes(work.Path("dest.txt"), OldText); }},
        {"a destination written in place",
         [](const TScratchFolder& work) {
             WriteBytes(work.Path("dest.txt"), OldText);
             std::filesystem::create_hard_link(work.Path("dest.txt"), work.Path("link.txt"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TScratchFolder work;
        c.make(work);
        const ByteString left = work.Path(".quendrel-4242-0.tmp");
        WriteBytes(left, "a whole new text that never got its name");
        const RunResult result = RunConverter(work.Root(), {"--gb-to-big5", "-o", "dest.txt"},
                                              RunStreams::Text("\xD6\xD0\xCE\xC4 text\r\n"));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ReadBytes(work.Path("dest.txt")), "\xA4\xA4\xA4\xE5 text\r\n");
        EXPECT_FALSE(Exists(left));
    }
}

} // namespace
