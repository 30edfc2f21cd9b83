// A destination is replaced only by a whole conversion: until then it stays
// exactly as it was, and no temporary file outlives the conversion.

#include "FileTestSupport.h"
#include "TFileHandle.h"
#include "TFileSizeLimit.h"
#include "TTextWriter.h"
#include "TUnprivileged.h"
#include "WholeLines.h"

#include "FileNames.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// What a write past the file size limit says.
const ByteString TooLarge =
    "I/O error 223: the file would exceed the size limit: cannot write (File too large)";

// The text the destination holds before each conversion; every case that does not end in a whole
// conversion expects exactly these bytes back.
const ByteString OldText = "the old destination\r\n";
// Each line is 19 bytes long: four non-ASCII bytes, a space, twelve ASCII letters and spaces, and
// CR LF.
const ByteString Line = "\xA4\xA4\xA4\xE5 line of text\r\n";

// Appends whole copies of Line until the text reaches at least `size` bytes, so the result can run
// past `size`: Lines(100) gives six lines, 114 bytes, and Lines(0) gives the empty string.
ByteString Lines(std::size_t size) {
    ByteString text;
    while (text.size() < size)
        text += Line;
    return text;
}

// Returns the permission bits, setuid, setgid and sticky included, of the file the name leads to;
// the stat result is not checked, so a missing file reads as mode 0.
mode_t ModeOf(const ByteString& fileName) {
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    return status.st_mode & 07777;
}

// Adds two checks to the shared conversion fixture: which temporaries remain, and what a whole
// conversion would have written.
class Replacement : public FileConversionTest {
  protected:
    // The temporary files left in the scratch folder.
    std::vector<ByteString> Leftovers() const {
        std::vector<ByteString> names;
        // Only the top level of the scratch folder is listed, so temporaries inside subfolders
        // such as sub are not seen here.
        for (const auto& entry : std::filesystem::directory_iterator(Path(""))) {
            const ByteString name = entry.path().filename().string();
            if (name.starts_with(".quendrel-"))
                names.push_back(name);
        }
        return names;
    }

    // The bytes a complete Big5-to-GB conversion of `text` produces, the reference a replaced
    // destination is compared with.
    ByteString Whole(const ByteString& text) {
        return ConvertWholeFile(text, ConversionDirection::Big5ToGb, false);
    }
};

// One way a conversion onto an existing destination can end: `shown` holds the messages reported
// without raising, `raised` the error that escapes Convert, and both empty means the conversion
// completed.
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
    // With a 100000-byte limit the writes of three buffers fail part way through and are only
    // reported; with a 10-byte limit the 114-byte text fails at the close, and that failure is
    // raised instead.
    const ExistingCase cases[] = {
        {"converted whole", "source.txt", 3 * TTextWriter::DefaultBufferSize, 0, {}, ""},
        {"a write fails inside the loop",
         "source.txt",
         3 * TTextWriter::DefaultBufferSize,
         100000,
         {TooLarge},
         ""},
        {"the write at the close fails", "source.txt", 100, 10, {}, TooLarge},
        // Reading this process's memory at offset 0 fails after the open.
        {"a read fails inside the loop",
         "/proc/self/mem",
         0,
         0,
         {"I/O error 1117: the device reported an input/output error: cannot read "
          "(Input/output error)"},
         ""},
    };
    const ByteString dest = Path("dest.txt");
    for (const ExistingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A positive size means a source of that many bytes is written into the scratch folder
        // under this name; size 0 means c.source is an existing system path, used as given.
        const ByteString source = c.size > 0 ? Path(c.source) : c.source;
        if (c.size > 0)
            WriteBytes(source, Lines(c.size));
        WriteBytes(dest, OldText);
        // The distinct mode 0640 lets the check below show that the destination, whether replaced
        // or kept, still has the old file's permissions.
        ASSERT_EQ(::chmod(dest.c_str(), 0640), 0);
        // Cleared so that each case sees only the messages its own conversion reported.
        FMessages.clear();
        // Holds a copy of the escaping error so that its message and file name can still be
        // checked after the try block.
        std::optional<EInOutError> raised;
        {
            // The limit lives only inside this block, so it covers Convert and is gone before the
            // destination is read back.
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
            // The error must name the destination, not the source or a temporary.
            EXPECT_EQ(raised->FileName(), dest);
        }
        // Only a conversion that neither reported nor raised anything may have replaced the
        // destination; any other ending must leave OldText byte for byte.
        const bool whole = c.shown.empty() && c.raised.empty();
        EXPECT_TRUE(SameBytes(ReadBytes(dest), whole ? Whole(Lines(c.size)) : OldText));
        EXPECT_EQ(ModeOf(dest), 0640U);
        // No .quendrel- temporary may remain, however the conversion ended.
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
    // Made once for the "link into a folder" case.
    std::filesystem::create_directory(Path("sub"));
    const ByteString text = Lines(200);
    WriteBytes(Path("source.txt"), text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointees are relative, so each is resolved from the scratch folder where the links
        // sit.
        for (const auto& [name, pointee] : c.links)
            std::filesystem::create_symlink(pointee.c_str(), Path(name));
        // The dangling case leaves its target absent, so the conversion must create missing.txt
        // through the link.
        if (c.target != "missing.txt")
            WriteBytes(Path(c.target), OldText);
        Convert(Path("source.txt"), Path("link.txt"), ConversionDirection::Big5ToGb, false);
        // The converted text has to land at the end of the link chain, not in the link's place.
        EXPECT_TRUE(SameBytes(ReadBytes(Path(c.target)), Whole(text)));
        for (const auto& [name, pointee] : c.links) {
            // Each link must still exist and point where it did, so none was replaced by a regular
            // file; removing the links and the target gives the next case a clean start.
            EXPECT_EQ(std::filesystem::read_symlink(Path(name)).string(), pointee);
            std::filesystem::remove(Path(name));
        }
        std::filesystem::remove(Path(c.target));
        EXPECT_EQ(Leftovers(), std::vector<ByteString>{});
    }
}

TEST_F(Replacement, ANewDestinationHasThePermissionsTheUserAsksFor) {
    WriteBytes(Path("source.txt"), Lines(100));
    // The expected 0640 is 0666 with the 027 bits cleared; the old mask is put back before the
    // check so that later tests keep it.
    const mode_t saved = ::umask(027);
    Convert(Path("source.txt"), Path("new.txt"), ConversionDirection::Big5ToGb, false);
    ::umask(saved);
    EXPECT_EQ(ModeOf(Path("new.txt")), 0640U);
}

TEST_F(Replacement, ADeviceIsWrittenWithoutALock) {
    WriteBytes(Path("source.txt"), Lines(100));
    // Another program holds the strongest lock there is on the device.
    const TFileHandle other = TFileHandle::OpenLocked("/dev/null", O_WRONLY, LockKind::Exclusive);
    // The exclusive lock another handle holds on the device must neither stop the conversion nor
    // produce a message.
    Convert(Path("source.txt"), "/dev/null", ConversionDirection::Big5ToGb, false);
    EXPECT_TRUE(FMessages.empty());
}

} // namespace

namespace {

// What a replaced file keeps besides its text.
struct Metadata {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::map<std::string, std::string> attributes; // the ACL among them

    // The defaulted comparison covers owner, group, mode and every attribute's name and value, so
    // any change fails the EXPECT_EQ in the test.
    bool operator==(const Metadata&) const = default;
};

// Lets gtest print a Metadata when a comparison fails; attributes are shown by name and length
// only, since values such as the ACL are binary.
std::ostream& operator<<(std::ostream& os, const Metadata& m) {
    os << "owner " << m.owner << ", group " << m.group << ", mode " << std::oct << m.mode
       << std::dec;
    for (const auto& [name, value] : m.attributes)
        os << ", " << name << " (" << value.size() << " bytes)";
    return os;
}

Metadata MetadataOf(const ByteString& fileName) {
    struct stat status {};
    ::stat(fileName.c_str(), &status);
    Metadata m{status.st_uid, status.st_gid, status.st_mode & 07777, {}};
    char names[4096];
    // listxattr fills the buffer with NUL-terminated names and returns their total length, or -1
    // on failure, in which case the loop does not run and the map stays empty.
    const ssize_t size = ::listxattr(fileName.c_str(), names, sizeof names);
    // Each step moves past one name and its terminating NUL to the start of the next name.
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t length = ::getxattr(fileName.c_str(), names + at, value, sizeof value);
        // A failed getxattr returns -1, which is clamped to 0 so that the attribute is kept with
        // an empty value.
        m.attributes[names + at] =
            std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }
    return m;
}

// An access ACL in the kernel's form: user::rw-, user:nobody:r--, group::r--,
// group:nogroup:r--, mask::r--, other::---.
std::string AccessAcl() {
    // One entry as the kernel lays it out: a 16-bit tag, 16-bit permission bits and a 32-bit id.
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t Version = 2;
    // The id stored for entries that name no particular user or group.
    constexpr std::uint32_t NoId = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, NoId}, {0x02, 4, TUnprivileged::User},
                             {0x04, 4, NoId}, {0x08, 4, TUnprivileged::Group},
                             {0x10, 4, NoId}, {0x20, 0, NoId}};
    // The blob is the 4-byte version followed by the six 8-byte entries in order, 52 bytes in all,
    // in this machine's byte order.
    std::string acl(reinterpret_cast<const char*>(&Version), sizeof Version);
    for (const Entry& entry : entries)
        acl.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    return acl;
}

struct MetadataCase {
    const char* name;
    // Cases that need root are skipped when the test runs as any other user.
    bool rootOnly;
    // Gives `dest` what it is to keep; empty, or why it cannot be done here.
    std::string (*make)(const ByteString& dest);
    bool asNobody; // converted by the unprivileged user
};

// Returns empty on success, or a reason that names the attribute and the system error, which the
// test turns into a skip rather than a failure.
std::string SetAttribute(const ByteString& dest, const char* name, const std::string& value) {
    if (::setxattr(dest.c_str(), name, value.data(), value.size(), 0) != 0)
        return std::string("the scratch file system takes no ") + name + ": " +
               std::strerror(errno);
    return {};
}

// Each case gives the destination one property that replacing it must keep; the last two convert
// as the unprivileged user.
const MetadataCase MetadataCases[] = {
    {"Mode", false,
     [](const ByteString& dest) {
         return ::chmod(dest.c_str(), 0604) == 0 ? std::string() : std::string("chmod");
     },
     false},
    {"ExtendedAttribute", false,
     [](const ByteString& dest) { return SetAttribute(dest, "user.origin", "scanner 7"); }, false},
    {"AccessAcl", true,
     [](const ByteString& dest) {
         return SetAttribute(dest, "system.posix_acl_access", AccessAcl());
     },
     false},
    {"SecondHardLink", false,
     [](const ByteString& dest) {
         // Gives the destination a second name, link.txt, beside it, so the test can check that
         // both names still share one file afterwards.
         return ::link(dest.c_str(), (ExtractFilePath(dest) + "link.txt").c_str()) == 0
                    ? std::string()
                    : std::string("link");
     },
     false},
    {"AnotherOwnerAndGroup", true,
     [](const ByteString& dest) {
         // GiveAway's outcome is not checked, so this case never skips.
         TUnprivileged::GiveAway(dest.c_str());
         return std::string();
     },
     false},
    {"AnotherUsersFileWeMayWrite", true,
     [](const ByteString& dest) {
         // Writable by everyone, so the unprivileged user can write it although another user owns
         // it.
         return ::chmod(dest.c_str(), 0666) == 0 ? std::string() : std::string("chmod");
     },
     true},
    {"InAFolderWeMayNotWrite", true,
     [](const ByteString& dest) {
         ::chmod(dest.c_str(), 0666);
         // A folder at 0755 lets only its owner create entries, so the unprivileged user can write
         // the destination but cannot make a file beside it.
         return ::chmod(ExtractFilePath(dest).c_str(), 0755) == 0 ? std::string()
                                                                  : std::string("chmod");
     },
     true},
};

// Names each parameter by its case name in gtest output.
void PrintTo(const MetadataCase& c, std::ostream* os) {
    *os << c.name;
}

class MetadataKept : public Replacement, public ::testing::WithParamInterface<MetadataCase> {
  protected:
    // Converts source.txt onto `dest`, failing inside the loop when asked.
    void ConvertOnto(const ByteString& dest, bool fail) {
        // The same 100000-byte limit as the failing-write case above, so a failed run reports
        // TooLarge and keeps the old text.
        const std::optional<TFileSizeLimit> limit =
            fail ? std::make_optional<TFileSizeLimit>(100000) : std::nullopt;
        // When the case asks for it, the conversion below runs as the unprivileged user for as
        // long as `nobody` lives.
        const std::optional<TUnprivileged> nobody =
            GetParam().asNobody ? std::make_optional<TUnprivileged>() : std::nullopt;
        Convert(Path("source.txt"), dest, ConversionDirection::Big5ToGb, false);
    }
};

TEST_P(MetadataKept, WhetherTheConversionCompletesOrFails) {
    const MetadataCase& c = GetParam();
    if (c.rootOnly && ::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another owner or convert as another user";
    const ByteString text = Lines(3 * TTextWriter::DefaultBufferSize);
    WriteBytes(Path("source.txt"), text);
    std::filesystem::create_directory(Path("sub"));
    const ByteString dest = Path("sub/dest.txt");
    // Each case runs twice on a freshly written destination: once completing, once failing inside
    // the loop.
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "fails" : "completes");
        ::chmod(Path("sub").c_str(), 0777);
        // The folder was made writable just above because InAFolderWeMayNotWrite leaves it at 0755
        // after each round.
        WriteBytes(dest, OldText);
        // A case whose property cannot be given on this system is skipped instead of failing.
        if (const std::string why = c.make(dest); !why.empty())
            GTEST_SKIP() << why;
        const Metadata before = MetadataOf(dest);
        struct stat old {};
        ::stat(dest.c_str(), &old);
        FMessages.clear();
        ConvertOnto(dest, fail);
        EXPECT_EQ(FMessages, fail ? std::vector<ByteString>{TooLarge} : std::vector<ByteString>{});
        EXPECT_EQ(ReadBytes(dest), fail ? OldText : Whole(text));
        // The metadata must match whether the conversion completed or failed.
        EXPECT_EQ(MetadataOf(dest), before);
        if (Exists(Path("sub/link.txt"))) {
            // Different contents would mean the destination was replaced by a new file, leaving
            // link.txt on the old one.
            EXPECT_EQ(ReadBytes(Path("sub/link.txt")), ReadBytes(dest)) << "the link was split";
        }
        // Counting the entries in sub catches any temporary left beside the destination.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("sub")),
                                std::filesystem::directory_iterator()),
                  Exists(Path("sub/link.txt")) ? 2 : 1)
            << "a file was left beside the destination";
        // Removing a name that does not exist only returns false, so the same cleanup serves cases
        // without link.txt.
        std::filesystem::remove(Path("sub/link.txt"));
        std::filesystem::remove(dest);
    }
}

// Names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Replacement, MetadataKept, ::testing::ValuesIn(MetadataCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
