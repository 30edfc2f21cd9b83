// The batch faults again, through the command-line tool: its file list is a
// batch with the window's rules. The tool runs with a low limit of open
// descriptors, so that a descriptor kept per file would end a long batch.

#include "FaultTest.h"
#include "TConverterProcess.h"
#include "TUnprivileged.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DescriptorLimit = 16;
constexpr int Failed = 1;

class CommandLineBatchTest : public FaultTest {
  protected:
    void SetUp() override {
        FaultTest::SetUp();
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    struct Result {
        int status;
        std::vector<ByteString> messages; // a line each, without the program's name
    };

    Result Run(const std::vector<ByteString>& arguments, bool unprivileged = false) {
        std::vector<ByteString> all = {"--big5-to-gb", "--html-charset"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        RunStreams streams;
        streams.unprivileged = unprivileged;
        streams.descriptors = DescriptorLimit;
        const RunResult result = RunConverter(Path(""), all, streams);
        return {result.status, MessageLines(result.err)};
    }
};

struct ListedCase {
    const char* name;
    // Spoils the third of five sources; returns the name listed in its place.
    ByteString (*fault)(FaultTest& test, const ByteString& source);
    const char* message;
};

void PrintTo(const ListedCase& c, std::ostream* os) {
    *os << c.name;
}

class ListedSourceTest : public CommandLineBatchTest,
                         public ::testing::WithParamInterface<ListedCase> {};

TEST_P(ListedSourceTest, FollowsTheBatchRules) {
    if (const std::string why = TConverterProcess::UnavailableToOthers(); !why.empty())
        GTEST_SKIP() << why;
    const ByteString out = MakeFolder("out");
    TUnprivileged::GiveAway(out.c_str());
    std::vector<ByteString> sources;
    std::vector<ByteString> listed;
    for (int i = 0; i < 5; ++i) {
        sources.push_back(MakeSource(std::to_string(i) + ".txt", Text(300, i)));
        listed.push_back(i == 2 ? GetParam().fault(*this, sources[i]) : sources[i]);
    }
    listed.insert(listed.begin(), {"--output-dir", out});
    const Result result = Run(listed, true);

    // The file is told, the others converted as `cp -r` copies, and the
    // batch's count comes at its end.
    EXPECT_EQ(result.status, Failed);
    EXPECT_EQ(result.messages, (std::vector<ByteString>{listed[4] + ": " + GetParam().message,
                                                        "4 converted, 0 left out, 1 failed"}));
    for (int i = 0; i < 5; ++i) {
        const ByteString dest = out + "/" + std::to_string(i) + ".txt";
        if (i != 2)
            EXPECT_TRUE(SameBytes(ReadBytes(dest), Converted(ReadBytes(sources[i])))) << dest;
        else
            EXPECT_FALSE(Exists(dest)) << dest;
    }
}

const ListedCase ListedCases[] = {
    {"Missing",
     [](FaultTest& test, const ByteString& source) {
         test.MoveAway(source);
         return source;
     },
     "File not found: cannot open for reading (No such file or directory)"},
    {"Unreadable",
     [](FaultTest&, const ByteString& source) {
         ::chmod(source.c_str(), 0);
         return source;
     },
     "File access denied: cannot open for reading (Permission denied)"},
    {"Folder",
     [](FaultTest& test, const ByteString& source) {
         test.MoveAway(source);
         ::mkdir(source.c_str(), 0755);
         return source;
     },
     "File access denied: cannot open for reading (Is a directory)"},
    {"SymbolicLinkLoop",
     [](FaultTest& test, const ByteString& source) {
         test.MoveAway(source);
         std::filesystem::create_symlink(source, source);
         return source;
     },
     "I/O error 1921: the symbolic links form a loop: cannot open for reading (Too many levels of "
     "symbolic links)"},
    {"ReadsFail", [](FaultTest&, const ByteString&) { return ByteString("/proc/self/mem"); },
     "I/O error 1117: the device reported an input/output error: cannot read (Input/output error)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, ListedSourceTest, ::testing::ValuesIn(ListedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineBatchTest, DeviceThatIsAlwaysFull) {
    for (const char* folder : {"large", "small", "after"})
        MakeFolder(folder);
    const std::vector<ByteString> sources = {
        MakeSource("large/full", Text(3 * TTextWriter::DefaultBufferSize)),
        MakeSource("small/full", Text(100)), MakeSource("after/full", Text(100))};
    const Result result = Run({"--output-dir", "/dev", sources[0], sources[1], sources[2]});
    EXPECT_EQ(result.status, Failed);
    // The file that is full is named, inside the loop and at the close.
    EXPECT_EQ(result.messages, (std::vector<ByteString>{
                                   "/dev/full: Disk full: cannot write (No space left on device)",
                                   "/dev/full: Disk full: cannot write (No space left on device)",
                                   "/dev/full: Disk full: cannot write (No space left on device)",
                                   "0 converted, 0 left out, 3 failed"}));
}

TEST_F(CommandLineBatchTest, ReadOnlyMountedDestinationFolder) {
    const ByteString out = MakeFolder("out");
    if (const std::string why = MountReadOnly(out); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<ByteString> sources = {MakeSource("a.txt", Text(300)),
                                             MakeSource("b.txt", Text(300))};
    const Result result = Run({"--output-dir", out, sources[0], sources[1]});
    EXPECT_EQ(result.status, Failed);
    EXPECT_EQ(
        result.messages,
        (std::vector<ByteString>{
            out + "/a.txt: File access denied: cannot open for writing (Read-only file system)",
            out + "/b.txt: File access denied: cannot open for writing (Read-only file system)",
            "0 converted, 0 left out, 2 failed"}));
    EXPECT_FALSE(Exists(out + "/a.txt"));
    EXPECT_FALSE(Exists(out + "/b.txt"));
}

TEST_F(CommandLineBatchTest, NamesInAnyEncoding) {
    const ByteString names[] = {"\xA5\x5C\xAF\xE0.htm", "\xB3\x5C", "\xFF\xFE\x80 raw.txt"};
    const ByteString dests[] = {"\xA5\x5C\xAF\xE0_big5.htm", "\xB3\x5C_big5",
                                "\xFF\xFE\x80 raw_big5.txt"};
    std::vector<ByteString> arguments = {"--suffix", "_big5"};
    for (const ByteString& name : names)
        arguments.push_back(MakeSource(name, Text(300)));
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.messages.empty());
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_TRUE(SameBytes(ReadBytes(Path(dests[i])), Converted(ReadBytes(Path(names[i])))))
            << dests[i];
}

TEST_F(CommandLineBatchTest, TenThousandFilesWithFewDescriptors) {
    MakeFolder("many");
    std::vector<ByteString> arguments = {"--suffix", "_big5"};
    for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "many/%05d.txt", i);
        MakeSource(name, Text(120, i));
        arguments.push_back(name); // relative to the tool's folder
    }
    const Result result = Run(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.messages.empty());
    int wrong = 0;
    for (std::size_t i = 2; i < arguments.size(); ++i) {
        const ByteString source = Path(arguments[i]);
        const ByteString dest = source.substr(0, source.size() - 4) + "_big5.txt";
        wrong += ReadBytes(dest) != Converted(ReadBytes(source));
    }
    EXPECT_EQ(wrong, 0) << "destinations that differ from their conversion";
}

} // namespace
