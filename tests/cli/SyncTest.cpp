// What quendrel-convert syncs, and when, seen in its system calls through
// strace: a new text is on the disk before it gets a destination's name, the
// names are on the disk after, and the copy of an old text written in place
// is on the disk under its name before the destination is cut. A power loss
// then leaves every destination old or new, whole.

#include "FileBytes.h"
#include "NoUnnamedFiles.h"
#include "TConverterProcess.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Strace = "/usr/bin/strace";

// One system call of the trace: its name, the path strace gives its first
// descriptor, its text, and whether it succeeded.
struct Call {
    ByteString name;
    ByteString path;
    ByteString text;
    bool succeeded = false;
};

// "123 name(4</path>, ...) = 0", the process number padded with spaces to
// five places; calls strace could not finish are left out.
std::optional<Call> ParseCall(const ByteString& line) {
    const std::size_t space = line.find(' ');
    const std::size_t name = line.find_first_not_of(' ', space);
    const std::size_t open = line.find('(');
    if (space == ByteString::npos || name == ByteString::npos || open == ByteString::npos ||
        open < name)
        return std::nullopt;
    Call call;
    call.name = line.substr(name, open - name);
    call.text = line;
    const std::size_t pathStart = line.find('<', open);
    const std::size_t pathEnd = line.find(">,", pathStart);
    const std::size_t pathEndLast = line.find(">)", pathStart);
    const std::size_t end = std::min(pathEnd, pathEndLast);
    if (pathStart != ByteString::npos && end != ByteString::npos &&
        line.find_first_not_of("0123456789", open + 1) == pathStart)
        call.path = line.substr(pathStart + 1, end - pathStart - 1);
    const std::size_t result = line.rfind(") = ");
    call.succeeded = result != ByteString::npos && line.compare(result + 4, 2, "-1") != 0 &&
                     line.compare(result + 4, 1, "?") != 0;
    return call;
}

std::vector<Call> ReadTrace(const ByteString& fileName) {
    std::vector<Call> calls;
    const ByteString text = ReadBytes(fileName);
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == ByteString::npos)
            end = text.size();
        if (auto call = ParseCall(text.substr(start, end - start)))
            calls.push_back(std::move(*call));
        start = end + 1;
    }
    return calls;
}

bool IsOneOf(const ByteString& name, std::initializer_list<const char*> names) {
    for (const char* one : names) {
        if (name == one)
            return true;
    }
    return false;
}

// A write of text into a file: not to standard output or error.
bool IsWrite(const Call& call) {
    if (!call.succeeded || !IsOneOf(call.name, {"write", "pwrite64", "copy_file_range"}))
        return false;
    return call.name == "copy_file_range" ||
           (call.text.find("(1<") == ByteString::npos && call.text.find("(2<") == ByteString::npos);
}

bool IsSync(const Call& call) {
    return call.succeeded && IsOneOf(call.name, {"fsync", "fdatasync", "syncfs"});
}

// The name a rename or link gives, its last quoted argument.
ByteString NameGiven(const Call& call) {
    const std::size_t last = call.text.rfind('"');
    const std::size_t first = last == ByteString::npos ? last : call.text.rfind('"', last - 1);
    if (first == ByteString::npos)
        return {};
    return call.text.substr(first + 1, last - first - 1);
}

bool IsNaming(const Call& call) {
    return call.succeeded &&
           IsOneOf(call.name, {"rename", "renameat", "renameat2", "link", "linkat"});
}

// The folder a rename or link names into: the path of its last descriptor.
ByteString FolderOfNaming(const Call& call) {
    const std::size_t last = call.text.rfind('"');
    const std::size_t first = last == ByteString::npos ? last : call.text.rfind('"', last - 1);
    const std::size_t close = call.text.rfind(">, \"", first);
    const std::size_t open = close == ByteString::npos ? close : call.text.rfind('<', close);
    if (open == ByteString::npos)
        return {};
    return call.text.substr(open + 1, close - open - 1);
}

// Checks that each name in `destinations` is given only to a text synced
// since it was last written, and that each folder is synced after the last
// name it got.
void ExpectSyncedAroundNames(const std::vector<Call>& calls,
                             const std::set<ByteString>& destinations) {
    bool writtenSinceSync = false;
    std::set<ByteString> named;
    std::set<ByteString> folders;
    for (const Call& call : calls) {
        if (IsWrite(call))
            writtenSinceSync = true;
        if (IsSync(call)) {
            writtenSinceSync = false;
            folders.erase(call.path);
        }
        if (IsNaming(call) && destinations.contains(NameGiven(call))) {
            EXPECT_FALSE(writtenSinceSync) << "named before it was synced: " << call.text;
            named.insert(NameGiven(call));
            folders.insert(FolderOfNaming(call));
        }
    }
    EXPECT_EQ(named, destinations) << "not every destination was given its name";
    EXPECT_EQ(folders, std::set<ByteString>{}) << "a folder not synced after its names";
}

struct SyncCase {
    const char* name;
    bool named;   // on a file system without unnamed files
    bool batch;   // a batch of files, or one
    bool replace; // over an earlier run's output
};

void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.name;
}

const SyncCase SyncCases[] = {
    {"OneNewFile", false, false, false},
    {"OneReplacedFile", false, false, true},
    {"BatchOfNewFiles", false, true, false},
    {"BatchOfReplacedFiles", false, true, true},
    {"OneNewFile_NamedTemporary", true, false, false},
    {"OneReplacedFile_NamedTemporary", true, false, true},
    {"BatchOfNewFiles_NamedTemporary", true, true, false},
    {"BatchOfReplacedFiles_NamedTemporary", true, true, true},
};

const ByteString Big5Line = "\xA4\xA4\xA4\xE5 line of text\r\n";

class SyncTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
        if (::access(Strace, X_OK) != 0)
            GTEST_SKIP() << Strace << " is missing (scripts/install-deps.sh test)";
        // strace needs to trace: a container may forbid it.
        const RunResult probe = Traced({"--version"}, {});
        if (probe.status != 0)
            GTEST_SKIP() << "strace cannot trace here: " << probe.err;
    }

    // quendrel-convert with `arguments`, traced into FWork's trace.log.
    RunResult Traced(const std::vector<ByteString>& arguments, RunStreams streams) const {
        streams.through = {Strace,
                           "-f",
                           "-qq",
                           "-y",
                           "-e",
                           "signal=none",
                           "-e",
                           "trace=write,pwrite64,copy_file_range,fsync,fdatasync,syncfs,?rename,"
                           "renameat,renameat2,?link,linkat,ftruncate,unlinkat",
                           "-o",
                           FTrace.Path("trace.log"),
                           "--"};
        return RunConverter(FWork.Root(), arguments, streams);
    }

    std::vector<Call> Trace() const { return ReadTrace(FTrace.Path("trace.log")); }

    TScratchFolder FWork;
    TScratchFolder FTrace;
};

class SyncAroundNamesTest : public SyncTest, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(SyncAroundNamesTest, EachTextIsSyncedBeforeItsNameAndEachFolderAfter) {
    const SyncCase& c = GetParam();
    if (c.named) {
        if (const std::string why = UnnamedFilesRefusalUnavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
    std::vector<ByteString> arguments = {"--big5-to-gb"};
    std::set<ByteString> destinations;
    if (c.batch) {
        std::filesystem::create_directory(FWork.Path("in"));
        arguments.insert(arguments.end(), {"--output-dir", "out"});
        for (int i = 0; i < 40; ++i) {
            const ByteString name = "f" + std::to_string(i) + ".txt";
            WriteBytes(FWork.Path("in/" + name), Big5Line);
            arguments.push_back("in/" + name);
            destinations.insert(name);
        }
    } else {
        arguments.insert(arguments.end(), {"-o", "dest.txt"});
        destinations.insert("dest.txt");
    }
    RunStreams streams = RunStreams::Text(Big5Line);
    streams.noUnnamedFiles = c.named;
    if (c.replace) {
        const RunResult first = RunConverter(FWork.Root(), arguments, streams);
        ASSERT_EQ(first.status, 0) << first.err;
    }
    const RunResult result = Traced(arguments, streams);
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectSyncedAroundNames(Trace(), destinations);
}

INSTANTIATE_TEST_SUITE_P(Routes, SyncAroundNamesTest, ::testing::ValuesIn(SyncCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In place, the copy of the old text is synced, named, and its name synced,
// before the destination is cut; the copy goes only once the new text is
// synced.
TEST_F(SyncTest, TheOldTextOfAFileWrittenInPlaceIsOnTheDiskBeforeItIsCut) {
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "without unnamed files" : "with unnamed files");
        if (named && !UnnamedFilesRefusalUnavailable().empty())
            continue;
        const ByteString dest = FWork.Path("dest.txt");
        std::filesystem::remove(dest);
        std::filesystem::remove(FWork.Path("link.txt"));
        WriteBytes(dest, "the old text\r\n");
        std::filesystem::create_hard_link(dest, FWork.Path("link.txt"));
        RunStreams streams = RunStreams::Text(Big5Line);
        streams.noUnnamedFiles = named;
        const RunResult result = Traced({"--big5-to-gb", "-o", "dest.txt"}, streams);
        ASSERT_EQ(result.status, 0) << result.err;
        const ByteString folder = std::filesystem::canonical(FWork.Root()).string();
        enum class Step { Copying, Named, FolderSynced, Cut, NewTextSynced, CopyRemoved };
        Step step = Step::Copying;
        bool writtenSinceSync = false;
        for (const Call& call : Trace()) {
            if (IsWrite(call))
                writtenSinceSync = true;
            if (IsSync(call)) {
                writtenSinceSync = false;
                if (step == Step::Named && call.path == folder)
                    step = Step::FolderSynced;
                if (step == Step::Cut && call.path == folder + "/dest.txt")
                    step = Step::NewTextSynced;
            }
            if (step == Step::Copying && IsNaming(call) &&
                NameGiven(call).starts_with(".quendrel-saved-")) {
                EXPECT_FALSE(writtenSinceSync) << "named before it was synced: " << call.text;
                step = Step::Named;
            }
            if (call.succeeded && call.name == "ftruncate" && call.path == folder + "/dest.txt") {
                EXPECT_EQ(step, Step::FolderSynced) << "cut before its old text was safe";
                step = Step::Cut;
            }
            if (call.succeeded && call.name == "unlinkat" &&
                NameGiven(call).starts_with(".quendrel-saved-")) {
                EXPECT_EQ(step, Step::NewTextSynced) << "the copy went before the new text was "
                                                        "on the disk";
                step = Step::CopyRemoved;
            }
        }
        EXPECT_EQ(step, Step::CopyRemoved);
    }
}

} // namespace
