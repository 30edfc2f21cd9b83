#pragma once

#include "ByteString.h"
#include "TDestinationPath.h"
#include "TExtendedAttributes.h"
#include "TFileHandle.h"
#include "TFileIdentity.h"
#include "TMessage.h"
#include "TSavedCopy.h"

#include <optional>
#include <sys/types.h>

// Where a conversion writes. A regular file is replaced only by a whole new
// text: until Keep an existing destination keeps its old text and nobody
// else can read what is being written, and a new one does not exist.
//
// The text goes into an unnamed file in the destination's folder, named only
// by Keep; where the file system has none, into a file of mode 0600 named
// `.quendrel-*.tmp`, which TSignalCleanup removes on a stop and, after a stop
// that cannot be caught, TStaleTemporaries on a later run. The replacement
// gets the old file's mode, owner, group, ACL and extended attributes. A new
// text is on the disk before it has the destination's name, and the name
// after. A file that a new one could not stand in for (another user's file
// we may write, a file with other hard links, a folder we may not write) is
// written in place instead, with a copy of its old text (TSavedCopy) that is
// put back unless Keep is reached, and after a stop that cannot be caught by
// a later run.
//
// A symbolic link is replaced at its target, found as TDestinationPath finds
// it: another user's link, file or FIFO in a shared sticky folder is refused.
// A device, terminal or pipe, and a name that stands for one of our open
// descriptors (/dev/stdout, /dev/fd/N, ...), are written directly, at their
// own offset; another process's descriptor (/proc/PID/fd/N) is opened through
// and a file there truncated first, as the shell's redirection does.
class TDestinationFile {
  public:
    // Raises EInOutError naming `fileName`: "I/O error 32" when it is the
    // source (`source`) or another process has it open, "File access denied"
    // for a folder or a file that may not be written, "Permission denied"
    // for what a sticky folder protects, "Invalid filename" for an empty
    // name or a missing folder.
    TDestinationFile(const ByteString& fileName, const std::optional<TFileIdentity>& source);
    // Unless kept: leaves no new file and puts an old text back.
    ~TDestinationFile();
    TDestinationFile(const TDestinationFile&) = delete;
    TDestinationFile& operator=(const TDestinationFile&) = delete;

    // A descriptor to write into, for the writer to close.
    TFileHandle TakeFile() const;
    // Whether what is written is ours from offset 0, to be taken back at will.
    bool WritesFromStart() const { return FWay != Way::Direct; }

    // Puts what was written in the destination's place, for good; in a
    // batch, a new or replaced file's text is handed to the current
    // TReplacementGroup, which does so with others. Call after the written
    // descriptor is closed. Raises EInOutError.
    void Keep();

  private:
    enum class Way {
        Direct,  // a device or descriptor, written as it is
        NewFile, // a new file, named by Keep
        Replace, // a new file that takes the old one's place
        InPlace, // the old file itself, its text saved aside
    };

    void OpenDescriptor(int descriptor, const std::optional<TFileIdentity>& source);
    void OpenThrough(const std::optional<TFileIdentity>& source);
    void OpenDirectly();
    void OpenExisting(const struct stat& status);
    bool PrepareReplacement(const struct stat& status);
    void PrepareInPlace();
    // The old text back in the destination written in place, unwatched.
    void PutOldTextBack();
    int CreateTemporary(mode_t mode);
    void DropTemporary();
    void KeepNewText();
    void KeepInPlace();
    int Folder() const { return FPath->Folder()->Descriptor(); }
    // Raises `code` naming the destination, with the system's reason for
    // the errno value `error` when it is not 0.
    [[noreturn]] void Fail(int code, int error = 0) const;
    [[noreturn]] void FailWith(int error) const;

    ByteString FName;
    // Where the name leads; none for a name that stands for a descriptor.
    std::optional<TDestinationPath> FPath;
    Way FWay = Way::Direct;
    // What is written: a new file, or in place the old one, held locked.
    TFileHandle FFile;
    // The name the new file has so far in the destination's folder; empty
    // while it has none.
    ByteString FTemporaryName;
    int FWatch = -1;
    // The existing destination, held locked until it is replaced.
    TFileHandle FExisting;
    mode_t FMode = 0;
    TExtendedAttributes FAttributes;
    // In place: the old text, in a file nobody else can open.
    std::optional<TSavedCopy> FSaved;
    bool FKept = false;
    // What a failure was doing, for its message.
    MessageId FOperation = MessageId::OpeningForWriting;
};
