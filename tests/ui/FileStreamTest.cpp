// The memo's Save replaces its file by the rules of a conversion: never
// truncated in place, its mode and attributes kept, failures at the close
// told, and the old text kept on any failure.

#include "Exception.h"
#include "FileBytes.h"
#include "TFileSizeLimit.h"
#include "TFileStream.h"
#include "TScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

const ByteString OldText = "the old text\r\n";

// Saves `text` to `fileName`; the message of what was raised, or empty.
ByteString Save(const ByteString& fileName, const ByteString& text, bool close = true) {
    try {
        TFileStream file(fileName);
        file.WriteBuffer(text);
        if (close)
            file.Close();
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

TEST(FileStreamTest, AnExistingFileKeepsItsModeAndAttributes) {
    const TScratchFolder folder;
    const ByteString name = folder.Path("memo.txt");
    WriteBytes(name, OldText);
    ASSERT_EQ(::chmod(name.c_str(), 0604), 0);
    const bool attributes = ::setxattr(name.c_str(), "user.origin", "memo", 4, 0) == 0;
    EXPECT_EQ(Save(name, "new text"), "");
    EXPECT_EQ(ReadBytes(name), "new text");
    struct stat status {};
    ::stat(name.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0604U);
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(::getxattr(name.c_str(), "user.origin", value, sizeof value), 4);
        EXPECT_EQ(std::string(value), "memo");
    }
}

TEST(FileStreamTest, AFailedSaveLeavesTheOldText) {
    const TScratchFolder folder;
    const ByteString name = folder.Path("memo.txt");
    struct Case {
        const char* name;
        rlim_t sizeLimit; // 0 for none
        bool close;
        ByteString raised;
    };
    const Case cases[] = {
        {"a write fails", 100000, true, "Stream write error"},
        {"the write at the close fails", 10, true, "Stream write error"},
        {"not closed", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(name, OldText);
        const ByteString text(c.sizeLimit == 10 ? 100 : 300000, 'x');
        ByteString raised;
        {
            const std::optional<TFileSizeLimit> limit =
                c.sizeLimit > 0 ? std::make_optional<TFileSizeLimit>(c.sizeLimit) : std::nullopt;
            raised = Save(name, text, c.close);
        }
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(ReadBytes(name), OldText);
    }
    EXPECT_EQ(Save("/dev/full", "text"), "Stream write error");
}

} // namespace
