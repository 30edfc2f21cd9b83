#include "EInOutError.h"

#include <string>

namespace {

struct CodeMessage {
    int code;
    MessageId id;
};

constexpr CodeMessage Messages[] = {
    {2, MessageId::FileNotFound},          {3, MessageId::InvalidFilename},
    {4, MessageId::TooManyOpenFiles},      {5, MessageId::FileAccessDenied},
    {100, MessageId::ReadBeyondEndOfFile}, {101, MessageId::DiskFull},
    {106, MessageId::InvalidNumericInput},
};

TMessage MessageFor(int code) {
    for (const CodeMessage& entry : Messages) {
        if (entry.code == code)
            return TMessage(entry.id);
    }
    return TMessage(MessageId::IoError, {std::to_string(code)});
}

} // namespace

EInOutError::EInOutError(int errorCode) : Exception(MessageFor(errorCode)), FErrorCode(errorCode) {}

EInOutError::EInOutError(int errorCode, const ByteString& fileName) : EInOutError(errorCode) {
    FFileName = fileName;
}
