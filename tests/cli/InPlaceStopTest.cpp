// quendrel-convert stopped while it writes a destination in place (one with
// another hard link): at every moment the old text can be had back. A stop
// the program is told of puts it back at once; after one it is not told of
// (SIGKILL) the copy of the old text stays beside the destination, or in the
// temporary folder where the destination's folder may not be written, and
// the next run that looks there puts it back and says so, or names the copy.

#include "FileBytes.h"
#include "NoUnnamedFiles.h"
#include "TConverterProcess.h"
#include "TScratchFolder.h"
#include "TUnprivileged.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

constexpr std::size_t InputSize = 2 * 1024 * 1024;

// Lines of GB2312 中文, more than the pipe and the buffers hold, and what
// they become in Big5.
ByteString Input() {
    ByteString text;
    while (text.size() < InputSize)
        text += "\xD6\xD0\xCE\xC4 line of text\r\n";
    return text;
}
const ByteString ShortInput = "\xD6\xD0\xCE\xC4 short\r\n";
const ByteString ShortOutput = "\xA4\xA4\xA4\xE5 short\r\n";

// An old text far longer than a write buffer, so that its truncation shows.
ByteString OldText() {
    ByteString text;
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += "old line " + std::to_string(i) + "\r\n";
    return text;
}

struct StopCase {
    const char* name;
    int signalNumber;
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

const StopCase StopCases[] = {
    {"Killed", SIGKILL},         {"Terminated", SIGTERM},     {"PowerFailure", SIGPWR},
    {"VirtualAlarm", SIGVTALRM}, {"Profiling", SIGPROF},      {"InputOutput", SIGIO},
    {"BadSystemCall", SIGSYS},   {"RealTime2", SIGRTMIN + 2}, {"RealTimeLast", SIGRTMAX},
    {"Segfault", SIGSEGV},       {"BusError", SIGBUS},        {"Aborted", SIGABRT},
};

// How much of the input the program has been given when it is stopped:
// little past the start, the middle, all but the end.
constexpr std::size_t FedSizes[] = {70 * 1024, InputSize / 2, InputSize};

enum class FileSystem { WithUnnamedFiles, WithoutUnnamedFiles };

using Param = std::tuple<StopCase, FileSystem>;

// Whether the program runs under an emulator, through the script the build
// writes for it.
bool Emulated() {
    const char* program = std::getenv("QUENDREL_CONVERT");
    return program != nullptr && std::string_view(program).ends_with("-emulated");
}

// A stop by `signalNumber` on a file system with or without unnamed files.
class InPlaceTest : public ::testing::Test {
  protected:
    InPlaceTest(int signalNumber, FileSystem fileSystem)
        : FSignal(signalNumber), FNamed(fileSystem == FileSystem::WithoutUnnamedFiles) {}

    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        // qemu's user mode keeps the last real-time signals for itself.
        if (FSignal == SIGRTMAX && Emulated())
            GTEST_SKIP() << "the emulator takes this signal for its own use";
        if (Named()) {
            if (const std::string why = UnnamedFilesRefusalUnavailable(); !why.empty())
                GTEST_SKIP() << why;
        }
    }

    int Signal() const { return FSignal; }
    bool Named() const { return FNamed; }

    RunStreams Streams(const ByteString& input, bool throughPipe) const {
        RunStreams streams = RunStreams::Text(input, throughPipe);
        streams.noUnnamedFiles = Named();
        streams.unprivileged = FUnprivileged;
        streams.environment = {"TMPDIR=" + FWork.Path("tmp")};
        return streams;
    }

    // The copies of old texts in `folder`.
    std::vector<ByteString> Copies(const ByteString& folder) const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(FWork.Path(folder))) {
            if (entry.path().filename().string().starts_with(".quendrel-saved-"))
                names.push_back(entry.path().string());
        }
        return names;
    }

    // Starts a conversion into `dest`, feeds it `fed` bytes, and stops it by
    // the case's signal once it is writing in place.
    void StopWhileWritingInPlace(const ByteString& dest, std::size_t fed,
                                 const ByteString& copyFolder) {
        TConverterProcess process(FWork.Root(), {"--gb-to-big5", "-o", dest}, Streams("", true));
        process.Feed(FInput.substr(0, fed));
        // The copy is made, and the destination cut, before the first byte
        // of the new text is written.
        const auto start = std::chrono::steady_clock::now();
        while (Copies(copyFolder).empty() || !WrittenOver(FWork.Path(dest))) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120))
                << "the program never wrote in place";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        process.Signal(Signal());
        EXPECT_EQ(process.Wait(TConverterProcess::Input::KeepOpen).signal, Signal());
    }

    // Whether `dest` no longer starts as the old text, cut or written over.
    bool WrittenOver(const ByteString& dest) const {
        const ByteString start = ReadBytes(dest).substr(0, 16);
        return start != FOld.substr(0, 16);
    }

    TScratchFolder FWork;
    const ByteString FInput = Input();
    const ByteString FOld = OldText();
    bool FUnprivileged = false;

  private:
    int FSignal;
    bool FNamed;
};

class InPlaceStopTest : public InPlaceTest, public ::testing::WithParamInterface<Param> {
  protected:
    InPlaceStopTest()
        : InPlaceTest(std::get<0>(GetParam()).signalNumber, std::get<1>(GetParam())) {}
};

class LeftCopyTest : public InPlaceTest, public ::testing::WithParamInterface<FileSystem> {
  protected:
    LeftCopyTest() : InPlaceTest(SIGKILL, GetParam()) {}
};

mode_t ModeOf(const ByteString& fileName) {
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

TEST_P(InPlaceStopTest, BesideTheDestination) {
    const ByteString dest = FWork.Path("inplace.txt");
    const ByteString shown = std::filesystem::canonical(FWork.Root()).string() + "/inplace.txt";
    std::filesystem::create_directory(FWork.Path("tmp"));
    for (const std::size_t fed : FedSizes) {
        SCOPED_TRACE("stopped after " + std::to_string(fed) + " bytes");
        std::filesystem::remove(dest);
        std::filesystem::remove(FWork.Path("link.txt"));
        WriteBytes(dest, FOld);
        std::filesystem::create_hard_link(dest, FWork.Path("link.txt"));
        StopWhileWritingInPlace("inplace.txt", fed, "");
        if (Signal() != SIGKILL) {
            // Told of the stop, the program put the old text back itself.
            EXPECT_EQ(ReadBytes(dest), FOld);
            EXPECT_EQ(Copies(""), std::vector<ByteString>{});
        } else {
            const std::vector<ByteString> copies = Copies("");
            ASSERT_EQ(copies.size(), 1U);
            EXPECT_EQ(ReadBytes(copies.front()), FOld);
            EXPECT_EQ(ModeOf(copies.front()), 0600U);
        }
        // The next run into the folder puts back what is left, and says so.
        const RunResult next = RunConverter(FWork.Root(), {"--gb-to-big5", "-o", "other.txt"},
                                            Streams(ShortInput, false));
        EXPECT_EQ(next.status, 0);
        EXPECT_EQ(next.err, Signal() == SIGKILL
                                ? "quendrel-convert: " + shown +
                                      ": left half written by a stopped conversion; its "
                                      "old text was put back\n"
                                : "");
        EXPECT_EQ(ReadBytes(dest), FOld);
        EXPECT_EQ(ReadBytes(FWork.Path("link.txt")), FOld);
        EXPECT_EQ(Copies(""), std::vector<ByteString>{});
    }
}

TEST_P(LeftCopyTest, WithoutItsDestinationIsNamedAndKept) {
    const ByteString dest = FWork.Path("inplace.txt");
    std::filesystem::create_directory(FWork.Path("tmp"));
    WriteBytes(dest, FOld);
    std::filesystem::create_hard_link(dest, FWork.Path("link.txt"));
    StopWhileWritingInPlace("inplace.txt", InputSize / 2, "");
    const std::vector<ByteString> copies = Copies("");
    ASSERT_EQ(copies.size(), 1U);
    // The user removed the half-written file.
    std::filesystem::remove(dest);
    std::filesystem::remove(FWork.Path("link.txt"));
    const ByteString shown = std::filesystem::canonical(FWork.Root()).string() + "/" +
                             std::filesystem::path(copies.front()).filename().string();
    const RunResult next =
        RunConverter(FWork.Root(), {"--gb-to-big5", "-o", "other.txt"}, Streams(ShortInput, false));
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err, "quendrel-convert: " + shown +
                            ": holds the old text of a file that a stopped conversion left half "
                            "written\n");
    EXPECT_EQ(Copies(""), copies);
    EXPECT_EQ(ReadBytes(copies.front()), FOld);
}

TEST_P(InPlaceStopTest, InTheTemporaryFolderWhereTheFolderMayNotBeWritten) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can convert as another user";
    if (const std::string why = TConverterProcess::UnavailableToOthers(); !why.empty())
        GTEST_SKIP() << why;
    FUnprivileged = true;
    const ByteString folder = FWork.Path("locked");
    const ByteString dest = folder + "/inplace.txt";
    std::filesystem::create_directory(folder);
    std::filesystem::create_directory(FWork.Path("tmp"));
    ASSERT_EQ(::chmod(FWork.Path("tmp").c_str(), 01777), 0);
    ASSERT_EQ(::chmod(FWork.Root().c_str(), 0777), 0);
    for (const std::size_t fed : FedSizes) {
        SCOPED_TRACE("stopped after " + std::to_string(fed) + " bytes");
        WriteBytes(dest, FOld);
        ASSERT_EQ(::chmod(dest.c_str(), 0666), 0);
        StopWhileWritingInPlace("locked/inplace.txt", fed, "tmp");
        if (Signal() != SIGKILL) {
            EXPECT_EQ(ReadBytes(dest), FOld);
            EXPECT_EQ(Copies("tmp"), std::vector<ByteString>{});
            continue;
        }
        const std::vector<ByteString> copies = Copies("tmp");
        ASSERT_EQ(copies.size(), 1U);
        EXPECT_EQ(ReadBytes(copies.front()), FOld);
        // The next run into that destination puts the old text back; its
        // own conversion then fails inside the loop, and leaves it so.
        const RunResult next = RunConverter(
            FWork.Root(), {"--gb-to-big5", "-o", "locked/inplace.txt", "/proc/self/mem"},
            Streams("", false));
        EXPECT_EQ(next.status, 1);
        EXPECT_EQ(MessageLines(next.err).front(),
                  "locked/inplace.txt: left half written by a stopped conversion; its old text "
                  "was put back");
        EXPECT_EQ(ReadBytes(dest), FOld);
        EXPECT_EQ(Copies("tmp"), std::vector<ByteString>{});
    }
}

std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == FileSystem::WithUnnamedFiles ? "" : "_NamedTemporary");
}

INSTANTIATE_TEST_SUITE_P(Stops, InPlaceStopTest,
                         ::testing::Combine(::testing::ValuesIn(StopCases),
                                            ::testing::Values(FileSystem::WithUnnamedFiles,
                                                              FileSystem::WithoutUnnamedFiles)),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Killed, LeftCopyTest,
                         ::testing::Values(FileSystem::WithUnnamedFiles,
                                           FileSystem::WithoutUnnamedFiles),
                         [](const auto& info) {
                             return std::string(info.param == FileSystem::WithUnnamedFiles
                                                    ? "UnnamedFiles"
                                                    : "NamedTemporary");
                         });

} // namespace
