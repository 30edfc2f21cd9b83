#pragma once

#include "ByteString.h"

#include <string_view>

// The named temporary files of a run, `.quendrel-<pid>-<n>.tmp` beside a
// destination: where the file system has no unnamed files, the new text
// itself, and everywhere a new text given a name just before it replaces
// its destination; `.quendrel-saved-XXXXXX`, made by older versions in the
// temporary folder, besides. A stop that cannot be caught (SIGKILL, a crash,
// a power loss) leaves them; the next run that writes into the same folder
// removes them.
//
// The copies of old texts a run writing in place keeps (TSavedCopy) are
// never removed here: a look at a folder hands them to TSavedCopy::LookAt.
//
// A file is being written for as long as its maker holds a lock on it
// (flock), and stale when nobody does. The lock, not the pid in the name,
// decides: a pid is reused, lives in another pid namespace or on another
// machine sharing the folder, while the lock goes with the last descriptor
// of the file, however its maker ended.
class TStaleTemporaries {
  public:
    // Removes the stale temporary files of `folder`, unless this process
    // has done so already: a batch into one folder looks at it once.
    static void RemoveOnce(const ByteString& folder);
    // The same for the folder open as `folder`, as a path or for reading.
    static void RemoveOnce(int folder);
    // Removes them now; returns how many were removed.
    static int Remove(const ByteString& folder);

    // Marks the new file `name`, open as `descriptor`, as being written,
    // until the last descriptor of that opening is closed. False when a
    // removal has taken it meanwhile: the maker starts over with another.
    static bool Claim(int descriptor, const ByteString& name);
    // The same for `name` in the folder open as `folder`.
    static bool Claim(int descriptor, int folder, const ByteString& name);
    // The same for a file about to be given a temporary name.
    static void Claim(int descriptor);

    // Whether `name` is one of the temporary names above.
    static bool IsTemporaryName(std::string_view name);
};
