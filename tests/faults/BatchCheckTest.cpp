// Batches refused as a whole before anything is written: through the
// product's batch runner and through quendrel-convert, one table for both.

#include "FaultTest.h"
#include "TConverterProcess.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <unistd.h>

namespace {

// Names in the table are relative to the scratch folder; "%" in a message
// stands for the folder as each route names it.
struct RefusedCase {
    const char* name;
    // Makes the files of the case.
    void (*make)(FaultTest& test);
    std::vector<ByteString> sources;
    // The suffix "In the same folder", unless `folder` is set.
    ByteString suffix;
    // The folder "In the other folder".
    ByteString folder;
    ByteString message;
    // The file that a refusal by "I/O error 32" names; the others name
    // theirs in the message.
    ByteString fileNamed;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

ByteString Placed(const ByteString& text, const ByteString& folder) {
    ByteString placed;
    for (const char byte : text)
        placed += byte == '%' ? folder : ByteString(1, byte);
    return placed;
}

// Every name under `root`, links not followed.
std::set<ByteString> Listing(const ByteString& root) {
    std::set<ByteString> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        names.insert(entry.path().string());
    return names;
}

class RefusedBatchTest : public FaultTest, public ::testing::WithParamInterface<RefusedCase> {
  protected:
    void SetUp() override {
        FaultTest::SetUp();
        MakeFolder("x");
        MakeFolder("y");
        MakeFolder("out");
        for (const char* name : {"a.txt", "a_big5.txt", "b.txt", "x/a.txt", "y/a.txt"})
            MakeSource(name, Text(300));
        GetParam().make(*this);
        FBefore = Listing(Path(""));
    }

    // Nothing written, nothing created.
    void ExpectNothingWritten() { EXPECT_EQ(Listing(Path("")), FBefore); }

  private:
    std::set<ByteString> FBefore;
};

TEST_P(RefusedBatchTest, ThroughTheBatchRunner) {
    const RefusedCase& c = GetParam();
    const ByteString folder = Path("");
    std::vector<ByteString> sources;
    for (const ByteString& source : c.sources)
        sources.push_back(folder + source);
    const BatchOutcome outcome =
        RunBatch(sources, c.folder.empty() ? SameFolder(c.suffix) : OtherFolder(folder + c.folder));
    EXPECT_EQ(outcome.raised, Placed(c.message, folder));
    EXPECT_EQ(outcome.started, 0U);
    if (!c.fileNamed.empty()) {
        EXPECT_EQ(outcome.notConverted, sources);
    }
    ExpectNothingWritten();
}

TEST_P(RefusedBatchTest, ThroughTheCommandLine) {
    if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
        GTEST_SKIP() << why;
    const RefusedCase& c = GetParam();
    std::vector<ByteString> arguments = {"--big5-to-gb"};
    if (c.folder.empty())
        arguments.insert(arguments.end(), {"--suffix", c.suffix});
    else
        arguments.insert(arguments.end(), {"--output-dir", c.folder});
    arguments.insert(arguments.end(), c.sources.begin(), c.sources.end());
    const RunResult result = RunConverter(Path(""), arguments);

    // A suffix that names a folder is a usage error of the command line.
    if (c.folder.empty() && c.suffix.find('/') != ByteString::npos) {
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "quendrel-convert: " + c.message +
                                  "\nTry 'quendrel-convert --help' for more information.\n");
        ExpectNothingWritten();
        return;
    }
    std::vector<ByteString> expected = {Placed(c.message, "")};
    if (!c.fileNamed.empty()) {
        expected = {c.fileNamed + ": " + c.message};
        for (const ByteString& source : c.sources)
            expected.push_back(source + ": not converted");
    }
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(MessageLines(result.err), expected);
    ExpectNothingWritten();
}

void Nothing(FaultTest&) {}

// A name the suffix makes too long for the file system.
const ByteString LongName(250, 'n');

const RefusedCase RefusedCases[] = {
    {"DestinationIsAListedSource",
     Nothing,
     {"a.txt", "a_big5.txt"},
     "  ",
     "",
     "The destination of %a.txt is %a_big5.txt, one of the files to convert; nothing was "
     "converted.",
     ""},
    // The first listed file is as much a source as the others.
    {"DestinationIsTheFirstListedSource",
     Nothing,
     {"a_big5.txt", "a.txt"},
     "_big5",
     "",
     "The destination of %a.txt is %a_big5.txt, one of the files to convert; nothing was "
     "converted.",
     ""},
    {"TwoSourcesOfOneName",
     Nothing,
     {"x/a.txt", "y/a.txt"},
     "",
     "out",
     "%x/a.txt and %y/a.txt have the same destination %out/a.txt; nothing was converted.",
     ""},
    {"OneSourceListedTwice",
     Nothing,
     {"a.txt", "./a.txt"},
     "_gb",
     "",
     "%a.txt and %./a.txt have the same destination %./a_gb.txt; nothing was converted.",
     ""},
    {"DestinationLinksToAListedSource",
     [](FaultTest& test) { std::filesystem::create_symlink("../b.txt", test.Path("out/a.txt")); },
     {"a.txt", "b.txt"},
     "",
     "out",
     "The destination of %a.txt is %b.txt, one of the files to convert; nothing was converted.",
     ""},
    {"DestinationIsItsOwnSourceThroughAHardLink",
     [](FaultTest& test) {
         std::filesystem::create_hard_link(test.Path("b.txt"), test.Path("out/b.txt"));
     },
     {"a.txt", "b.txt"},
     "",
     "out",
     "I/O error 32: the source and the destination are the same file",
     "out/b.txt"},
    {"SuffixHoldingASlash",
     Nothing,
     {"a.txt"},
     "/x",
     "",
     "The suffix should not contain \"/\".",
     ""},
    {"OneSourceListedTwiceIntoANewFolder",
     Nothing,
     {"a.txt", "a.txt"},
     "",
     "new",
     "%a.txt and %a.txt have the same destination %new/a.txt; nothing was converted.",
     ""},
    {"TwoDanglingLinksToOneMissingFile",
     [](FaultTest& test) {
         std::filesystem::create_symlink("missing.txt", test.Path("a_gb.txt"));
         std::filesystem::create_symlink("./missing.txt", test.Path("b_gb.txt"));
     },
     {"a.txt", "b.txt"},
     "_gb",
     "",
     "%a.txt and %b.txt have the same destination %b_gb.txt; nothing was converted.",
     ""},
    {"DestinationNameTooLong",
     [](FaultTest& test) { WriteBytes(test.Path(LongName + ".txt"), "text\r\n"); },
     {"b.txt", LongName + ".txt"},
     "_big5",
     "",
     "File name too long",
     LongName + "_big5.txt"},
    {"OtherFolderIsTheSourceFolderThroughALink",
     [](FaultTest& test) { std::filesystem::create_symlink("x", test.Path("here")); },
     {"x/a.txt", "b.txt"},
     "",
     "here",
     "The destination folder should not be the source folder.",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Checks, RefusedBatchTest, ::testing::ValuesIn(RefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
