#include "TSignalCleanup.h"

#include "StopSignals.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace {

// The handler may only read these: no allocation, no locks.
char WatchedName[PATH_MAX + 1];
volatile std::sig_atomic_t Watching = 0;
volatile std::sig_atomic_t InPlaceDest = -1;
volatile std::sig_atomic_t InPlaceSaved = -1;
off_t InPlaceLength = 0;

extern "C" void UndoAndStop(int signalNumber) {
    const int savedErrno = errno;
    if (Watching != 0)
        ::unlink(WatchedName);
    if (InPlaceDest >= 0)
        TSignalCleanup::PutBack(InPlaceDest, InPlaceSaved, InPlaceLength);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: it ends the process
    // once the handler returns.
    ::raise(signalNumber);
}

} // namespace

void TSignalCleanup::Install() {
    for (const int signalNumber : StopSignals) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = UndoAndStop;
        action.sa_mask = StopSignalSet();
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void TSignalCleanup::Watch(const ByteString& fileName) {
    Watching = 0;
    if (fileName.size() >= sizeof WatchedName)
        return;
    std::memcpy(WatchedName, fileName.c_str(), fileName.size() + 1);
    Watching = 1;
}

void TSignalCleanup::Forget() {
    Watching = 0;
}

void TSignalCleanup::WatchInPlace(int dest, int saved, off_t length) {
    InPlaceDest = -1;
    InPlaceSaved = saved;
    InPlaceLength = length;
    InPlaceDest = dest;
}

void TSignalCleanup::ForgetInPlace() {
    InPlaceDest = -1;
}

int TSignalCleanup::PutBack(int dest, int saved, off_t length) {
    char block[16 * 1024];
    off_t offset = 0;
    while (offset < length) {
        const ssize_t read = ::pread(saved, block, sizeof block, offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return read < 0 ? errno : EIO;
        for (ssize_t done = 0; done < read;) {
            const ssize_t written = ::pwrite(dest, block + done, read - done, offset + done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return written < 0 ? errno : EIO;
            done += written;
        }
        offset += read;
    }
    return ::ftruncate(dest, length) == 0 ? 0 : errno;
}
