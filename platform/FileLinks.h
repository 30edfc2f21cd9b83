#pragma once

#include "ByteString.h"

#include <optional>

// Where a name leads before anything is opened.

// The open descriptor a name stands for, as the shell and the system take
// them: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N
// and /proc/<our id>/fd/N. None for any other name.
std::optional<int> DescriptorNamed(const ByteString& fileName);

// The name a chain of symbolic links ends at, which need not exist; a name
// that stands for a descriptor ends the chain. 0 or an errno (ELOOP).
int FollowLinks(const ByteString& fileName, ByteString& target);
