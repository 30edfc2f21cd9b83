#pragma once

#include "ByteString.h"
#include "TDestinationPath.h"
#include "TFileHandle.h"

#include <memory>
#include <string_view>
#include <sys/types.h>

// The old text of a destination written in place (TDestinationFile), kept in
// a file of its own, mode 0600, from before the first byte of the new text is
// written until the new text is whole and on the disk: under the name
// `.quendrel-saved-<inode>-<key>` beside the destination, or where its folder
// cannot be written, in the temporary folder ($TMPDIR, else /tmp). The key
// stands for the destination's device, folder and name.
//
// The copy gets that name only once it holds the whole old text on the disk,
// and its maker holds it locked (flock) for as long as it lives. So a copy
// that nobody holds is one a stop left, SIGKILL, a crash or a power loss,
// while its destination may be half written. A later run puts it back into
// its destination and tells the user, when it is about to write that
// destination or looks at its folder and finds the destination still there;
// otherwise it names the copy to the user. No run removes a copy whose text
// is not back in its destination, on the disk.
class TSavedCopy {
  public:
    // Saves the first `length` bytes of `old`, the text of the destination
    // found at `path`. Raises EInOutError naming `shownName`; a failure in
    // the temporary folder is told as such ("Disk full in the temporary
    // folder /tmp").
    TSavedCopy(const TDestinationPath& path, int old, off_t length, const ByteString& shownName);
    // Keeps the copy: only PutBack and Remove take it away.
    ~TSavedCopy() = default;
    TSavedCopy(const TSavedCopy&) = delete;
    TSavedCopy& operator=(const TSavedCopy&) = delete;

    int Descriptor() const { return FFile.Descriptor(); }
    off_t Length() const { return FLength; }
    int Folder() const { return FFolder->Descriptor(); }
    const ByteString& Name() const { return FName; }
    // Where it is, for the user.
    ByteString Shown() const;

    // Puts the old text back as the whole of `dest`, on the disk, then
    // removes the copy. Returns 0 or an errno; the copy is then kept.
    int PutBack(int dest);
    // Removes the copy, once the new text is whole and on the disk.
    void Remove();
    // Until then a stop removes the copy, whose destination is not written
    // yet; called, with stop signals held back, once the destination is
    // watched in place (TSignalCleanup::WatchInPlace), so that a stop puts
    // the copy back instead.
    void DestinationWatched();

    // Puts back a copy that a stopped run left of the destination found at
    // `path`, now open for writing as `dest` and locked, and tells the user.
    // Raises EInOutError naming `shownName` when there is one that cannot
    // be put back.
    static void PutBackLeft(const TDestinationPath& path, int dest, const ByteString& shownName);
    // Puts back each copy nobody holds in the folder open for reading as
    // `folder` whose destination is still there, and names the others to
    // the user; called by TStaleTemporaries as it looks at a folder.
    static void LookAt(int folder);
    // Whether `name` is the name of a copy.
    static bool IsCopyName(std::string_view name);

  private:
    int Make(int old);
    static void PutBackFrom(const TFileHandle& folder, const ByteString& name, int dest,
                            const ByteString& shownName);

    std::shared_ptr<TFileHandle> FFolder;
    ByteString FName;
    TFileHandle FFile;
    off_t FLength = 0;
    // The stop-signal watch of its name until its destination is watched.
    int FWatch = -1;
};
