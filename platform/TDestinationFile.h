#pragma once

#include "ByteString.h"
#include "TFileHandle.h"
#include "TFileIdentity.h"

#include <optional>

// Where a conversion writes: a regular file is never written in place. The
// output goes into a new temporary file in the destination's folder, which
// Keep renames over the destination; until then an existing destination
// stays exactly as it was, locked against every other reader and writer.
// A destination that is a symbolic link is replaced at its target. A device,
// terminal or pipe is written directly, without a lock.
class TDestinationFile {
  public:
    // Raises EInOutError naming `fileName`: "I/O error 32" when it is the
    // source (`source`) or another process has it open, "File access denied"
    // for a folder or a file that may not be written, "Invalid filename" for
    // an empty name or a missing folder.
    TDestinationFile(const ByteString& fileName, const std::optional<TFileIdentity>& source);
    // Removes the temporary file unless it was kept.
    ~TDestinationFile();
    TDestinationFile(const TDestinationFile&) = delete;
    TDestinationFile& operator=(const TDestinationFile&) = delete;

    // The descriptor to write into; once.
    TFileHandle TakeFile();
    // Whether writing goes into a temporary file of our own, from offset 0.
    bool IsTemporary() const { return !FTemporaryName.empty(); }
    // Whether the destination existed before.
    bool Existed() const { return FExisted; }

    // Puts what was written in the destination's place. Call after the
    // written file is closed. Raises EInOutError.
    void Keep();

  private:
    void OpenDirectly();
    void LockExisting(const struct stat& status);
    void CreateTemporary();
    [[noreturn]] void Fail(int code) const;

    ByteString FName;
    // The name that the output replaces: the name, links followed.
    ByteString FTarget;
    ByteString FTemporaryName;
    TFileHandle FFile;
    // The existing destination, held locked until it is replaced.
    TFileHandle FExisting;
    bool FExisted = false;
    bool FKept = false;
};
