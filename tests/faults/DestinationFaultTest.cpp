// Destinations that cannot be written, and destinations that are the source
// under another name.

#include "FaultTest.h"
#include "TUnprivileged.h"

#include <filesystem>
#include <ostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using DestinationFaultTest = FaultTest;

// No destination of the two entries can be created: each is told, naming
// its destination, and the batch goes on to its end.
void ExpectBothFailed(const BatchOutcome& outcome, const ByteString& message,
                      const std::vector<ByteString>& dests) {
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(outcome.shown, std::vector<ByteString>(2, message));
    EXPECT_EQ(outcome.shownFor, dests);
    EXPECT_EQ(outcome.started, 2U);
    EXPECT_EQ(outcome.failed, 2U);
    for (const ByteString& dest : dests)
        EXPECT_FALSE(Exists(dest)) << dest;
}

TEST_F(DestinationFaultTest, ReadOnlyMountedDestinationFolder) {
    const ByteString out = MakeFolder("out");
    if (const std::string why = MountReadOnly(out); !why.empty())
        GTEST_SKIP() << why;
    const BatchOutcome outcome = RunBatch(
        {MakeSource("a.txt", Text(300)), MakeSource("b.txt", Text(300))}, OtherFolder(out));
    ExpectBothFailed(outcome, "File access denied: cannot open for writing (Read-only file system)",
                     {out + "/a.txt", out + "/b.txt"});
}

// A batch gives its new texts their names a group at a time: a folder that
// may no longer be written when the names are to be given leaves those
// destinations with their old texts, and the batch ends naming them as not
// converted. The files after were written in place meanwhile, whole.
TEST_F(DestinationFaultTest, FolderClosedBeforeTheNamesAreGiven) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can convert as another user";
    const ByteString out = MakeFolder("out");
    TUnprivileged::GiveAway(out.c_str());
    const char* const names[] = {"a.txt", "b.txt", "c.txt", "d.txt"};
    std::vector<ByteString> sources;
    for (const char* name : names) {
        sources.push_back(MakeSource(name, Text(300)));
        WriteBytes(out + "/" + name, "the old text\r\n");
        TUnprivileged::GiveAway((out + "/" + name).c_str());
    }
    BatchOutcome outcome;
    {
        const TUnprivileged nobody;
        outcome = RunBatch(sources, OtherFolder(out), [&](std::size_t index) {
            if (index == 2) {
                ASSERT_EQ(::chmod(out.c_str(), 0555), 0);
            }
        });
    }
    ::chmod(out.c_str(), 0755);
    EXPECT_EQ(outcome.raised, "File access denied: cannot finish writing (Permission denied)");
    EXPECT_EQ(outcome.notConverted, (std::vector<ByteString>{sources[0], sources[1]}));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ReadBytes(out + "/" + names[i]),
                  i < 2 ? ByteString("the old text\r\n") : Converted(ReadBytes(sources[i])))
            << names[i];
    }
    for (const auto& entry : std::filesystem::directory_iterator(out))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".quendrel-")) << entry.path();
}

TEST_F(DestinationFaultTest, DestinationFolderWithoutWritePermission) {
    const ByteString out = MakeFolder("out");
    ASSERT_EQ(::chmod(out.c_str(), 0555), 0);
    const std::vector<ByteString> sources = {MakeSource("a.txt", Text(300)),
                                             MakeSource("b.txt", Text(300))};
    BatchOutcome outcome;
    {
        const TUnprivileged unprivileged;
        outcome = RunBatch(sources, OtherFolder(out));
    }
    ExpectBothFailed(outcome, "File access denied: cannot open for writing (Permission denied)",
                     {out + "/a.txt", out + "/b.txt"});
}

TEST_F(DestinationFaultTest, SourcesOnAReadOnlyMountWithTheDestinationsBeside) {
    const ByteString folder = MakeFolder("in");
    const std::vector<ByteString> sources = {MakeSource("in/a.htm", Text(300)),
                                             MakeSource("in/b.htm", Text(300))};
    if (const std::string why = MountReadOnly(folder); !why.empty())
        GTEST_SKIP() << why;
    ExpectBothFailed(RunBatch(sources, SameFolder("_big5")),
                     "File access denied: cannot open for writing (Read-only file system)",
                     {folder + "/a_big5.htm", folder + "/b_big5.htm"});
}

struct ExistingCase {
    const char* name;
    // Puts something at `dest`, the destination of `source`.
    void (*make)(const ByteString& source, const ByteString& dest);
    const char* message;
    // The whole batch is refused before it starts; else the entry fails and
    // the next is converted.
    bool refused;
};

void PrintTo(const ExistingCase& c, std::ostream* os) {
    *os << c.name;
}

class ExistingDestinationTest : public FaultTest,
                                public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingDestinationTest, FailsOrRefusesAndLeavesTheSourceAsItWas) {
    const ByteString out = MakeFolder("out");
    const ByteString source = MakeSource("a.txt", Text(1000));
    GetParam().make(source, out + "/a.txt");
    const ByteString second = MakeSource("b.txt", Text(300));
    const BatchOutcome outcome = RunBatch({source, second}, OtherFolder(out));
    if (GetParam().refused) {
        EXPECT_EQ(outcome.raised, GetParam().message);
        EXPECT_EQ(outcome.started, 0U);
        EXPECT_EQ(outcome.notConverted.size(), 2U);
        EXPECT_FALSE(Exists(out + "/b.txt"));
        return;
    }
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(outcome.shown, std::vector<ByteString>{GetParam().message});
    EXPECT_EQ(outcome.shownFor, std::vector<ByteString>{out + "/a.txt"});
    EXPECT_EQ(outcome.failed, 1U);
    EXPECT_TRUE(SameBytes(ReadBytes(out + "/b.txt"), Converted(ReadBytes(second))));
}

const ExistingCase ExistingCases[] = {
    {"Folder", [](const ByteString&, const ByteString& dest) { ::mkdir(dest.c_str(), 0755); },
     "File access denied: cannot open for writing (Is a directory)", false},
    {"SymbolicLinkLoop",
     [](const ByteString&, const ByteString& dest) { std::filesystem::create_symlink(dest, dest); },
     "I/O error 1921: the symbolic links form a loop: cannot open for writing (Too many levels "
     "of symbolic links)",
     false},
    // The source under another name: refused before anything is written.
    {"SymbolicLinkToTheSource",
     [](const ByteString& source, const ByteString& dest) {
         std::filesystem::create_symlink(source, dest);
     },
     "I/O error 32: the source and the destination are the same file", true},
    {"HardLinkToTheSource",
     [](const ByteString& source, const ByteString& dest) {
         std::filesystem::create_hard_link(source, dest);
     },
     "I/O error 32: the source and the destination are the same file", true},
};

INSTANTIATE_TEST_SUITE_P(Faults, ExistingDestinationTest, ::testing::ValuesIn(ExistingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DestinationFaultTest, SourceFolderTypedWithATrailingDelimiter) {
    // "in/" as the other folder gives in//a.txt: the names differ, the folder
    // is the same.
    const ByteString folder = MakeFolder("in");
    const std::vector<ByteString> sources = {MakeSource("in/a.txt", Text(1000)),
                                             MakeSource("in/b.txt", Text(300))};
    const BatchOutcome outcome = RunBatch(sources, OtherFolder(folder + "/"));
    EXPECT_EQ(outcome.raised, "The destination folder should not be the source folder.");
    EXPECT_EQ(outcome.started, 0U);
}

TEST_F(DestinationFaultTest, AFolderNamedInOtherCapitalsIsAnotherFolder) {
    MakeFolder("srcx");
    const std::vector<ByteString> sources = {MakeSource("srcx/a.txt", Text(300))};
    const BatchOutcome outcome = RunBatch(sources, OtherFolder(Path("SRCX")));
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(ReadBytes(Path("SRCX/a.txt")), Converted(ReadBytes(sources[0])));
}

// Lowers the limit of open descriptors to what is open now plus `extra`.
class TDescriptorLimit {
  public:
    explicit TDescriptorLimit(int extra) {
        ::getrlimit(RLIMIT_NOFILE, &FSaved);
        rlimit lowered = FSaved;
        // Descriptors are handed out lowest first: count up to the highest.
        lowered.rlim_cur = static_cast<rlim_t>(::dup(0));
        ::close(static_cast<int>(lowered.rlim_cur));
        lowered.rlim_cur += static_cast<rlim_t>(extra);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~TDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &FSaved); }
    TDescriptorLimit(const TDescriptorLimit&) = delete;
    TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;

  private:
    rlimit FSaved{};
};

TEST_F(DestinationFaultTest, NoDescriptorLeftForTheDestination) {
    const ByteString out = MakeFolder("out");
    const std::vector<ByteString> sources = {MakeSource("a.txt", Text(300)),
                                             MakeSource("b.txt", Text(300))};
    // Raises the error once with descriptors to spare: the first time the
    // undefined-behaviour checker meets a type, it needs a pipe to look at it.
    EXPECT_EQ(RunBatch({Path("missing.txt")}, OtherFolder(out)).shown,
              std::vector<ByteString>{
                  "File not found: cannot open for reading (No such file or directory)"});
    BatchOutcome outcome;
    {
        const TDescriptorLimit limit(1); // the source's
        outcome = RunBatch(sources, OtherFolder(out));
    }
    ExpectBothFailed(outcome, "Too many open files: cannot open for writing (Too many open files)",
                     {out + "/a.txt", out + "/b.txt"});
}

} // namespace
