#pragma once

#include "ByteString.h"

#include <sys/types.h>

// Undoes what a conversion has left half done when the process is told to
// stop by a signal it may catch (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
// SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU), then stops it as the signal
// would have: a named temporary file is removed, and a destination written
// in place gets its old text back. One of each at a time is watched; a
// process that never calls Install only keeps them.
class TSignalCleanup {
  public:
    // Installs the handlers, leaving alone a signal that is ignored.
    static void Install();

    // The file to remove on a signal from now on, until Forget.
    static void Watch(const ByteString& fileName);
    static void Forget();

    // The destination `dest` being written in place, whose old text is the
    // first `length` bytes of `saved`, until ForgetInPlace.
    static void WatchInPlace(int dest, int saved, off_t length);
    static void ForgetInPlace();

    // Puts the first `length` bytes of `saved` back as the whole of `dest`;
    // safe inside a signal handler. Returns 0 or an errno.
    static int PutBack(int dest, int saved, off_t length);
};
