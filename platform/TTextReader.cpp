#include "TTextReader.h"

#include "EInOutError.h"
#include "IoErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfFileMark = '\x1A';

} // namespace

TTextReader::TTextReader(const ByteString& fileName, std::size_t bufferSize)
    : FCapacity(std::max<std::size_t>(bufferSize, 1)) {
    // The old runtime took an empty name for standard input.
    if (fileName.empty())
        throw EInOutError(IoErrorCodes::PathNotFound);
    FFile = TFileHandle::OpenLocked(fileName, O_RDONLY, LockKind::Shared);
    // Zeroed, so that a scan past the text never reads uninitialised bytes.
    FBuffer = std::make_unique<char[]>(FCapacity + Overread);
}

TTextReader::TTextReader(TFileHandle file, std::size_t bufferSize)
    : FFile(std::move(file)), FCapacity(std::max<std::size_t>(bufferSize, 1)) {
    FBuffer = std::make_unique<char[]>(FCapacity + Overread);
}

LinePart TTextReader::ReadLinePart() {
    if (!HasData())
        return {{}, true};
    const char* const start = FBuffer.get() + FPosition;
    const std::size_t available = FEnd - FPosition;
    const auto* const lineEnd =
        static_cast<const char*>(std::memchr(start, CarriageReturn, available));
    if (lineEnd == nullptr) {
        FPosition = FEnd;
        return {{start, available}, false};
    }
    const auto length = static_cast<std::size_t>(lineEnd - start);
    FPosition += length + 1;
    if (FPosition == FEnd)
        FSkipLineFeed = true;
    else if (FBuffer[FPosition] == LineFeed)
        ++FPosition;
    return {{start, length}, true};
}

std::string_view TTextReader::PeekLines(std::size_t maxSize) {
    const char* const buffer = FBuffer.get();
    auto lastLineEnd = [buffer](std::size_t from, std::size_t to) {
        for (std::size_t at = to; at >= from + 2; --at) {
            if (buffer[at - 2] == CarriageReturn && buffer[at - 1] == LineFeed)
                return at;
        }
        return from;
    };
    // Searched once per fill, so that no line costs a search of the rest.
    if (!FLinesEndFound) {
        FLinesEnd = lastLineEnd(0, FEnd);
        FLinesEndFound = true;
    }
    if (FLinesEnd <= FPosition)
        return {};
    const std::size_t end =
        FLinesEnd - FPosition <= maxSize ? FLinesEnd : lastLineEnd(FPosition, FPosition + maxSize);
    return {buffer + FPosition, end - FPosition};
}

void TTextReader::Close() {
    if (const int error = FFile.Close())
        throw EInOutError(IoErrorCodes::FromErrno(error));
}

// Makes at least one byte available, after taking the LF of a CR LF that the
// buffer cut in two; false at the end of the input.
bool TTextReader::Refill() {
    for (;;) {
        if (FPosition == FEnd && !Fill())
            return false;
        if (!FSkipLineFeed)
            return true;
        FSkipLineFeed = false;
        if (FBuffer[FPosition] != LineFeed)
            return true;
        ++FPosition;
    }
}

bool TTextReader::Fill() {
    if (FInputEnded)
        return false;
    const std::uint64_t bufferOffset = FBytesRead;
    const std::size_t count = ReadSome(FBuffer.get(), FCapacity);
    FBytesRead += count;
    FPosition = 0;
    FEnd = count;
    FLinesEndFound = false;
    if (count == 0) {
        FInputEnded = true;
        return false;
    }
    if (const void* mark = std::memchr(FBuffer.get(), EndOfFileMark, count)) {
        FEnd = static_cast<std::size_t>(static_cast<const char*>(mark) - FBuffer.get());
        FInputEnded = true;
        if (FEnd + 1 < count || AnyByteFollows())
            FMarkBeforeMoreBytes = bufferOffset + FEnd;
    }
    return FEnd > 0;
}

std::size_t TTextReader::ReadSome(char* into, std::size_t count) {
    for (;;) {
        const ssize_t result = ::read(FFile.Descriptor(), into, count);
        if (result >= 0)
            return static_cast<std::size_t>(result);
        if (errno != EINTR)
            throw EInOutError(IoErrorCodes::FromErrno(errno));
    }
}

// Only tells whether the mark was the last byte; the input has already ended,
// so a failure here is no read error. A pipe or terminal that has nothing
// to read yet is not waited for: its writer may keep it open for long.
bool TTextReader::AnyByteFollows() {
    pollfd ready{FFile.Descriptor(), POLLIN, 0};
    if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLIN) == 0)
        return false;
    char probe;
    try {
        return ReadSome(&probe, 1) == 1;
    } catch (const EInOutError&) {
        return false;
    }
}
