#pragma once

#include "ByteString.h"
#include "Exception.h"

// A failed file operation. The code is a Windows error code or one of the
// text-file runtime's own (100 and up); the message is derived from it. The
// file it concerns travels beside the message, for the user to be told.
class EInOutError : public Exception {
  public:
    explicit EInOutError(int errorCode);
    EInOutError(int errorCode, const ByteString& fileName);
    // The code with a message of its own.
    EInOutError(int errorCode, const ByteString& fileName, TMessage message);
    // "I/O error 32" for a destination that is the source itself.
    static EInOutError SameFile(const ByteString& fileName);

    int ErrorCode() const { return FErrorCode; }
    // The file the operation was on; empty when not known.
    const ByteString& FileName() const { return FFileName; }

  private:
    int FErrorCode;
    ByteString FFileName;
};
