#pragma once

#include "TFileHandle.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Closes descriptors on a thread of its own. The last close of a file that
// was replaced frees its blocks, which on a disk mounted with `discard` waits
// for the device, a tenth of a millisecond or more a file: a batch converts
// its next files meanwhile. What a close reports is of no use here: the file
// had no name any more.
class TBackgroundCloser {
  public:
    TBackgroundCloser() = default;
    // Closes what is still handed over, then ends the thread.
    ~TBackgroundCloser();
    TBackgroundCloser(const TBackgroundCloser&) = delete;
    TBackgroundCloser& operator=(const TBackgroundCloser&) = delete;

    // Takes `handles` to close; closes them here when no thread can be started.
    void Close(std::vector<TFileHandle> handles);
    // Returns once every handle taken so far is closed.
    void Wait();

  private:
    void Run();

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TFileHandle> FWaiting;
    bool FBusy = false;
    bool FStopping = false;
    std::thread FThread;
};
