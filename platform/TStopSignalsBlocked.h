#pragma once

#include <csignal>

// Holds back the signals TSignalCleanup handles while it lives, so that a
// file is never left between being made and being watched.
class TStopSignalsBlocked {
  public:
    TStopSignalsBlocked();
    ~TStopSignalsBlocked();
    TStopSignalsBlocked(const TStopSignalsBlocked&) = delete;
    TStopSignalsBlocked& operator=(const TStopSignalsBlocked&) = delete;

  private:
    sigset_t FSaved{};
};
