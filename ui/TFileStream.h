#pragma once

#include "ByteString.h"
#include "TDestinationFile.h"
#include "TTextWriter.h"

#include <string_view>

// A file the memo is saved to, created or replaced by the rules of a
// conversion: an existing file keeps its old text and its metadata until
// Close has the whole new text in its place.
class TFileStream {
  public:
    // Raises Exception "Cannot create file <name>".
    explicit TFileStream(const ByteString& fileName);

    // Writes all of `bytes` or raises Exception "Stream write error".
    void WriteBuffer(std::string_view bytes);

    // Puts what was written in the file's place, or raises Exception
    // "Stream write error" and leaves the file as it was. Without Close,
    // nothing of what was written is kept.
    void Close();

  private:
    TDestinationFile FDestination;
    TTextWriter FWriter;
};
