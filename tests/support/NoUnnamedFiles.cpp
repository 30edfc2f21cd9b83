/*
 * Installs a seccomp filter that makes openat with O_TMPFILE fail with EOPNOTSUPP, and checks
 * once, in a forked child, whether such a filter takes effect on this machine. The filter tests
 * the architecture first, so calls of another ABI pass, then the system call number, then the
 * flags argument.
 */
#include "NoUnnamedFiles.h"

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__x86_64__)
constexpr unsigned Architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned Architecture = AUDIT_ARCH_AARCH64;
#else
// On other machines no filter is built: RefuseUnnamedFiles returns false and
// UnnamedFilesRefusalUnavailable says why.
constexpr unsigned Architecture = 0;
#endif

// O_TMPFILE without the O_DIRECTORY it carries along.
constexpr unsigned UnnamedBit = O_TMPFILE & ~O_DIRECTORY;

// The low word of openat's flags, on a little-endian machine.
constexpr unsigned FlagsOffset = offsetof(seccomp_data, args) + 2 * sizeof(__u64);

} // namespace

bool RefuseUnnamedFiles() {
    if (Architecture == 0)
        return false;
    // Every failed test jumps to the last instruction, which allows the call: 5 ahead from the
    // architecture check, 3 from the number check and 1 from the flags check. Only openat with the
    // unnamed bit set reaches the EOPNOTSUPP return.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Architecture, 0, 5),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FlagsOffset),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UnnamedBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    // No-new-privileges is set first, as the kernel lets a process without that capability install
    // a filter only then.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

std::string UnnamedFilesRefusalUnavailable() {
    if (Architecture == 0)
        return "no system-call filter for this machine's architecture";
    // Tried once in a child: under an emulator the system calls are the
    // emulator's, of another architecture, and pass the filter.
    static const bool refused = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            // If the filter cannot be installed, file is 0, which the check below counts as not
            // refused.
            const int file = RefuseUnnamedFiles() ? ::open(".", O_TMPFILE | O_WRONLY, 0600) : 0;
            ::_exit(file < 0 && errno == EOPNOTSUPP ? 0 : 1);
        }
        int status = 0;
        // The filter holds only if the child ran and exited with 0; a failed fork, a signal or any
        // other status means it does not.
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }();
    if (!refused)
        return "the system-call filter does not hold here (under an emulator, for one)";
    return {};
}
