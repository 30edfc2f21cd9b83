/*
 * Tests TFolderScan in two parts: matching a name against a text of semicolon-separated wildcard
 * patterns, and walking a folder tree on disk through a callback. The tree tests build real files
 * in a scratch folder, including links, a FIFO, hidden entries and an unreadable folder. They
 * compare the names the callback receives, in the order it receives them, or the EInOutError the
 * walk raises.
 */
#include "EInOutError.h"
#include "FileBytes.h"
#include "TFolderScan.h"
#include "TScratchFolder.h"
#include "TUnprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct MatchCase {
    const char* patterns;
    const char* name;
    bool matches;
};

// The cases show the rules. Letter case is ignored, spaces around each pattern are trimmed, and
// empty patterns are skipped. "?" takes exactly one byte and "*" may take none, so ".txt" matches
// "*.txt". A pattern must match the whole name.
const MatchCase MatchCases[] = {
    {"*.txt", "a.txt", true},
    {"*.txt", "A.TXT", true},
    {"*.txt", "a.txt.bak", false},
    {"*.txt", "txt", false},
    {"*.txt", ".txt", true},
    {"*.htm;*.html", "Index.Html", true},
    {"*.htm;*.html", "index.shtml", false},
    {" *.srt ; ;*.lrc ", "song.lrc", true},
    {" *.srt ; ;*.lrc ", " song.lrc", true},
    {"?b.md", "ab.md", true},
    {"?b.md", "b.md", false},
    {"a*b*c", "aXbYbZc", true},
    {"a*b*c", "aXbYbZ", false},
    {"*", "anything", true},
    {"readme", "README", true},
    // Big5 and GB2312 bytes stand for themselves: 0xA4 0x40 is not "@" folded.
    {"\xA4\x40*.txt", "\xA4\x40\xA4\x41.txt", true},
    {"\xA4\x40*.txt", "\xA4\x60.txt", false},
    // A text with no pattern in it means the default ones.
    {" ; ", "notes.ini", true},
    {"", "subtitles.ASS", true},
    {"", "picture.png", false},
};

TEST(FolderScanTest, NamesMatchThePatterns) {
    // A fresh TFolderScan is built from each pattern text, so no case depends on another.
    for (const MatchCase& c : MatchCases)
        EXPECT_EQ(TFolderScan(c.patterns).Matches(c.name), c.matches)
            << "'" << c.patterns << "' '" << c.name << "'";
}

TEST(FolderScanTest, DefaultPatternsAreTheTextFiles) {
    const TFolderScan scan;
    for (const char* name : {"a.txt", "a.htm", "a.html", "a.shtml", "a.xml", "a.css", "a.js",
                             "a.srt", "a.ass", "a.ssa", "a.lrc", "a.csv", "a.ini"})
        EXPECT_TRUE(scan.Matches(name)) << name;
    // "a.txt~" and "a.json" fail because the pattern must match to the end of the name; ".js"
    // matching does not let ".json" through.
    for (const char* name : {"a.doc", "a.bin", "a", "a.txt~", "a.json"})
        EXPECT_FALSE(scan.Matches(name)) << name;
}

class FolderScanTreeTest : public ::testing::Test {
  protected:
    ByteString Path(const ByteString& name) const { return FFolder.Path(name); }

    // Parent folders are created first so nested names work. Every file gets the same small ASCII
    // content, so only the name decides whether a file is scanned.
    void Make(const std::vector<ByteString>& files) const {
        for (const ByteString& file : files) {
            std::filesystem::create_directories(std::filesystem::path(Path(file)).parent_path());
            WriteBytes(Path(file), "text\r\n");
        }
    }

    // Names are collected in callback order, so comparing vectors checks the scan order as well as
    // the set.
    std::vector<ByteString> Scanned(const ByteString& folder,
                                    const TFolderScan& scan = TFolderScan()) const {
        std::vector<ByteString> names;
        scan.Scan(folder, [&](const ByteString& name) { names.push_back(name); });
        return names;
    }

    TScratchFolder FFolder;
};

TEST_F(FolderScanTreeTest, EveryMatchingFileInByteOrderHiddenAndFolderLinksLeftOut) {
    Make({"tree/b.txt", "tree/a.htm", "tree/a-b.txt", "tree/a/x.txt", "tree/notes.doc",
          "tree/sub/index.htm", "tree/sub/deeper/d.XML", "tree/sub/deeper/index.htm",
          "tree/.hidden/e.txt", "tree/.f.txt", "tree/sub/.g.txt", "elsewhere/g.txt", "outside.txt",
          "tree/Z.txt", "tree/empty/.keep"});
    // The length is given explicitly because the bytes include a zero, which would end a plain C
    // string.
    WriteBytes(Path("tree/data.bin"), ByteString("\x00\x01\xFF\xFE", 4));
    // The relative targets resolve from inside tree/. "link" leads to a folder, "filelink.txt" to
    // a file outside the tree, and "dangling.txt" to nothing.
    ASSERT_EQ(::symlink("../elsewhere", Path("tree/link").c_str()), 0);
    ASSERT_EQ(::symlink("../outside.txt", Path("tree/filelink.txt").c_str()), 0);
    ASSERT_EQ(::symlink("missing.txt", Path("tree/dangling.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(Path("tree/fifo.txt").c_str(), 0600), 0);

    // Going by the expected list, the scan leaves out hidden files and folders, names outside the
    // patterns, the folder link, the dangling link and the FIFO. A link to a file is kept under
    // its link name, and an empty folder adds nothing.
    const ByteString t = Path("tree/");
    // Byte order within each folder: "Z" before "a", the folder "a" before
    // "a-b.txt", a folder's files at its place.
    const std::vector<ByteString> expected = {
        t + "Z.txt",        t + "a/x.txt",      t + "a-b.txt",          t + "a.htm",
        t + "b.txt",        t + "filelink.txt", t + "sub/deeper/d.XML", t + "sub/deeper/index.htm",
        t + "sub/index.htm"};
    EXPECT_EQ(Scanned(Path("tree")), expected);
    // A trailing slash on the folder gives the same names, without a doubled slash.
    EXPECT_EQ(Scanned(Path("tree/")), expected) << "one slash after the folder";
}

TEST_F(FolderScanTreeTest, PatternsChooseTheFiles) {
    Make({"tree/a.txt", "tree/b.md", "tree/sub/c.MD"});
    // "c.MD" in a subfolder matches "*.md", so patterns apply at every depth and ignore case.
    EXPECT_EQ(Scanned(Path("tree"), TFolderScan("*.md")),
              (std::vector<ByteString>{Path("tree/b.md"), Path("tree/sub/c.MD")}));
}

TEST_F(FolderScanTreeTest, AMissingFolderIsNamed) {
    try {
        Scanned(Path("missing"));
        ADD_FAILURE() << "nothing raised";
    } catch (const EInOutError& e) {
        // The error names the folder with a slash appended. Its message joins the code's text, the
        // action and the system's reason.
        EXPECT_EQ(e.FileName(), Path("missing/"));
        EXPECT_EQ(e.Message(),
                  "File not found: cannot read the folder (No such file or directory)");
    }
}

TEST_F(FolderScanTreeTest, AFolderThatCannotBeReadIsNamed) {
    Make({"tree/a.txt", "tree/locked/b.txt"});
    ::chmod(Path("tree/locked").c_str(), 0);
    {
        // As root, permission bits are checked only for the user nobody.
        const TUnprivileged nobody;
        // The walk raises when it reaches the locked subfolder, even though "tree/a.txt" could be
        // read.
        try {
            Scanned(Path("tree"));
            ADD_FAILURE() << "nothing raised";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.FileName(), Path("tree/locked/"));
            EXPECT_EQ(e.Message(),
                      "File access denied: cannot read the folder (Permission denied)");
        }
    }
    ::chmod(Path("tree/locked").c_str(), 0755);
}

} // namespace
