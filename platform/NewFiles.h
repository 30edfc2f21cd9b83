#pragma once

#include "ByteString.h"

#include <sys/types.h>

// New files in a folder open as a descriptor, and getting them onto the disk.

// An unnamed file (O_TMPFILE) in `folder`; -1 and errno when there is none.
int OpenUnnamed(int folder, int access, mode_t mode);
// Whether open refused O_TMPFILE because the file system has no unnamed
// files (older kernels say so in other words).
bool NoUnnamedFiles(int error);
// A name for a temporary file, `.quendrel-<pid>-<n>.tmp`, new in this process.
ByteString TemporaryName();
// Gives the file open as `descriptor` the name `name` in `folder`: 0 or an
// errno (EEXIST for a name taken).
int LinkAs(int descriptor, int folder, const ByteString& name);

// fsync, again after an interruption: 0 or an errno.
int SyncFile(int descriptor);
// For the names in `folder` to be on the disk as well: 0 or an errno.
int SyncFolder(int folder);

// The folder's name as the system has it now, for the user; `fallback`
// where it cannot be told.
ByteString FolderName(int folder, const ByteString& fallback);
