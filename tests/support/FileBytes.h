#pragma once

#include "ByteString.h"

// Whole files as bytes, for tests to make sources and look at what was
// written. Raise std::runtime_error when the file cannot be read or written.
ByteString ReadBytes(const ByteString& fileName);
void WriteBytes(const ByteString& fileName, const ByteString& bytes);

// Whether anything, a dangling link too, has the name.
bool Exists(const ByteString& fileName);

// Descriptors this process has open, to catch one left open.
int OpenDescriptorCount();
