// A destination is replaced only by a whole conversion: until then it stays
// exactly as it was, and no temporary file outlives the conversion.

#include "FileTestSupport.h"
#include "TFileHandle.h"
#include "TFileSizeLimit.h"
#include "TTextWriter.h"
#include "WholeLines.h"

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ByteString OldText = "the old destination\r\n";
const ByteString Line = "\xA4\xA4\xA4\xE5 line of text\r\n";

ByteString Lines(std::size_t size) {
    ByteString text;
    while (text.size() < size)
        text += Line;
    return text;
}

mode_t ModeOf(const ByteString& fileName) {
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

class Replacement : public FileConversionTest {
  protected:
    // The temporary files left in the scratch folder.
    std::vector<ByteString> Leftovers() const {
        std::vector<ByteString> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
            const ByteString name = entry.path().filename().string();
            if (name.starts_with(".quendrel-"))
                names.push_back(name);
        }
        return names;
    }

    ByteString Whole(const ByteString& text) {
        return ConvertWholeFile(text, ConversionDirection::Big5ToGb, false);
    }
};

struct ExistingCase {
    const char* name;
    ByteString
        source; // the name of a source made of `size` bytes of lines, or a file of the system
    std::size_t size;
    rlim_t fileSizeLimit; // 0 for none
    std::vector<ByteString> shown;
    ByteString raised; // the message of the error raised, naming the destination
};

TEST_F(Replacement, AnExistingDestinationIsReplacedOnlyByAWholeConversion) {
    const ExistingCase cases[] = {
        {"converted whole", "source.txt", 3 * TTextWriter::DefaultBufferSize, 0, {}, ""},
        {"a write fails inside the loop",
         "source.txt",
         3 * TTextWriter::DefaultBufferSize,
         100000,
         {"I/O error 223"},
         ""},
        {"the write at the close fails", "source.txt", 100, 10, {}, "I/O error 223"},
        // Reading this process's memory at offset 0 fails after the open.
        {"a read fails inside the loop", "/proc/self/mem", 0, 0, {"I/O error 1117"}, ""},
    };
    const ByteString dest = Path("dest.txt");
    for (const ExistingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteString source = c.size > 0 ? Path(c.source) : c.source;
        if (c.size > 0)
            WriteBytes(source, Lines(c.size));
        WriteBytes(dest, OldText);
        ASSERT_EQ(::chmod(dest.c_str(), 0640), 0);
        FMessages.clear();
        std::optional<EInOutError> raised;
        {
            const std::optional<TFileSizeLimit> limit =
                c.fileSizeLimit > 0 ? std::make_optional<TFileSizeLimit>(c.fileSizeLimit)
                                    : std::nullopt;
            try {
                Convert(source, dest, ConversionDirection::Big5ToGb, false);
            } catch (const EInOutError& e) {
                raised = e;
            }
        }
        EXPECT_EQ(FMessages, c.shown);
        EXPECT_EQ(raised ? raised->Message() : "", c.raised);
        if (raised) {
            EXPECT_EQ(raised->FileName(), dest);
        }
        const bool whole = c.shown.empty() && c.raised.empty();
        EXPECT_TRUE(SameBytes(ReadBytes(dest), whole ? Whole(Lines(c.size)) : OldText));
        EXPECT_EQ(ModeOf(dest), 0640U);
        EXPECT_EQ(Leftovers(), std::vector<ByteString>{});
    }
}

TEST_F(Replacement, ALinkIsReplacedAtItsTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<ByteString, ByteString>> links; // name, what it points to
        ByteString target;
    };
    const Case cases[] = {
        {"a link", {{"link.txt", "target.txt"}}, "target.txt"},
        {"a link to a link",
         {{"link.txt", "middle.txt"}, {"middle.txt", "target.txt"}},
         "target.txt"},
        {"a link into a folder", {{"link.txt", "sub/target.txt"}}, "sub/target.txt"},
        {"a dangling link", {{"link.txt", "missing.txt"}}, "missing.txt"},
    };
    std::filesystem::create_directory(Path("sub"));
    const ByteString text = Lines(200);
    WriteBytes(Path("source.txt"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, pointee] : c.links)
            std::filesystem::create_symlink(pointee.c_str(), Path(name));
        if (c.target != "missing.txt")
            WriteBytes(Path(c.target), OldText);
        Convert(Path("source.txt"), Path("link.txt"), ConversionDirection::Big5ToGb, false);
        EXPECT_TRUE(SameBytes(ReadBytes(Path(c.target)), Whole(text)));
        for (const auto& [name, pointee] : c.links) {
            EXPECT_EQ(std::filesystem::read_symlink(Path(name)).string(), pointee);
            std::filesystem::remove(Path(name));
        }
        std::filesystem::remove(Path(c.target));
        EXPECT_EQ(Leftovers(), std::vector<ByteString>{});
    }
}

TEST_F(Replacement, ANewDestinationHasThePermissionsTheUserAsksFor) {
    WriteBytes(Path("source.txt"), Lines(100));
    const mode_t saved = ::umask(027);
    Convert(Path("source.txt"), Path("new.txt"), ConversionDirection::Big5ToGb, false);
    ::umask(saved);
    EXPECT_EQ(ModeOf(Path("new.txt")), 0640U);
}

TEST_F(Replacement, ADeviceIsWrittenWithoutALock) {
    WriteBytes(Path("source.txt"), Lines(100));
    // Another program holds the strongest lock there is on the device.
    const TFileHandle other = TFileHandle::OpenLocked("/dev/null", O_WRONLY, LockKind::Exclusive);
    Convert(Path("source.txt"), "/dev/null", ConversionDirection::Big5ToGb, false);
    EXPECT_TRUE(FMessages.empty());
}

} // namespace
