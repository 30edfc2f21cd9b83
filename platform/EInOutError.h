#pragma once

#include "ByteString.h"
#include "Exception.h"

// A failed file operation. The code is a Windows error code or one of the
// text-file runtime's own (100 and up); the message is derived from it, and
// where a system call failed it goes on with what was being done and the
// system's reason: "File access denied: cannot open for writing (Read-only
// file system)". The file it concerns travels beside the message, for the
// user to be told.
class EInOutError : public Exception {
  public:
    explicit EInOutError(int errorCode);
    EInOutError(int errorCode, const ByteString& fileName);
    // `errorCode` for the system's error `systemError` (an errno value) met
    // while doing `operation` (MessageId::OpeningForReading ...).
    EInOutError(int errorCode, MessageId operation, int systemError,
                const ByteString& fileName = {});
    // The same, the code taken from `systemError` (IoErrorCodes::FromErrno).
    static EInOutError FromSystem(MessageId operation, int systemError,
                                  const ByteString& fileName = {});
    // The system's words for the errno value `systemError`, as a message
    // gives them (TMessage::Because).
    static ByteString SystemReason(int systemError);
    // The code with a message of its own.
    EInOutError(int errorCode, const ByteString& fileName, TMessage message);
    // "I/O error 32" for a destination that is the source itself.
    static EInOutError SameFile(const ByteString& fileName);
    // A source that another program wrote to while it was read.
    static EInOutError ChangedWhileRead(const ByteString& fileName);

    // The same error about the file `fileName`.
    EInOutError Named(const ByteString& fileName) const;

    int ErrorCode() const { return FErrorCode; }
    // The file the operation was on; empty when not known.
    const ByteString& FileName() const { return FFileName; }

  private:
    int FErrorCode;
    ByteString FFileName;
};
