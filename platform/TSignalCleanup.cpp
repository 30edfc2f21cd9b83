#include "TSignalCleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only read these: no allocation, no locks.
char WatchedName[PATH_MAX + 1];
volatile std::sig_atomic_t Watching = 0;

extern "C" void RemoveWatchedFile(int signalNumber) {
    if (Watching != 0)
        ::unlink(WatchedName);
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
        action.sa_handler = RemoveWatchedFile;
        sigemptyset(&action.sa_mask);
        for (const int other : StopSignals)
            sigaddset(&action.sa_mask, other);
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
