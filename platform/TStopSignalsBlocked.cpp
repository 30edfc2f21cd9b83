/*
 * Blocks the stop signals for the calling thread and restores its previous mask when destroyed.
 */
#include "TStopSignalsBlocked.h"

#include "StopSignals.h"

#include <pthread.h>

TStopSignalsBlocked::TStopSignalsBlocked() {
    const sigset_t stops = StopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &stops, &FSaved);
}

TStopSignalsBlocked::~TStopSignalsBlocked() {
    ::pthread_sigmask(SIG_SETMASK, &FSaved, nullptr);
}
