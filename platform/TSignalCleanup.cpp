#include "TSignalCleanup.h"

#include "StopSignals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only read these: no allocation, no locks. A slot's folder
// is set last and cleared first, so that the handler never meets half a
// name.
struct Watched {
    std::atomic<int> folder{-1};
    char name[NAME_MAX + 1];
};

Watched WatchedFiles[TSignalCleanup::Slots];
// A slot's folder while its name is being written.
constexpr int Taking = -2;
// One past the highest slot ever taken: the handler looks no further.
std::atomic<int> SlotsUsed{0};

std::atomic<int> InPlaceDest{-1};
int InPlaceSaved = -1;
off_t InPlaceLength = 0;
int InPlaceFolder = -1;
const char* InPlaceName = nullptr;

int SyncNow(int descriptor) {
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

extern "C" void UndoAndStop(int signalNumber) {
    const int savedErrno = errno;
    const int used = SlotsUsed.load();
    for (int i = 0; i < used; ++i) {
        const int folder = WatchedFiles[i].folder.load();
        if (folder >= 0)
            ::unlinkat(folder, WatchedFiles[i].name, 0);
    }
    // The copy goes only once the old text is back on the disk.
    if (const int dest = InPlaceDest.load(); dest >= 0) {
        if (TSignalCleanup::PutBack(dest, InPlaceSaved, InPlaceLength) == 0 && SyncNow(dest) == 0)
            ::unlinkat(InPlaceFolder, InPlaceName, 0);
    }
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: it ends the process
    // once the handler returns and the signal is no longer held.
    ::raise(signalNumber);
}

} // namespace

void TSignalCleanup::Install() {
    sigset_t all = StopSignalSet();
    for (const int signalNumber : FaultSignals)
        sigaddset(&all, signalNumber);
    ForEachStopSignal([&all](int signalNumber) {
        struct sigaction previous {};
        if (::sigaction(signalNumber, nullptr, &previous) != 0 ||
            (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL)
            return;
        struct sigaction action {};
        action.sa_handler = UndoAndStop;
        action.sa_mask = all;
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signalNumber, &action, nullptr);
    });
}

int TSignalCleanup::Watch(int folder, const char* name) {
    if (std::strlen(name) > NAME_MAX)
        return -1;
    for (int i = 0; i < Slots; ++i) {
        // Taken, and passed over by the handler, until the name is whole.
        int free = -1;
        if (!WatchedFiles[i].folder.compare_exchange_strong(free, Taking))
            continue;
        std::strcpy(WatchedFiles[i].name, name);
        if (SlotsUsed.load() <= i)
            SlotsUsed.store(i + 1);
        WatchedFiles[i].folder.store(folder);
        return i;
    }
    return -1;
}

void TSignalCleanup::Forget(int slot) {
    if (slot >= 0 && slot < Slots)
        WatchedFiles[slot].folder.store(-1);
}

void TSignalCleanup::WatchInPlace(int dest, int saved, off_t length, int savedFolder,
                                  const char* savedName) {
    InPlaceDest.store(-1);
    InPlaceSaved = saved;
    InPlaceLength = length;
    InPlaceFolder = savedFolder;
    InPlaceName = savedName;
    InPlaceDest.store(dest);
}

void TSignalCleanup::ForgetInPlace() {
    InPlaceDest.store(-1);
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
