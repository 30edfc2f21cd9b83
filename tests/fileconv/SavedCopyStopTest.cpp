// A stop after the copy of a destination's old text has its name, but before
// the destination is written, leaves neither the copy nor a changed
// destination: no later run may take the copy for a half-written file's and
// put it back over whatever the destination holds by then.

#include "EInOutError.h"
#include "FileBytes.h"
#include "TDestinationFile.h"
#include "TDestinationPath.h"
#include "TSavedCopy.h"
#include "TScratchFolder.h"
#include "TSignalCleanup.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// This build's processor as the filter sees it; 0 where the test does not
// know it.
constexpr std::uint32_t ThisArch() {
#if defined(__x86_64__)
    return AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    return AUDIT_ARCH_AARCH64;
#else
    return 0;
#endif
}

// From now on ftruncate to length 0 fails with EIO in this process; other
// calls, other lengths included, go on as before. False where the kernel,
// or an emulator, takes no such filter.
bool FailTruncationToZero() {
    constexpr auto Arch = static_cast<std::uint32_t>(offsetof(seccomp_data, arch));
    constexpr auto Nr = static_cast<std::uint32_t>(offsetof(seccomp_data, nr));
    constexpr auto LengthLow = static_cast<std::uint32_t>(offsetof(seccomp_data, args[1]));
    constexpr auto LengthHigh = LengthLow + 4;
    if (ThisArch() == 0)
        return false;
    std::array<sock_filter, 10> program{{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Arch),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArch(), 0, 7),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, Nr),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ftruncate, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, LengthLow),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, LengthHigh),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

} // namespace

TEST(SavedCopyStop, BeforeTheDestinationIsWrittenRemovesTheCopy) {
    const TScratchFolder folder;
    const ByteString dest = folder.Path("dest.txt");
    const ByteString oldText = "old text\n";
    WriteBytes(dest, oldText);
    // Written in place, as a file with another link is.
    std::filesystem::create_hard_link(dest, folder.Path("link.txt"));
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TSignalCleanup::Install();
                const TDestinationPath path(dest);
                const int old = ::open(dest.c_str(), O_RDONLY | O_CLOEXEC);
                const TSavedCopy copy(path, old, static_cast<off_t>(oldText.size()), dest);
                ::raise(signalNumber);
            } catch (...) {
            }
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(ReadBytes(dest), oldText);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".quendrel")) << entry.path();
    }
}

// A destination written in place whose truncation fails is left as it was,
// and so is everything else: no copy of its old text stays behind, and a
// later stop puts no old text into whichever file has come to hold the
// descriptor number the destination had.
TEST(SavedCopyStop, AFailedTruncationLeavesNoCopyAndNothingWatched) {
    const TScratchFolder folder;
    const ByteString dest = folder.Path("dest.txt");
    const ByteString oldText = "old text\n";
    WriteBytes(dest, oldText);
    std::filesystem::create_hard_link(dest, folder.Path("link.txt"));
    constexpr int Others = 8;
    for (int i = 0; i < Others; ++i)
        WriteBytes(folder.Path("other" + std::to_string(i)), "other\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TSignalCleanup::Install();
        if (!FailTruncationToZero())
            ::_exit(4);
        try {
            const TDestinationFile destination(dest, std::nullopt);
            ::_exit(3);
        } catch (const EInOutError&) {
        }
        // The numbers the failed destination's descriptors had.
        for (int i = 0; i < Others; ++i)
            (void)::open(folder.Path("other" + std::to_string(i)).c_str(), O_RDWR | O_CLOEXEC);
        ::raise(SIGTERM);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "no system call filter here";
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the truncation did not fail";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(ReadBytes(dest), oldText);
    for (int i = 0; i < Others; ++i)
        EXPECT_EQ(ReadBytes(folder.Path("other" + std::to_string(i))), "other\n") << i;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".quendrel")) << entry.path();
}
