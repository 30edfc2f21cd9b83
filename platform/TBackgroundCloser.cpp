#include "TBackgroundCloser.h"

#include "TStopSignalsBlocked.h"

#include <system_error>
#include <utility>

TBackgroundCloser::~TBackgroundCloser() {
    {
        const std::lock_guard lock(FMutex);
        FStopping = true;
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TBackgroundCloser::Close(std::vector<TFileHandle> handles) {
    if (handles.empty())
        return;
    if (!FThread.joinable()) {
        try {
            // Started with the stop signals held back, which it keeps: a stop
            // is handled by the thread that knows what to put back.
            const TStopSignalsBlocked blocked;
            FThread = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return; // `handles` close as they go
        }
    }
    {
        const std::lock_guard lock(FMutex);
        for (TFileHandle& handle : handles)
            FWaiting.push_back(std::move(handle));
    }
    FChanged.notify_all();
}

void TBackgroundCloser::Wait() {
    std::unique_lock lock(FMutex);
    FChanged.wait(lock, [this] { return FWaiting.empty() && !FBusy; });
}

void TBackgroundCloser::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return !FWaiting.empty() || FStopping; });
        if (FWaiting.empty())
            return;
        std::vector<TFileHandle> closing = std::exchange(FWaiting, {});
        FBusy = true;
        lock.unlock();
        closing.clear();
        lock.lock();
        FBusy = false;
        FChanged.notify_all();
    }
}
