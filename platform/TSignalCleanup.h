#pragma once

#include "ByteString.h"

// Removes the temporary file a conversion is writing when the process is
// told to stop (SIGINT, SIGTERM, SIGHUP), then stops it as the signal would
// have. One file at a time is watched; a process that never calls Install
// only keeps the name.
class TSignalCleanup {
  public:
    // Installs the handlers, leaving alone a signal that is ignored.
    static void Install();

    // The file to remove on a signal from now on, until Forget.
    static void Watch(const ByteString& fileName);
    static void Forget();
};
