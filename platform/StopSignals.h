#pragma once

#include <csignal>

// The signals whose default action ends the process and that may be caught.

// Those sent from outside, which may be held back for a moment
// (TStopSignalsBlocked); the real-time ones, SIGRTMIN to SIGRTMAX, besides.
inline constexpr int StopSignals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1, SIGUSR2,
                                      SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ,
                                      SIGPROF, SIGVTALRM, SIGIO,   SIGPWR,  SIGSTKFLT};

// Those a fault of the program itself raises as well, never held back: a
// fault while one is held ends the process at once.
inline constexpr int FaultSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGTRAP, SIGSYS};

// Calls `f` with each of them.
template <typename Function> void ForEachStopSignal(Function f) {
    for (const int signalNumber : StopSignals)
        f(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        f(signalNumber);
    for (const int signalNumber : FaultSignals)
        f(signalNumber);
}

// The ones that may be held back.
inline sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : StopSignals)
        sigaddset(&set, signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        sigaddset(&set, signalNumber);
    return set;
}
