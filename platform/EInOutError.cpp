/*
 * Builds the exceptions for failed file operations. A code picks its message from a table, and a
 * code not in the table falls back to "I/O error N" with the number filled in. Where a system call
 * failed, the message is extended through TMessage::Because with the operation and the system's
 * text from strerror_r. The public constructors delegate to the one that takes a finished message
 * and stores the code and the file name. FromSystem maps the errno value through IoErrorCodes, and
 * SameFile and ChangedWhileRead both carry code 32 with their own messages.
 */
#include "EInOutError.h"

#include "IoErrorCodes.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

struct CodeMessage {
    int code;
    MessageId id;
};

// Searched in order and the first matching code wins, so the order matters only if a code were
// listed twice.
constexpr CodeMessage Messages[] = {
    {2, MessageId::FileNotFound},
    {3, MessageId::InvalidFilename},
    {4, MessageId::TooManyOpenFiles},
    {5, MessageId::FileAccessDenied},
    {100, MessageId::ReadBeyondEndOfFile},
    {101, MessageId::DiskFull},
    {106, MessageId::InvalidNumericInput},
    // The operating system's, with the reason in words.
    {6, MessageId::ClosedFile},
    {32, MessageId::FileInUse},
    {33, MessageId::LockFailed},
    {109, MessageId::BrokenPipe},
    {223, MessageId::FileTooLarge},
    {1117, MessageId::DeviceError},
    {1921, MessageId::LinkLoop},
};

TMessage MessageFor(int code) {
    for (const CodeMessage& entry : Messages) {
        if (entry.code == code)
            return TMessage(entry.id);
    }
    // A code with no entry gets the numbered form: 31, for instance, becomes "I/O error 31".
    return TMessage(MessageId::IoError, {std::to_string(code)});
}

// strerror_r is the GNU one or the standard one, by the C library.
[[maybe_unused]] const char* ReasonText(const char* result, const char*) {
    return result;
}
// This one serves the standard variant, which returns 0 and fills the buffer on success.
[[maybe_unused]] const char* ReasonText(int result, const char* buffer) {
    return result == 0 ? buffer : "Unknown error";
}

// The system's words for an errno value, in the process's language.
ByteString Reason(int systemError) {
    // The buffer is zeroed, so it is terminated even where the call writes nothing into it.
    char buffer[256] = {};
    return ReasonText(::strerror_r(systemError, buffer, sizeof buffer), buffer);
}

} // namespace

EInOutError::EInOutError(int errorCode) : Exception(MessageFor(errorCode)), FErrorCode(errorCode) {}

EInOutError::EInOutError(int errorCode, const ByteString& fileName) : EInOutError(errorCode) {
    // A delegating constructor may not initialise other members, so the name is assigned after the
    // delegated call.
    FFileName = fileName;
}

EInOutError::EInOutError(int errorCode, MessageId operation, int systemError,
                         const ByteString& fileName)
    : EInOutError(errorCode, fileName,
                  MessageFor(errorCode).Because(operation, Reason(systemError))) {}

ByteString EInOutError::SystemReason(int systemError) {
    return Reason(systemError);
}

EInOutError EInOutError::FromSystem(MessageId operation, int systemError,
                                    const ByteString& fileName) {
    return EInOutError(IoErrorCodes::FromErrno(systemError), operation, systemError, fileName);
}

EInOutError EInOutError::Named(const ByteString& fileName) const {
    // Value() keeps the whole message, with the operation and reason if any, so only the file name
    // changes.
    return EInOutError(FErrorCode, fileName, Value());
}

EInOutError EInOutError::SameFile(const ByteString& fileName) {
    return EInOutError(IoErrorCodes::SharingViolation, fileName, TMessage(MessageId::SameFile));
}

EInOutError EInOutError::ChangedWhileRead(const ByteString& fileName) {
    return EInOutError(IoErrorCodes::SharingViolation, fileName,
                       TMessage(MessageId::ChangedWhileRead));
}

EInOutError::EInOutError(int errorCode, const ByteString& fileName, TMessage message)
    : Exception(std::move(message)), FErrorCode(errorCode), FFileName(fileName) {}
