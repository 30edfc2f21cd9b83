#pragma once

#include "ByteString.h"

// A named pipe that a test writes a conversion's source into, part by part,
// so that the conversion waits for the next part at a known place.
class TPipeSource {
  public:
    // What a pipe holds, and the input check's sample: the first part a
    // conversion takes whole before it waits.
    static constexpr std::size_t FirstPart = 64 * 1024;

    // Makes the pipe `name` and opens it for writing, without waiting for a
    // reader; the reader meets no end while it is open.
    explicit TPipeSource(const ByteString& name);
    ~TPipeSource();
    TPipeSource(const TPipeSource&) = delete;
    TPipeSource& operator=(const TPipeSource&) = delete;

    // Writes all of `bytes`: no more than the pipe has room for.
    void Write(const ByteString& bytes) const;
    // Ends the input.
    void Close();

  private:
    int FWriter = -1;
};
