#pragma once

#include <string>

// Makes this process, and what it executes, meet file systems without
// unnamed files: open with O_TMPFILE fails with EOPNOTSUPP, as on such a
// file system. For good; async-signal-safe, for a child between fork and
// exec. Returns false where it cannot be done.
bool RefuseUnnamedFiles();

// Why RefuseUnnamedFiles cannot work here, or empty.
std::string UnnamedFilesRefusalUnavailable();
