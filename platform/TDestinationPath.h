#pragma once

#include "ByteString.h"
#include "TFileHandle.h"

#include <deque>
#include <memory>
#include <sys/stat.h>

// Where the name of a destination leads, found a step at a time on
// descriptors, each step the kernel's own lookup, so that what is written
// is the very file found and no link is swapped in between.
//
// The kernel's protections of shared sticky folders such as /tmp hold
// whatever its settings say: a symbolic link in a sticky folder that
// everyone may write is followed only when it belongs to the user or to the
// folder's owner, and a regular file or FIFO there that belongs to someone
// else is not written. The kernel's own links under /proc (/proc/PID/fd/N,
// /proc/self/cwd) are followed by the kernel, as the shell's redirection
// follows them.
class TDestinationPath {
  public:
    enum class Kind {
        Missing,       // no file of that name yet: Leaf in Folder
        Existing,      // a file or folder: File
        OwnDescriptor, // one of this process's descriptors: Descriptor
        Through,       // another process's descriptor, opened for writing: TakeThrough
    };

    // Raises EInOutError naming `fileName`: "Permission denied" for what the
    // rule above refuses, before anything is opened for writing.
    explicit TDestinationPath(const ByteString& fileName);

    Kind What() const { return FKind; }

    // The folder that holds the name, opened as a path only; shared by the
    // files a batch puts in place together.
    const std::shared_ptr<TFileHandle>& Folder() const { return FFolder; }
    const struct stat& FolderStatus() const { return FFolderStatus; }
    // The name in that folder.
    const ByteString& Leaf() const { return FLeaf; }

    // Existing: what the name leads to, opened as a path only.
    const TFileHandle& File() const { return FFile; }
    const struct stat& Status() const { return FStatus; }
    // Opens the very file found with the open(2) `flags`: 0 or an errno.
    int Reopen(int flags, TFileHandle& file) const;

    // OwnDescriptor: its number.
    int Descriptor() const { return FDescriptor; }
    // Through: the descriptor the kernel opened for writing.
    TFileHandle TakeThrough() { return std::move(FFile); }

  private:
    void FindFrom(TFileHandle folder, ByteString rest);
    // Whether the walk ends at the link.
    bool Follow(const TFileHandle& link, const ByteString& part, bool last);
    void FoundFolderItself();
    [[noreturn]] void Refuse() const;
    // Raises `code` naming the destination, with the system's reason for
    // the errno value `error`.
    [[noreturn]] void Fail(int code, int error) const;
    [[noreturn]] void FailWith(int error) const;
    [[noreturn]] void FailOpen(int error, bool last) const;

    ByteString FName;
    Kind FKind = Kind::Missing;
    std::shared_ptr<TFileHandle> FFolder;
    struct stat FFolderStatus {};
    ByteString FLeaf;
    TFileHandle FFile;
    struct stat FStatus {};
    int FDescriptor = -1;
    // The parts of the name still to look up, the first next.
    std::deque<ByteString> FParts;
};
