/*
 * Sets the three fs.protected_* settings through /proc/sys while holding an exclusive flock on a
 * file in /tmp, and puts their saved values back. The constructor takes the lock, reads all three,
 * then writes and rereads each; on a failure it writes back the saved values and closes the lock
 * before throwing. The destructor restores and unlocks the same way.
 */
#include "TKernelProtections.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char* const Settings[] = {"/proc/sys/fs/protected_symlinks", "/proc/sys/fs/protected_regular",
                                "/proc/sys/fs/protected_fifos"};

std::string Read(const char* setting) {
    std::ifstream file(setting);
    std::string value;
    // An unreadable or empty setting throws.
    if (!std::getline(file, value))
        throw std::runtime_error(std::string("cannot read ") + setting);
    return value;
}

// Held by whichever test sets them.
const char* const LockName = "/tmp/quendrel-kernel-protections.lock";

// Blocks until no other process holds the lock, retrying when a signal interrupts; the lock lasts
// as long as the descriptor stays open.
int Locked() {
    const int lock = ::open(LockName, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        throw std::runtime_error(std::string("cannot open ") + LockName);
    int result;
    do {
        result = ::flock(lock, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    return lock;
}

bool Write(const char* setting, const std::string& value) {
    std::ofstream file(setting);
    file << value << '\n';
    file.close();
    return !file.fail();
}

} // namespace

std::string TKernelProtections::Unavailable() {
    if (::geteuid() != 0)
        return "only root can set the kernel's protections of sticky folders";
    for (const char* setting : Settings) {
        if (::access(setting, W_OK) != 0)
            return std::string(setting) + " cannot be written here (a read-only /proc/sys)";
    }
    return {};
}

TKernelProtections::TKernelProtections(int value) : FLock(Locked()) {
    for (const char* setting : Settings)
        FSaved.push_back(Read(setting));
    for (const char* setting : Settings) {
        // Reread after writing, so a value the kernel did not keep also counts as a failure.
        if (!Write(setting, std::to_string(value)) || Read(setting) != std::to_string(value)) {
            Restore();
            ::close(FLock);
            throw std::runtime_error(std::string("cannot set ") + setting);
        }
    }
}

TKernelProtections::~TKernelProtections() {
    Restore();
    ::close(FLock);
}

void TKernelProtections::Restore() {
    // Writes back by position in Settings, the order the values were saved in; clearing makes a
    // second call do nothing.
    for (std::size_t i = 0; i < FSaved.size(); ++i)
        Write(Settings[i], FSaved[i]);
    FSaved.clear();
}
