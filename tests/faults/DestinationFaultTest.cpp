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

// The first entry's destination cannot be created: the error ends the batch,
// the second entry is never started, and both are named as not converted.
void ExpectEndedAtFirst(const BatchOutcome& outcome, const ByteString& message,
                        std::size_t started = 1) {
    EXPECT_EQ(outcome.raised, message);
    EXPECT_TRUE(outcome.shown.empty());
    EXPECT_EQ(outcome.started, started);
    EXPECT_EQ(outcome.notConverted.size(), 2U);
}

TEST_F(DestinationFaultTest, ReadOnlyMountedDestinationFolder) {
    const ByteString out = MakeFolder("out");
    if (const std::string why = MountReadOnly(out); !why.empty())
        GTEST_SKIP() << why;
    const BatchOutcome outcome = RunBatch(
        {MakeSource("a.txt", Text(300)), MakeSource("b.txt", Text(300))}, OtherFolder(out));
    ExpectEndedAtFirst(outcome,
                       "File access denied: cannot open for writing (Read-only file system)");
    EXPECT_FALSE(Exists(out + "/a.txt"));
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
    ExpectEndedAtFirst(outcome, "File access denied: cannot open for writing (Permission denied)");
    EXPECT_FALSE(Exists(out + "/a.txt"));
}

TEST_F(DestinationFaultTest, SourcesOnAReadOnlyMountWithTheDestinationsBeside) {
    const ByteString folder = MakeFolder("in");
    const std::vector<ByteString> sources = {MakeSource("in/a.htm", Text(300)),
                                             MakeSource("in/b.htm", Text(300))};
    if (const std::string why = MountReadOnly(folder); !why.empty())
        GTEST_SKIP() << why;
    ExpectEndedAtFirst(RunBatch(sources, SameFolder("_big5")),
                       "File access denied: cannot open for writing (Read-only file system)");
    EXPECT_FALSE(Exists(folder + "/a_big5.htm"));
}

struct ExistingCase {
    const char* name;
    // Puts something at `dest`, the destination of `source`.
    void (*make)(const ByteString& source, const ByteString& dest);
    const char* message;
    // 0 when the whole batch is refused before it starts.
    std::size_t started;
};

void PrintTo(const ExistingCase& c, std::ostream* os) {
    *os << c.name;
}

class ExistingDestinationTest : public FaultTest,
                                public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingDestinationTest, EndsTheBatchAndLeavesTheSourceAsItWas) {
    const ByteString out = MakeFolder("out");
    const ByteString source = MakeSource("a.txt", Text(1000));
    GetParam().make(source, out + "/a.txt");
    ExpectEndedAtFirst(RunBatch({source, MakeSource("b.txt", Text(300))}, OtherFolder(out)),
                       GetParam().message, GetParam().started);
    EXPECT_FALSE(Exists(out + "/b.txt"));
}

const ExistingCase ExistingCases[] = {
    {"Folder", [](const ByteString&, const ByteString& dest) { ::mkdir(dest.c_str(), 0755); },
     "File access denied: cannot open for writing (Is a directory)", 1},
    {"SymbolicLinkLoop",
     [](const ByteString&, const ByteString& dest) { std::filesystem::create_symlink(dest, dest); },
     "I/O error 1921: the symbolic links form a loop: cannot open for writing (Too many levels "
     "of symbolic links)",
     1},
    // The source under another name: refused before anything is written.
    {"SymbolicLinkToTheSource",
     [](const ByteString& source, const ByteString& dest) {
         std::filesystem::create_symlink(source, dest);
     },
     "I/O error 32: the source and the destination are the same file", 0},
    {"HardLinkToTheSource",
     [](const ByteString& source, const ByteString& dest) {
         std::filesystem::create_hard_link(source, dest);
     },
     "I/O error 32: the source and the destination are the same file", 0},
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
    EXPECT_EQ(RunBatch({Path("missing.txt")}, OtherFolder(out)).raised,
              "File not found: cannot open for reading (No such file or directory)");
    BatchOutcome outcome;
    {
        const TDescriptorLimit limit(1); // the source's
        outcome = RunBatch(sources, OtherFolder(out));
    }
    ExpectEndedAtFirst(outcome,
                       "Too many open files: cannot open for writing (Too many open files)");
    EXPECT_FALSE(Exists(out + "/a.txt"));
}

} // namespace
