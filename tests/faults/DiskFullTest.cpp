// A destination on a full disk: the device that is always full, and a small
// file system that fills up during the batch.

#include "FaultTest.h"
#include "FileNames.h"
#include "TUnprivileged.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t Block = TTextWriter::DefaultBufferSize;
const ByteString DiskFull = "Disk full: cannot write (No space left on device)";

class DiskFullTest : public FaultTest {
  protected:
    // What the batch rules allow after a full disk: every destination is
    // complete or does not exist, the messages name destinations, and no
    // temporary file is left.
    void ExpectWholeFilesOnly(const std::vector<ByteString>& sources,
                              const std::vector<ByteString>& dests, const BatchOutcome& outcome) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (i >= outcome.started) {
                EXPECT_FALSE(Exists(dests[i])) << dests[i];
                continue;
            }
            if (Exists(dests[i])) {
                EXPECT_EQ(ReadBytes(dests[i]), Converted(ReadBytes(sources[i]))) << dests[i];
            }
        }
        for (const ByteString& named : outcome.shownFor)
            EXPECT_NE(std::find(dests.begin(), dests.end(), named), dests.end()) << named;
        const ByteString folder = ExtractFilePath(dests.front());
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".quendrel-"))
                << entry.path();
    }
};

TEST_F(DiskFullTest, DeviceThatIsAlwaysFull) {
    // Other folder /dev: each destination is /dev/full. A large file fails
    // inside the loop, a small one only when it is closed and reaches the
    // disk; each is told and the batch goes on.
    for (const char* folder : {"large", "small", "after"})
        MakeFolder(folder);
    const std::vector<ByteString> sources = {
        MakeSource("large/full", Text(3 * Block)),
        MakeSource("small/full", Text(100)),
        MakeSource("after/full", Text(100)),
    };
    const BatchOutcome outcome = RunBatch(sources, OtherFolder("/dev"));
    EXPECT_EQ(outcome.shown, std::vector<ByteString>(3, DiskFull));
    EXPECT_EQ(outcome.shownFor, std::vector<ByteString>(3, "/dev/full"));
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(outcome.started, 3U);
    EXPECT_EQ(outcome.failed, 3U);
}

TEST_F(DiskFullTest, SmallFileSystemFillsUpUnderTheDestinations) {
    const ByteString out = MakeFolder("out");
    if (const std::string why = MountSmallFileSystem(out, 256); !why.empty())
        GTEST_SKIP() << why;
    std::vector<ByteString> sources;
    std::vector<ByteString> dests;
    for (int i = 0; i < 4; ++i) {
        const ByteString name = "part" + std::to_string(i) + ".txt";
        sources.push_back(MakeSource(name, Text(Block * 5 / 2, i)));
        dests.push_back(out + "/" + name);
    }
    const BatchOutcome outcome = RunBatch(sources, OtherFolder(out));

    EXPECT_FALSE(outcome.shown.empty()) << "the disk never filled up";
    for (const ByteString& message : outcome.shown)
        EXPECT_EQ(message, DiskFull);
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(outcome.started, 4U);
    EXPECT_TRUE(SameBytes(ReadBytes(dests[0]), Converted(ReadBytes(sources[0]))));
    // A file that did not fit leaves no part of itself, not even its name.
    EXPECT_FALSE(Exists(dests[3]));
    ExpectWholeFilesOnly(sources, dests, outcome);
}

TEST_F(DiskFullTest, SmallFileSystemFullOfSourcesWithTheDestinationsBeside) {
    const ByteString folder = MakeFolder("small");
    if (const std::string why = MountSmallFileSystem(folder, 64); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<ByteString> sources = {
        MakeSource("small/a.txt", Text(24 * 1024, 1)),
        MakeSource("small/b.txt", Text(24 * 1024, 2)),
    };
    const std::vector<ByteString> dests = {folder + "/a_big5.txt", folder + "/b_big5.txt"};
    const BatchOutcome outcome = RunBatch(sources, SameFolder("_big5"));

    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_FALSE(outcome.shown.empty()) << "the disk never filled up";
    EXPECT_TRUE(std::all_of(outcome.shown.begin(), outcome.shown.end(),
                            [](const ByteString& message) { return message == DiskFull; }));
    ExpectWholeFilesOnly(sources, dests, outcome);
}

TEST_F(DiskFullTest, AFullDiskUnderAnExistingDestinationLeavesItsOldText) {
    const ByteString out = MakeFolder("out");
    if (const std::string why = MountSmallFileSystem(out, 128); !why.empty())
        GTEST_SKIP() << why;
    const ByteString old = "the old text\r\n";
    WriteBytes(out + "/a.txt", old);
    const BatchOutcome outcome = RunBatch(
        {MakeSource("a.txt", Text(4 * Block)), MakeSource("b.txt", Text(300))}, OtherFolder(out));
    EXPECT_EQ(outcome.shown, std::vector<ByteString>{DiskFull});
    EXPECT_EQ(outcome.shownFor, std::vector<ByteString>{out + "/a.txt"});
    EXPECT_EQ(ReadBytes(out + "/a.txt"), old);
    EXPECT_EQ(ReadBytes(out + "/b.txt"), Converted(ReadBytes(Path("b.txt"))));
}

// The temporary folder ($TMPDIR) for as long as it lives.
class TTemporaryFolder {
  public:
    explicit TTemporaryFolder(const ByteString& folder) {
        if (const char* saved = std::getenv("TMPDIR"))
            FSaved = saved;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TTemporaryFolder() {
        if (FSaved)
            ::setenv("TMPDIR", FSaved->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;

  private:
    std::optional<ByteString> FSaved;
};

// Another user's file in a folder the user may not write is written in
// place, its old text kept in the temporary folder: a failure there is the
// temporary folder's, not the destination's, and the destination keeps its
// text.
TEST_F(DiskFullTest, AFailureInTheTemporaryFolderIsToldAsSuch) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can convert as another user";
    const ByteString out = MakeFolder("out");
    const ByteString full = MakeFolder("full");
    if (const std::string why = MountSmallFileSystem(full, 64); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_EQ(::chmod(full.c_str(), 01777), 0);
    const ByteString old = Text(200 * 1024, 7);
    const ByteString source = MakeSource("a.txt", Text(300));
    struct Case {
        ByteString temporaryFolder;
        ByteString shown;
    };
    const Case cases[] = {
        {full,
         "Disk full in the temporary folder " + full + ": cannot write (No space left on device)"},
        {Path("missing"), "File not found in the temporary folder " + Path("missing") +
                              ": cannot open for writing (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temporaryFolder);
        WriteBytes(out + "/a.txt", old);
        ASSERT_EQ(::chmod((out + "/a.txt").c_str(), 0666), 0);
        BatchOutcome outcome;
        {
            const TTemporaryFolder temporary(c.temporaryFolder);
            const TUnprivileged nobody;
            outcome = RunBatch({source}, OtherFolder(out));
        }
        // Told as the file's failure; the batch goes on.
        EXPECT_EQ(outcome.raised, std::nullopt);
        EXPECT_EQ(outcome.shown, std::vector<ByteString>{c.shown});
        EXPECT_EQ(outcome.failed, 1u);
        EXPECT_EQ(ReadBytes(out + "/a.txt"), old);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(full),
                                std::filesystem::directory_iterator()),
                  0);
    }
}

} // namespace
