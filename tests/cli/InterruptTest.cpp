// quendrel-convert stopped in the middle of a conversion over an existing
// destination: the destination is the old file or the whole new one, never
// a fragment, and a stop it is told of leaves no temporary file behind.

#include "FileBytes.h"
#include "SameBytes.h"
#include "TConverterProcess.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <ostream>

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
    {"InputEnds", 0, true},   {"Interrupted", SIGINT, true}, {"Terminated", SIGTERM, true},
    {"HungUp", SIGHUP, true}, {"Killed", SIGKILL, false},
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

class StoppedConversionTest : public ::testing::TestWithParam<StopCase> {
  protected:
    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directory(FWork.Path("out"));
    }

    std::vector<ByteString> Leftovers(const ByteString& folder) const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(FWork.Path(folder))) {
            if (entry.path().filename().string().starts_with(".quendrel-"))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TScratchFolder FWork;
};

TEST_P(StoppedConversionTest, LeavesTheOldDestinationOrTheWholeNewOne) {
    const StopCase& c = GetParam();
    const ByteString input = LongInput();
    for (const Route& route : Routes) {
        SCOPED_TRACE(route.dest);
        const ByteString dest = FWork.Path(route.dest);
        WriteBytes(dest, OldText);
        TConverterProcess process(FWork.Path(""), route.arguments, RunStreams::Text("", true));
        // Returns once the program has read all but what the pipe holds, so
        // that much is converted and written by now.
        process.Feed(input);
        RunResult result;
        if (c.signalNumber == 0) {
            result = process.Wait();
            EXPECT_EQ(result.status, 0);
        } else {
            // Mid-conversion: the output so far is in a temporary file.
            EXPECT_EQ(Leftovers(route.destFolder).size(), 1U);
            process.Signal(c.signalNumber);
            // The input never ends: only the signal stops the program.
            result = process.Wait(TConverterProcess::Input::KeepOpen);
            EXPECT_EQ(result.signal, c.signalNumber);
        }
        EXPECT_TRUE(SameBytes(ReadBytes(dest), c.signalNumber == 0 ? LongOutput() : OldText));
        if (c.cleansUp) {
            EXPECT_EQ(Leftovers(route.destFolder), std::vector<ByteString>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedConversionTest, ::testing::ValuesIn(StopCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
