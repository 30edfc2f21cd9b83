// What quendrel-convert -o writes, by where the name leads: another user's
// link in a shared sticky folder is refused as the kernel's protections have
// it, on or off; another process's descriptor is written through, as the
// shell's redirection writes it.

#include "FileBytes.h"
#include "NoUnnamedFiles.h"
#include "TConverterProcess.h"
#include "TFileHandle.h"
#include "TKernelProtections.h"
#include "TScratchFolder.h"
#include "TUnprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ByteString OldText = "the old text\r\n";
// 中文 in Big5, and as GB2312.
const ByteString Big5Line = "\xA4\xA4\xA4\xE5 line of text\r\n";
const ByteString GbLine = "\xD6\xD0\xCE\xC4 line of text\r\n";

class DestinationNameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string why = TConverterProcess::Unavailable(); !why.empty())
            GTEST_SKIP() << why;
    }

    RunResult ConvertOnto(const ByteString& dest) const {
        return RunConverter(FWork.Root(), {"--big5-to-gb", "-o", dest}, RunStreams::Text(Big5Line));
    }

    TScratchFolder FWork;
};

TEST_F(DestinationNameTest, AnotherUsersLinkInAStickyFolderIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can plant another user's link";
    const ByteString shared = FWork.Path("shared");
    std::filesystem::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const ByteString mine = FWork.Path("mine.txt");
    WriteBytes(mine, OldText);
    std::filesystem::create_symlink(mine, shared + "/out.txt");
    ASSERT_EQ(::lchown((shared + "/out.txt").c_str(), TUnprivileged::User, TUnprivileged::Group),
              0);
    for (const int protections : {-1, 1, 0}) {
        SCOPED_TRACE(protections < 0 ? "protections as they are"
                                     : "protections set to " + std::to_string(protections));
        std::optional<TKernelProtections> set;
        if (protections >= 0) {
            if (const std::string why = TKernelProtections::Unavailable(); !why.empty()) {
                std::cout << "not tried: " << why << '\n';
                continue;
            }
            set.emplace(protections);
        }
        const RunResult result = ConvertOnto("shared/out.txt");
        set.reset();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(MessageLines(result.err),
                  std::vector<ByteString>{"shared/out.txt: Permission denied"});
        EXPECT_EQ(ReadBytes(mine), OldText);
        EXPECT_EQ(std::filesystem::read_symlink(shared + "/out.txt").string(), mine);
    }
}

TEST_F(DestinationNameTest, AnotherProcesssDescriptorIsWrittenThrough) {
    // This process's descriptor of a file that has no name any more: the
    // program is another process.
    const ByteString name = FWork.Path("deleted.txt");
    WriteBytes(name, OldText + OldText);
    const TFileHandle held(::open(name.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(held.IsOpen());
    ASSERT_EQ(::unlink(name.c_str()), 0);
    const ByteString dest =
        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held.Descriptor());
    const RunResult result = ConvertOnto(dest);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // Truncated and written from its start, as "> /proc/PID/fd/N" writes it.
    char bytes[256];
    const ssize_t length = ::pread(held.Descriptor(), bytes, sizeof bytes, 0);
    EXPECT_EQ(ByteString(bytes, static_cast<std::size_t>(std::max<ssize_t>(length, 0))), GbLine);
    // And no file made of the name the descriptor's link shows.
    for (const auto& entry : std::filesystem::directory_iterator(FWork.Root()))
        ADD_FAILURE() << "made " << entry.path();
}

TEST_F(DestinationNameTest, AnotherProcesssPipeIsWrittenThrough) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const TFileHandle reader(ends[0]);
    TFileHandle writer(ends[1]);
    const ByteString dest =
        "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(writer.Descriptor());
    const RunResult result = ConvertOnto(dest);
    EXPECT_EQ(result.status, 0) << result.err;
    writer.Close();
    char bytes[256];
    const ssize_t length = ::read(reader.Descriptor(), bytes, sizeof bytes);
    EXPECT_EQ(ByteString(bytes, static_cast<std::size_t>(std::max<ssize_t>(length, 0))), GbLine);
}

// A new file has the mode the umask leaves of 0666, as the shell's ">" gives
// it, also where its text was written under a temporary name of mode 0600
// for want of unnamed files.
TEST_F(DestinationNameTest, ANewFileHasTheModeTheUmaskGives) {
    for (const bool named : {false, true}) {
        if (named && !UnnamedFilesRefusalUnavailable().empty())
            continue;
        for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{002}}) {
            SCOPED_TRACE((named ? "without unnamed files, umask " : "umask ") +
                         std::to_string(mask));
            std::filesystem::remove_all(FWork.Path("out"));
            std::filesystem::remove(FWork.Path("new.txt"));
            WriteBytes(FWork.Path("in.txt"), Big5Line);
            RunStreams streams = RunStreams::Text(Big5Line);
            streams.noUnnamedFiles = named;
            const mode_t saved = ::umask(mask);
            const RunResult single =
                RunConverter(FWork.Root(), {"--big5-to-gb", "-o", "new.txt"}, streams);
            const RunResult batch = RunConverter(
                FWork.Root(), {"--big5-to-gb", "--output-dir", "out", "in.txt"}, streams);
            ::umask(saved);
            EXPECT_EQ(single.status, 0) << single.err;
            EXPECT_EQ(batch.status, 0) << batch.err;
            for (const char* made : {"new.txt", "out/in.txt"}) {
                struct stat status {};
                ASSERT_EQ(::stat(FWork.Path(made).c_str(), &status), 0) << made;
                EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << made;
            }
        }
    }
}

} // namespace
