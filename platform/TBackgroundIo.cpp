/*
 * Runs one read or write at a time on a worker thread, with the caller and the worker handing a
 * single task slot back and forth under FMutex. StartWrite or StartRead fills the slot and wakes
 * the worker; Run copies the task, does the system call with the lock released, stores the result
 * and sets FTask back to None; Wait blocks until then and takes and clears the result. A SIGXFSZ
 * that a failed write leaves pending on the worker is taken there and raised again by Wait in the
 * caller's thread.
 */
#include "TBackgroundIo.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace {

// Starts `run` on a thread that holds back every signal.
template <typename Run> std::thread ThreadWithoutSignals(Run run) {
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    // A new thread inherits the creating thread's mask, so every signal is blocked only around the
    // thread's start and the caller's mask is restored right after.
    pthread_sigmask(SIG_BLOCK, &all, &saved);
    std::thread thread(run);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return thread;
}

// Takes a SIGXFSZ that waits for this thread; true when there was one.
bool TakeFileSizeSignal() {
    sigset_t fileSize;
    sigemptyset(&fileSize);
    sigaddset(&fileSize, SIGXFSZ);
    // A zero timeout makes sigtimedwait take a pending SIGXFSZ without waiting for one.
    const timespec now{};
    return sigtimedwait(&fileSize, nullptr, &now) == SIGXFSZ;
}

} // namespace

// FThread is the last member, so every other member is set before Run can read it.
TBackgroundIo::TBackgroundIo(int descriptor)
    : FDescriptor(descriptor), FThread(ThreadWithoutSignals([this] { Run(); })) {}

TBackgroundIo::~TBackgroundIo() {
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TBackgroundIo::StartWrite(std::span<const char> block) {
    {
        const std::lock_guard lock(FMutex);
        FWriting = block;
        FTask = Task::Write;
    }
    FChanged.notify_all();
}

void TBackgroundIo::StartRead(std::span<char> into) {
    {
        const std::lock_guard lock(FMutex);
        FReading = into;
        FTask = Task::Read;
    }
    FChanged.notify_all();
}

TBackgroundIo::Done TBackgroundIo::Wait() {
    Done done;
    bool fileSizeSignal = false;
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [this] { return FTask == Task::None; });
        done = FDone;
        fileSizeSignal = FFileSizeSignal;
        FDone = {};
        FFileSizeSignal = false;
    }
    // Raised after the lock is released, so a handler never runs while FMutex is held.
    if (fileSizeSignal)
        std::raise(SIGXFSZ);
    return done;
}

void TBackgroundIo::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FTask != Task::None || FStopping; });
        // A task started is done even when stopping: the destructor waits for it.
        if (FTask == Task::None)
            return;
        const Task task = FTask;
        const std::span<const char> writing = FWriting;
        const std::span<char> reading = FReading;
        lock.unlock();
        const Done done = task == Task::Write ? Write(writing) : Read(reading);
        // Only a write that failed with EFBIG looks for the signal, which stays pending on the
        // worker because all signals are blocked there.
        const bool fileSizeSignal = done.error == EFBIG && TakeFileSizeSignal();
        lock.lock();
        FDone = done;
        FFileSizeSignal = fileSizeSignal;
        FTask = Task::None;
        FChanged.notify_all();
    }
}

TBackgroundIo::Done TBackgroundIo::Write(std::span<const char> block) const {
    while (!block.empty()) {
        const ssize_t result = ::write(FDescriptor, block.data(), block.size());
        if (result < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as EIO, so the loop cannot spin; for writes count
        // stays 0, even after part of a block was written.
        if (result <= 0)
            return {0, result < 0 ? errno : EIO};
        block = block.subspan(static_cast<std::size_t>(result));
    }
    return {};
}

TBackgroundIo::Done TBackgroundIo::Read(std::span<char> into) const {
    for (;;) {
        const ssize_t result = ::read(FDescriptor, into.data(), into.size());
        // A result of 0 is end of file, returned as a count of 0 with no error.
        if (result >= 0)
            return {static_cast<std::size_t>(result), 0};
        if (errno != EINTR)
            return {0, errno};
    }
}
