// In a shared sticky folder such as /tmp, another user's link is not
// followed and another user's file or FIFO is not written, as the kernel's
// protections have it, whether they are on or not: the conversion is
// refused with "Permission denied" before anything is written. One's own
// file and link there, and those of the folder's owner, are written as
// anywhere else.

#include "FileTestSupport.h"
#include "TKernelProtections.h"
#include "TUnprivileged.h"
#include "WholeLines.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ByteString OldText = "the old text\r\n";
const ByteString TheirText = "another user's text\r\n";
const ByteString Source = "\xA4\xA4\xA4\xE5 line of text\r\n";

// The folders of a case, under its own folder: `shared`, sticky and open to
// all as /tmp is, root's; `theirs`, a sticky folder open to all that belongs
// to the other user; `their-own`, the other user's private folder; `target`,
// root's folder a link may lead into.
struct Place {
    ByteString root;

    ByteString Path(const ByteString& name) const { return root + "/" + name; }
};

// Gives `path`, a link too, to the user nobody, as if that user had made it.
void GiveAway(const ByteString& path) {
    if (::lchown(path.c_str(), TUnprivileged::User, TUnprivileged::Group) != 0)
        throw std::runtime_error("cannot give away " + path);
}

void TheirLink(const ByteString& target, const ByteString& at) {
    std::filesystem::create_symlink(target, at);
    GiveAway(at);
}

void TheirFile(const ByteString& at) {
    WriteBytes(at, TheirText);
    std::filesystem::permissions(at, std::filesystem::perms(0666));
    GiveAway(at);
}

struct PlantCase {
    const char* name;
    // Puts what the case meets at place's `dest`.
    void (*plant)(const Place& place);
    ByteString dest;
    // Refused, or written at `written`.
    bool refused;
    ByteString written;
};

void PrintTo(const PlantCase& c, std::ostream* os) {
    *os << c.name;
}

const PlantCase PlantCases[] = {
    {"TheirLinkToOurFile",
     [](const Place& p) { TheirLink(p.Path("mine.txt"), p.Path("shared/out.txt")); },
     "shared/out.txt", true, ""},
    {"TheirDanglingLinkIntoTheirFolder",
     [](const Place& p) { TheirLink(p.Path("their-own/planted.txt"), p.Path("shared/out.txt")); },
     "shared/out.txt", true, ""},
    {"TheirLinkToAFolderOnTheWay",
     [](const Place& p) { TheirLink(p.Path("target"), p.Path("shared/sub")); },
     "shared/sub/out.txt", true, ""},
    {"OurLinkToTheirLink",
     [](const Place& p) {
         TheirLink(p.Path("mine.txt"), p.Path("shared/their-link"));
         std::filesystem::create_symlink(p.Path("shared/their-link"), p.Path("out.txt"));
     },
     "out.txt", true, ""},
    {"TheirFile", [](const Place& p) { TheirFile(p.Path("shared/out.txt")); }, "shared/out.txt",
     true, ""},
    {"TheirFifo",
     [](const Place& p) {
         if (::mkfifo(p.Path("shared/out.txt").c_str(), 0666) != 0)
             throw std::runtime_error("mkfifo");
         GiveAway(p.Path("shared/out.txt"));
     },
     "shared/out.txt", true, ""},
    {"OurFile", [](const Place& p) { WriteBytes(p.Path("shared/out.txt"), OldText); },
     "shared/out.txt", false, "shared/out.txt"},
    {"OurNewFile", [](const Place&) {}, "shared/out.txt", false, "shared/out.txt"},
    {"OurLink",
     [](const Place& p) {
         std::filesystem::create_symlink(p.Path("mine.txt"), p.Path("shared/out.txt"));
     },
     "shared/out.txt", false, "mine.txt"},
    {"TheFolderOwnersLink",
     [](const Place& p) { TheirLink(p.Path("mine.txt"), p.Path("theirs/out.txt")); },
     "theirs/out.txt", false, "mine.txt"},
    {"TheFolderOwnersFile", [](const Place& p) { TheirFile(p.Path("theirs/out.txt")); },
     "theirs/out.txt", false, "theirs/out.txt"},
};

// The kernel's protections during the conversion.
enum class Protections { AsTheyAre, On, Off };

class StickyFolder : public FileConversionTest,
                     public ::testing::WithParamInterface<std::tuple<PlantCase, Protections>> {
  protected:
    void SetUp() override {
        FileConversionTest::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can plant another user's links and files";
        if (std::get<1>(GetParam()) != Protections::AsTheyAre) {
            if (const std::string why = TKernelProtections::Unavailable(); !why.empty())
                GTEST_SKIP() << why;
        }
        const Place place{Path("")};
        for (const char* folder : {"shared", "theirs", "their-own", "target"})
            std::filesystem::create_directory(place.Path(folder));
        ::chmod(place.Path("shared").c_str(), 01777);
        ::chmod(place.Path("theirs").c_str(), 01777);
        ::chmod(place.Path("their-own").c_str(), 0755);
        GiveAway(place.Path("theirs"));
        GiveAway(place.Path("their-own"));
        WriteBytes(place.Path("mine.txt"), OldText);
        WriteBytes(place.Path("source.txt"), Source);
        std::get<0>(GetParam()).plant(place);
    }

    // Every file of the case and its bytes, links as their targets.
    std::map<ByteString, ByteString> Files() const {
        std::map<ByteString, ByteString> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Path(""))) {
            const ByteString name = entry.path().string();
            if (entry.is_symlink())
                files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
            else if (entry.is_fifo())
                files[name] = "(fifo)";
            else if (entry.is_regular_file())
                files[name] = ReadBytes(name);
        }
        return files;
    }

    // Converts source.txt onto `dest` with the protections of the case.
    std::optional<EInOutError> ConvertOnto(const ByteString& dest) {
        std::optional<TKernelProtections> protections;
        if (std::get<1>(GetParam()) != Protections::AsTheyAre)
            protections.emplace(std::get<1>(GetParam()) == Protections::On ? 1 : 0);
        try {
            Convert(Path("source.txt"), dest, ConversionDirection::Big5ToGb, false);
        } catch (const EInOutError& e) {
            return e;
        }
        return std::nullopt;
    }
};

TEST_P(StickyFolder, AnotherUsersLinkFileOrFifoIsRefusedBeforeAnythingIsWritten) {
    const PlantCase& c = std::get<0>(GetParam());
    const ByteString dest = Path(c.dest);
    // A FIFO written by mistake would wait for a reader: one is there, and
    // must be given nothing. Its own status: the kernel may forbid following
    // their link.
    const bool fifo =
        std::filesystem::is_fifo(std::filesystem::symlink_status(Path("shared/out.txt")));
    const TFileHandle reader(
        fifo ? ::open(Path("shared/out.txt").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
    std::map<ByteString, ByteString> expected = Files();
    const std::optional<EInOutError> raised = ConvertOnto(dest);
    if (c.refused) {
        ASSERT_TRUE(raised) << "not refused";
        EXPECT_EQ(raised->Message(), "Permission denied");
        EXPECT_EQ(raised->FileName(), dest);
    } else {
        EXPECT_FALSE(raised) << raised->Message();
        expected[Path(c.written)] = ConvertWholeFile(Source, ConversionDirection::Big5ToGb, false);
    }
    EXPECT_EQ(Files(), expected);
    EXPECT_TRUE(FMessages.empty());
    if (fifo) {
        char byte = 0;
        EXPECT_LE(::read(reader.Descriptor(), &byte, 1), 0) << "the FIFO was written";
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<PlantCase, Protections>>& info) {
    static const char* const suffixes[] = {"", "_ProtectionsOn", "_ProtectionsOff"};
    return std::string(std::get<0>(info.param).name) +
           suffixes[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Plants, StickyFolder,
                         ::testing::Combine(::testing::ValuesIn(PlantCases),
                                            ::testing::Values(Protections::AsTheyAre,
                                                              Protections::On, Protections::Off)),
                         CaseName);

} // namespace
