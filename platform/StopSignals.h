#pragma once

#include <csignal>

// The signals that stop the process by default and may be caught.
inline constexpr int StopSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                      SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU};

inline sigset_t StopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : StopSignals)
        sigaddset(&set, signalNumber);
    return set;
}
