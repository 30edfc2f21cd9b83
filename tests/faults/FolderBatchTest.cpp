// Folders as batches: a tree converted through the product's batch runner
// and through quendrel-convert -r, mirrored under another folder or beside
// each source, and the overlaps that refuse it before anything is written.

#include "FaultTest.h"

#include "Exception.h"
#include "TConverterProcess.h"
#include "TFolderScan.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text files of the tree, in the order the batch takes them: byte order
// within each folder, a folder's files at its place. One name in several
// folders.
const std::vector<ByteString> TreeFiles = {
    "a.txt", "index.htm", "other/index.htm", "sub/a.txt", "sub/deeper/index.htm", "sub/index.htm"};

// Every name under `root`, links not followed.
std::set<ByteString> Listing(const ByteString& root) {
    std::set<ByteString> names;
    // recursive_directory_iterator does not follow directory links by default, so tree/link is
    // listed as one entry and nothing is listed through it. Full paths are kept.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        names.insert(entry.path().string());
    return names;
}

// Each test starts from a tree holding the six TreeFiles and four entries the scan must leave out.
// Scanned turns a folder into batch sources, Run gathers the runner's reports, and ExpectConverted
// checks one destination.
class FolderBatchTest : public FaultTest {
  protected:
    void SetUp() override {
        FaultTest::SetUp();
        // Pre-incremented, so the seeds run from 1 to 6 and no tree file shares its text with
        // another file or with the seed 0 files.
        int seed = 0;
        for (const ByteString& name : TreeFiles)
            Source("tree/" + name, Text(300, ++seed));
        // Left out by the scan: a name that does not match, a binary file,
        // a hidden folder, and a link to a folder.
        Source("tree/notes.doc", Text(100));
        // The length is given because the bytes contain zeros, which would otherwise end the
        // string early.
        Source("tree/sub/picture.bin", ByteString("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        Source("tree/.hidden/secret.txt", Text(100));
        Source("elsewhere/linked.txt", Text(100));
        // The link target is relative to the link's own folder, so tree/link resolves to the
        // elsewhere folder beside tree.
        std::filesystem::create_symlink("../elsewhere", Path("tree/link"));
    }

    // A source in a folder made as needed.
    void Source(const ByteString& name, const ByteString& text) {
        // Everything before the last slash is the folder. Every name passed here contains a slash.
        MakeFolder(name.substr(0, name.rfind('/')));
        MakeSource(name, text);
    }

    std::vector<BatchSource> Scanned(const ByteString& folder) const {
        std::vector<BatchSource> sources;
        // The prefix length lets each entry give its name relative to the scanned folder, which
        // the tests expect in progress and in mirrored paths.
        const ByteString prefix = TFolderScan::FolderPrefix(Path(folder));
        TFolderScan().Scan(Path(folder), [&](const ByteString& name) {
            sources.push_back(BatchSource::Found(name, prefix.size()));
        });
        return sources;
    }

    BatchSummary Run(const TBatchRunner& batch) {
        // Unlike RunBatch, this sets the fourth slot to collect left-out sources and leaves the
        // charset rewrite at its default.
        const TBatchRunner::Reporting reporting{
            [this](const ByteString&, const TMessage& message) { shown.push_back(message); },
            [this](std::size_t, std::size_t, const BatchEntry& entry) {
                progress.push_back(entry.RelativeName());
            },
            {},
            [this](const ByteString& source, const TMessage&) { leftOut.push_back(source); }};
        ConversionOptions options;
        options.direction = ConversionDirection::Big5ToGb;
        return batch.Run(options, Converters{FBig5ToGb, FGbToBig5}, reporting);
    }

    void ExpectConverted(const ByteString& source, const ByteString& dest) {
        // A failed ASSERT returns only from this helper, so the calling test goes on to check the
        // remaining destinations.
        ASSERT_TRUE(Exists(dest)) << dest;
        // The source is read at check time, so a source rewritten after an earlier run is compared
        // with its new text.
        EXPECT_EQ(ReadBytes(dest), Converted(ReadBytes(source))) << dest;
    }

    // These vectors are filled in report order and build up across every Run in one test.
    std::vector<TMessage> shown;
    std::vector<ByteString> progress;
    std::vector<ByteString> leftOut;
};

TEST_F(FolderBatchTest, TheTreeIsMirroredUnderTheDestination) {
    // Taken before the run, so the last comparison shows that nothing was written outside out.
    const std::set<ByteString> before = Listing(Path(""));
    const BatchSummary summary = Run(TBatchRunner::OtherFolder(Scanned("tree"), Path("out")));

    EXPECT_EQ(summary.converted, TreeFiles.size());
    EXPECT_TRUE(summary.EveryFileConverted());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(progress, TreeFiles) << "progress names each file below the folder";
    for (const ByteString& name : TreeFiles)
        ExpectConverted(Path("tree/" + name), Path("out/" + name));
    // The files and the folders they need, nothing else; nothing outside.
    std::set<ByteString> mirrored = {Path("out/other"), Path("out/sub"), Path("out/sub/deeper")};
    // Only folders that hold a converted file are expected, so out has no .hidden, no link and no
    // entry for notes.doc.
    for (const ByteString& name : TreeFiles)
        mirrored.insert(Path("out/" + name));
    EXPECT_EQ(Listing(Path("out")), mirrored);
    std::set<ByteString> after = Listing(Path(""));
    // Drops every path that starts with the out path's text, which removes out and all of its
    // contents.
    std::erase_if(after, [&](const ByteString& name) { return name.starts_with(Path("out")); });
    EXPECT_EQ(after, before);
}

TEST_F(FolderBatchTest, EachFileIsWrittenBesideItsSource) {
    // Starts from everything already present and adds only the expected destinations, so any extra
    // file fails the final comparison.
    std::set<ByteString> expected = Listing(Path(""));
    const BatchSummary summary =
        Run(TBatchRunner::SameFolder(Scanned("tree"), "", ConversionDirection::Big5ToGb));

    EXPECT_EQ(summary.converted, TreeFiles.size());
    for (const ByteString& name : TreeFiles) {
        const ByteString dest =
            name.substr(0, name.rfind('.')) + "_big5" + name.substr(name.rfind('.'));
        ExpectConverted(Path("tree/" + name), Path("tree/" + dest));
        expected.insert(Path("tree/" + dest));
    }
    EXPECT_EQ(Listing(Path("")), expected) << "nothing written in the hidden or linked folders";
}

TEST_F(FolderBatchTest, ARunOverItsOwnOutputReplacesEveryFileAndHoldsNoOldFileOpen) {
    (void)Run(TBatchRunner::OtherFolder(Scanned("tree"), Path("out")));
    // The old files must be gone once the run returns, not only unnamed.
    struct stat before {};
    // Records the inode of a destination from the first run, to tell a replaced file from one
    // rewritten in place.
    ASSERT_EQ(::stat(Path("out/" + TreeFiles[0]).c_str(), &before), 0);
    // Seed 7 and a new size make every new source, and so every new destination, differ from the
    // first run's.
    for (const ByteString& name : TreeFiles)
        Source("tree/" + name, Text(200, 7));
    // Counted after the sources are rewritten, so only descriptors left open by the second run can
    // change the count.
    const int descriptors = OpenDescriptorCount();

    const BatchSummary summary = Run(TBatchRunner::OtherFolder(Scanned("tree"), Path("out")));

    EXPECT_EQ(summary.converted, TreeFiles.size());
    for (const ByteString& name : TreeFiles)
        ExpectConverted(Path("tree/" + name), Path("out/" + name));
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    struct stat after {};
    ASSERT_EQ(::stat(Path("out/" + TreeFiles[0]).c_str(), &after), 0);
    // Truncating and rewriting the old file in place would keep the same inode.
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file";
}

TEST_F(FolderBatchTest, AFileOfTheWrongKindIsLeftOutWithoutAFolderAndTheBatchGoesOn) {
    // Seven bytes with a zero among them, so the length is given.
    const ByteString binary("\xA4\x40\0\x01\xFF\r\n", 7);
    Source("tree/sub/binary.txt", binary);
    // tree/only holds nothing else, so any out/only folder could only have been made for a refused
    // file.
    Source("tree/only/binary.txt", binary);
    const BatchSummary summary = Run(TBatchRunner::OtherFolder(Scanned("tree"), Path("out")));

    EXPECT_EQ(summary.converted, TreeFiles.size());
    const std::vector<ByteString> refused = {Path("tree/only/binary.txt"),
                                             Path("tree/sub/binary.txt")};
    // The leftOut callback gets full source paths in scan order, which puts only before sub.
    EXPECT_EQ(leftOut, refused);
    ASSERT_EQ(summary.leftOut.size(), 2U);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(summary.leftOut[i].fileName, refused[i]);
        // Only the start of the reason is fixed, because the rest names what the text is not.
        EXPECT_TRUE(summary.leftOut[i].why.Text().starts_with("looks like binary data, not "))
            << summary.leftOut[i].why.Text();
    }
    EXPECT_FALSE(summary.EveryFileConverted());
    EXPECT_FALSE(Exists(Path("out/sub/binary.txt")));
    EXPECT_FALSE(Exists(Path("out/only"))) << "a folder made for nothing";
    ExpectConverted(Path("tree/sub/index.htm"), Path("out/sub/index.htm"));
}

TEST_F(FolderBatchTest, TwoFoldersWithOneTreeShapeShareDestinationsAndNothingIsMade) {
    // Has the same path below its folder as tree/sub/a.txt, so both map to out/sub/a.txt.
    Source("second/sub/a.txt", Text(100));
    // out exists beforehand, so the listing shows whether any subfolder was made under it.
    MakeFolder("out");
    std::vector<BatchSource> sources = Scanned("tree");
    const std::vector<BatchSource> second = Scanned("second");
    sources.insert(sources.end(), second.begin(), second.end());
    const std::set<ByteString> before = Listing(Path(""));
    try {
        // The clash may be found while the runner is built or while it runs, and both are inside
        // the try.
        Run(TBatchRunner::OtherFolder(sources, Path("out")));
        ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Path("tree/sub/a.txt") + " and " + Path("second/sub/a.txt") +
                                   " have the same destination " + Path("out/sub/a.txt") +
                                   "; nothing was converted.");
    }
    // No progress at all means the clash is found before any entry starts.
    EXPECT_TRUE(progress.empty());
    EXPECT_EQ(Listing(Path("")), before) << "no folder made under out";
}

// Destination folders that overlap the added folder; "%" is the scratch
// folder.
struct OverlapCase {
    // name becomes the test name, make prepares links before the check, and folder and message use
    // % for the scratch folder.
    const char* name;
    void (*make)(FaultTest& test);
    ByteString folder;
    ByteString message;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

// Each % is replaced by the whole folder text and every other byte is copied, so with folder R,
// "%tree/sub" becomes R followed by tree/sub.
ByteString Placed(const ByteString& text, const ByteString& folder) {
    ByteString placed;
    for (const char byte : text)
        placed += byte == '%' ? folder : ByteString(1, byte);
    return placed;
}

// Setup for the cases that need no link.
void Nothing(FaultTest&) {}

// The two link cases reach a folder inside tree, and the scratch folder itself, only through
// links, so the check must resolve links and not compare text.
const OverlapCase OverlapCases[] = {
    {"TheAddedFolderItself", Nothing, "%tree",
     "The destination folder should not be the source folder."},
    {"ASubfolderOfTheAddedFolder", Nothing, "%tree/sub",
     "The destination folder should not be inside the source folder %tree."},
    {"AMissingFolderInsideTheAddedFolder", Nothing, "%tree/sub/new",
     "The destination folder should not be inside the source folder %tree."},
    {"InsideTheAddedFolderThroughALink",
     [](FaultTest& test) { std::filesystem::create_symlink("tree/sub", test.Path("into")); },
     "%into/new", "The destination folder should not be inside the source folder %tree."},
    {"AFolderThatHoldsTheAddedFolder", Nothing, "%.",
     "The source folder %tree should not be inside the destination folder."},
    {"HoldsTheAddedFolderThroughALink",
     [](FaultTest& test) { std::filesystem::create_symlink(".", test.Path("up")); }, "%up",
     "The source folder %tree should not be inside the destination folder."},
};

class FolderOverlapTest : public FolderBatchTest,
                          public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(FolderOverlapTest, IsRefusedBeforeAnythingIsWritten) {
    const OverlapCase& c = GetParam();
    // The link is made before the listing, so before already includes it.
    c.make(*this);
    const std::set<ByteString> before = Listing(Path(""));
    const ByteString root = Path("");
    try {
        // The runner is only built, never run, so the refusal must come while it is built.
        TBatchRunner::OtherFolder(Scanned("tree"), Placed(c.folder, root));
        ADD_FAILURE() << "not refused";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), Placed(c.message, root));
    }
    EXPECT_EQ(Listing(Path("")), before);
}

// The name lambda uses each case's name as its test name.
INSTANTIATE_TEST_SUITE_P(Folders, FolderOverlapTest, ::testing::ValuesIn(OverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The added folder reached through a bind mount is the same folder: the
// next run would find the destinations in the tree all the same.
TEST_F(FolderBatchTest, AnOverlapThroughABindMountIsRefused) {
    // Both mount points must exist before they are bound.
    MakeFolder("view");
    MakeFolder("up");
    // view shows tree under another path and up shows the whole scratch folder, so no comparison
    // of path text reveals either overlap.
    if (const std::string why = MountBind(Path("tree"), Path("view")); !why.empty())
        GTEST_SKIP() << why;
    if (const std::string why = MountBind(Path(""), Path("up")); !why.empty())
        GTEST_SKIP() << why;
    const std::set<ByteString> before = Listing(Path("tree"));
    struct Case {
        ByteString folder;
        ByteString message;
    };
    const Case cases[] = {
        {Path("view"), "The destination folder should not be the source folder."},
        {Path("view/sub"),
         "The destination folder should not be inside the source folder " + Path("tree") + "."},
        {Path("view/sub/new"),
         "The destination folder should not be inside the source folder " + Path("tree") + "."},
        {Path("up"),
         "The source folder " + Path("tree") + " should not be inside the destination folder."},
    };
    // The trace adds the folder under test to any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        try {
            TBatchRunner::OtherFolder(Scanned("tree"), c.folder);
            ADD_FAILURE() << "not refused";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    // The command-line check runs only where the converter process is available, and the checks
    // around it do not depend on it.
    if (TConverterProcess::Unavailable().empty()) {
        const RunResult result =
            RunConverter(Path(""), {"--big5-to-gb", "-r", "--output-dir", "view/gb", "tree"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "quendrel-convert: The destination folder should not be inside the "
                              "source folder tree.\n");
    }
    // Neither the runner nor the command line may have written anything into the tree.
    EXPECT_EQ(Listing(Path("tree")), before);
}

// A folder whose name only begins with the added folder's is beside it, not
// inside: tree and tree-gb, site and ../site-gb.
TEST_F(FolderBatchTest, ASiblingWithALongerNameIsNoOverlap) {
    // One pass with tree-gb missing and one with it already made. remove_all does nothing when the
    // folder is missing and clears the first pass's output before the second.
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "made before" : "made by the batch");
        std::filesystem::remove_all(Path("tree-gb"));
        if (made)
            MakeFolder("tree-gb");
        const BatchSummary summary =
            Run(TBatchRunner::OtherFolder(Scanned("tree"), Path("tree-gb")));
        EXPECT_EQ(summary.converted, TreeFiles.size());
        for (const ByteString& name : TreeFiles)
            ExpectConverted(Path("tree/" + name), Path("tree-gb/" + name));
    }
    if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    // As the README has it, from the folder that holds the site.
    MakeFolder("work");
    // Moved so the command runs from the folder that holds the site, and moved back at the end so
    // TearDown finds the sources where the snapshot recorded them.
    std::filesystem::rename(Path("tree"), Path("work/site"));
    const RunResult result =
        RunConverter(Path("work"), {"--big5-to-gb", "-r", "--output-dir", "../work-gb", "site"});
    EXPECT_EQ(result.status, 0) << result.err;
    const RunResult sibling =
        RunConverter(Path("work"), {"--big5-to-gb", "-r", "--output-dir", "site-gb", "site"});
    EXPECT_EQ(sibling.status, 0) << sibling.err;
    for (const ByteString& name : TreeFiles) {
        ExpectConverted(Path("work/site/" + name), Path("work-gb/" + name));
        ExpectConverted(Path("work/site/" + name), Path("work/site-gb/" + name));
    }
    std::filesystem::rename(Path("work/site"), Path("tree"));
}

// quendrel-convert -r takes the folders among its files.
class RecursiveCommandLineTest : public FolderBatchTest {
  protected:
    // The tree is made first. Skipping here ends every test of this fixture where the converter
    // cannot run.
    void SetUp() override {
        FolderBatchTest::SetUp();
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }
};

TEST_F(RecursiveCommandLineTest, MirrorsAFolderAndTakesListedFilesAsTheyAre) {
    // A file named directly on the command line lands at the top of out under its own name.
    MakeSource("single.txt", Text(100, 40));
    const RunResult result =
        RunConverter(Path(""), {"--big5-to-gb", "-r", "--output-dir", "out", "tree", "single.txt"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const ByteString& name : TreeFiles)
        ExpectConverted(Path("tree/" + name), Path("out/" + name));
    ExpectConverted(Path("single.txt"), Path("out/single.txt"));
    // notes.doc does not match the scan and link points to a folder, so neither is copied.
    EXPECT_FALSE(Exists(Path("out/notes.doc")));
    EXPECT_FALSE(Exists(Path("out/link")));
}

TEST_F(RecursiveCommandLineTest, FilesThatAreNotTextOfTheSideAreLeftOutAndTheTreeGoesOn) {
    // UTF-8 prose and binary data among the tree's text files.
    ByteString prose;
    // Forty copies of one line of multi-byte UTF-8 text.
    for (int i = 0; i < 40; ++i)
        prose += "\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE6\x96\x87\xE5\xAD\x97\xE3\x80\x82\n";
    MakeSource("tree/sub/utf8.txt", prose);
    ByteString binary;
    // Since 7 and 256 share no factor, i * 7 % 256 covers every byte value, zero included, 16
    // times over 4096 bytes.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>(i * 7 % 256);
    MakeSource("tree/data.txt", binary);
    const RunResult result =
        RunConverter(Path(""), {"--big5-to-gb", "-r", "--output-dir", "out", "tree"});
    // Status 1 reports the files left out, even though every other file converted.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("tree/data.txt: looks like binary data, not Big5; not converted"),
              ByteString::npos)
        << result.err;
    EXPECT_NE(result.err.find("tree/sub/utf8.txt: looks like UTF-8 text, not Big5; not converted"),
              ByteString::npos)
        << result.err;
    // Only the tail of the summary line is matched, so the converted count is not fixed here.
    EXPECT_NE(result.err.find(" converted, 2 left out, 0 failed"), ByteString::npos) << result.err;
    EXPECT_FALSE(Exists(Path("out/data.txt")));
    EXPECT_FALSE(Exists(Path("out/sub/utf8.txt")));
    for (const ByteString& name : TreeFiles)
        ExpectConverted(Path("tree/" + name), Path("out/" + name));
}

TEST_F(RecursiveCommandLineTest, IncludeChoosesTheFilesBesideTheirSources) {
    // The test expects "*.DOC" to take notes.doc and "a.*" to take a.txt at every level, while
    // index.htm matches neither pattern.
    const RunResult result = RunConverter(Path(""), {"--big5-to-gb", "--recursive", "--include",
                                                     "*.DOC; a.*", "--suffix", "_gb", "tree/"});
    EXPECT_EQ(result.status, 0) << result.err;
    ExpectConverted(Path("tree/notes.doc"), Path("tree/notes_gb.doc"));
    ExpectConverted(Path("tree/a.txt"), Path("tree/a_gb.txt"));
    ExpectConverted(Path("tree/sub/a.txt"), Path("tree/sub/a_gb.txt"));
    EXPECT_FALSE(Exists(Path("tree/index_gb.htm")));
}

TEST_F(RecursiveCommandLineTest, WithoutRecursiveAFolderIsNotConverted) {
    // Without -r the folder argument gives status 1 and produces no output.
    const RunResult result =
        RunConverter(Path(""), {"--big5-to-gb", "--output-dir", "out", "tree"});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(Exists(Path("out/a.txt")));
}

TEST_F(RecursiveCommandLineTest, AnOverlapIsRefused) {
    const std::set<ByteString> before = Listing(Path(""));
    // tree/sub/new does not exist yet, and the unchanged listing shows that it was not created
    // either.
    const RunResult result =
        RunConverter(Path(""), {"--big5-to-gb", "-r", "--output-dir", "tree/sub/new", "tree"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "quendrel-convert: The destination folder should not be inside the "
                          "source folder tree.\n");
    EXPECT_EQ(Listing(Path("")), before);
}

} // namespace
