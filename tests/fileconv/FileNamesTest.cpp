/*
 * Tests the file-name helpers and small I/O pieces one table at a time: splitting a name into
 * folder, file name and extension, deciding whether a file's charset declaration is rewritten, the
 * text an EInOutError builds from its code, the mapping of errno values onto those codes, and
 * EnsureFolder under a race. Each table test loops over its cases, and SCOPED_TRACE or a streamed
 * value puts the failing input in the report.
 */
#include "FileNames.h"
#include "BatchNames.h"
#include "ConvertFile.h"
#include "EInOutError.h"
#include "IoErrorCodes.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

TEST(FileNames, SplitAtTheLastSlash) {
    struct Case {
        ByteString name, path, fileName, extension;
    };
    // The folder part keeps its trailing slash, and the extension comes only from the file-name
    // part. So "/old.d/notes" has none, and ".profile" counts whole as its own extension. An empty
    // name gives three empty parts.
    const Case cases[] = {
        {"/home/li/a.htm", "/home/li/", "a.htm", ".htm"},
        {"a.html.bak", "", "a.html.bak", ".bak"},
        {"notes", "", "notes", ""},
        {"/old.d/notes", "/old.d/", "notes", ""},
        {"dir/.profile", "dir/", ".profile", ".profile"},
        {"dir/", "dir/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileName(c.name), c.fileName);
        EXPECT_EQ(ExtractFileExt(c.name), c.extension);
    }
}

TEST(ShouldModifyCharset, HtmlExtensionsWithTheBoxTicked) {
    struct Case {
        ByteString name;
        bool ticked;
        bool expected;
    };
    // Only a final ".htm" or ".html" counts, in any letter case. A dot in the folder part does not
    // count, as "/site.html/page" shows. Unticked, the answer is false for every name.
    const Case cases[] = {
        {"page.htm", true, true},        {"PAGE.HTM", true, true},
        {"/site/page.html", true, true}, {"page.hTmL", true, true},
        {"/site/.htm", true, true},      {"page.shtml", true, false},
        {"page.html.bak", true, false},  {"page.xml", true, false},
        {"page", true, false},           {"/site.html/page", true, false},
        {"page.htm", false, false},      {"page.html", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.ticked ? " ticked" : " unticked"));
        EXPECT_EQ(ShouldModifyCharset(c.name, c.ticked), c.expected);
    }
}

TEST(EInOutError, MessageFromTheCode) {
    struct Case {
        int code;
        ByteString message;
    };
    // Codes 2 to 5, 100, 101 and 106 give a bare message. The other known codes give "I/O error
    // N:" and a reason, and unknown ones such as 102 give just "I/O error N".
    const Case cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {6, "I/O error 6: the file is closed"},
        {32, "I/O error 32: another program has the file open"},
        {33, "I/O error 33: the file cannot be locked"},
        {109, "I/O error 109: the program reading the pipe has closed it"},
        {223, "I/O error 223: the file would exceed the size limit"},
        {1117, "I/O error 1117: the device reported an input/output error"},
        {1921, "I/O error 1921: the symbolic links form a loop"},
        {102, "I/O error 102"},
        {112, "I/O error 112"},
    };
    for (const Case& c : cases) {
        const EInOutError error(c.code);
        // ErrorCode returns the code the error was built with, unchanged.
        EXPECT_EQ(error.ErrorCode(), c.code);
        EXPECT_EQ(error.Message(), c.message);
    }
}

TEST(IoErrorCodes, LinuxErrorsMapOntoWindowsCodes) {
    struct Case {
        int errnoValue;
        int code;
    };
    // Several errno values collapse onto one code; for example ENOSPC and EDQUOT both give 101,
    // the "Disk full" of the table above.
    const Case cases[] = {
        {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},  {ENFILE, 4},   {EACCES, 5},
        {EPERM, 5},   {EROFS, 5},        {EISDIR, 5},  {ENOSPC, 101}, {EDQUOT, 101},
        {EIO, 1117},  {EFBIG, 223},      {EINVAL, 31}, {EBADF, 6},    {ELOOP, 1921},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errnoValue);
        EXPECT_EQ(IoErrorCodes::FromErrno(c.errnoValue), c.code);
    }
    // A failed lock is read apart from other failures: EACCES gives 32 here, while FromErrno gives
    // 5.
    EXPECT_EQ(IoErrorCodes::FromLockErrno(EAGAIN), 32);
    EXPECT_EQ(IoErrorCodes::FromLockErrno(EACCES), 32);
}

// Two batches into the same new folder, started together: the one whose
// mkdir comes second finds the folder there, which is all it needs.
TEST(EnsureFolder, AFolderAnotherRunMakesMeanwhileIsThere) {
    const TScratchFolder scratch;
    // Each round uses a new folder name, so both threads always race to create a folder that does
    // not exist yet. The 300 rounds make the close ordering likely at least once.
    for (int round = 0; round < 300; ++round) {
        const ByteString folder = scratch.Path("out" + std::to_string(round));
        std::atomic<int> started{0};
        std::array<bool, 2> made{};
        const auto make = [&](std::size_t run) {
            // A spin barrier: each thread counts itself in and busy-waits until both have, so the
            // two EnsureFolder calls start as close together as the scheduler allows.
            ++started;
            while (started.load() < 2) {
            }
            made[run] = EnsureFolder(folder);
        };
        std::thread first(make, 0);
        std::thread second(make, 1);
        first.join();
        second.join();
        // Both runs must report success, including the one that found the folder already made;
        // ASSERT stops at the first round that fails.
        ASSERT_TRUE(made[0] && made[1]) << "round " << round;
    }
}
