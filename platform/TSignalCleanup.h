#pragma once

#include <sys/types.h>

// Undoes what a conversion has left half done when the process is told to
// stop by a signal it may catch, then stops it as the signal would have:
// every signal whose default action ends the process, the real-time ones
// and those of the program's own faults included (StopSignals.h). A
// temporary file being written is removed, and a destination written in
// place gets its old text back, on the disk, before the copy of that text
// is removed. The handler does only what is async-signal-safe. A process
// that never calls Install only keeps them.
class TSignalCleanup {
  public:
    // The temporary files watched at once, at most.
    static constexpr int Slots = 1024;

    // Installs the handler for each of the signals that has its default
    // action: one that is ignored or handled already is left alone.
    static void Install();

    // The file `name` in the folder open as `folder` is removed on a signal
    // from now on, until Forget with the slot returned. -1 when every slot is
    // taken: the file is then left to a later run's removal of stale ones.
    static int Watch(int folder, const char* name);
    static void Forget(int slot);

    // The destination `dest` is being written in place; its old text is the
    // first `length` bytes of `saved`, named `savedName` in the folder open
    // as `savedFolder`, until ForgetInPlace. `savedName` must outlive the
    // watch.
    static void WatchInPlace(int dest, int saved, off_t length, int savedFolder,
                             const char* savedName);
    static void ForgetInPlace();

    // Puts the first `length` bytes of `saved` back as the whole of `dest`;
    // safe inside a signal handler. Returns 0 or an errno.
    static int PutBack(int dest, int saved, off_t length);
};
