#include "TTextReader.h"

#include "EInOutError.h"
#include "IoErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfFileMark = '\x1A';

// A CR that ends the buffer is kept for the next fill, which says whether
// an LF follows it: the buffer holds at least two bytes.
constexpr std::size_t MinBufferSize = 2;

std::optional<struct stat> RegularFileStatus(const TFileHandle& file) {
    struct stat status {};
    if (::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status;
}

const char* FindLineEnd(const char* text, std::size_t size) {
    for (std::size_t at = 0; at < size; ++at) {
        if (text[at] == CarriageReturn || text[at] == LineFeed)
            return text + at;
    }
    return nullptr;
}

} // namespace

TTextReader::TTextReader(const ByteString& fileName, std::size_t bufferSize)
    : FCapacity(std::max(bufferSize, MinBufferSize)) {
    // The old runtime took an empty name for standard input.
    if (fileName.empty())
        throw EInOutError(IoErrorCodes::PathNotFound);
    // A named pipe's open would wait for a writer, where nothing can stop it:
    // the first read waits instead.
    struct stat named {};
    FPipeOpenedEarly = ::stat(fileName.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
    FFile = TFileHandle::OpenLocked(fileName, O_RDONLY | (FPipeOpenedEarly ? O_NONBLOCK : 0),
                                    LockKind::Shared);
    if (FPipeOpenedEarly)
        ::fcntl(FFile.Descriptor(), F_SETFL, ::fcntl(FFile.Descriptor(), F_GETFL) & ~O_NONBLOCK);
    FOpened = RegularFileStatus(FFile);
    // Zeroed, so that a scan past the text never reads uninitialised bytes.
    FBuffer = std::make_unique<char[]>(FCapacity + Overread);
}

TTextReader::TTextReader(TFileHandle file, std::size_t bufferSize)
    : FFile(std::move(file)), FOpened(RegularFileStatus(FFile)),
      FCapacity(std::max(bufferSize, MinBufferSize)) {
    FBuffer = std::make_unique<char[]>(FCapacity + Overread);
}

LinePart TTextReader::ReadLinePart() {
    if (!HasData())
        return {{}, true, {}};
    for (;;) {
        const char* const start = FBuffer.get() + FPosition;
        const std::size_t available = FEnd - FPosition;
        const char* const lineEnd = FindLineEnd(start, available);
        if (lineEnd == nullptr) {
            FPosition = FEnd;
            return {{start, available}, false, {}};
        }
        const auto length = static_cast<std::size_t>(lineEnd - start);
        if (*lineEnd == LineFeed) {
            FPosition += length + 1;
            return {{start, length}, true, "\n"};
        }
        if (length + 1 == available && !FInputEnded) {
            // The CR's LF, if any, comes with the next read.
            if (length > 0) {
                FPosition += length;
                return {{start, length}, false, {}};
            }
            Fill(1);
            continue;
        }
        const bool withLineFeed = length + 1 < available && lineEnd[1] == LineFeed;
        FPosition += length + (withLineFeed ? 2 : 1);
        return {{start, length}, true, withLineFeed ? "\r\n" : "\r"};
    }
}

// The end of the last line end in the buffer's bytes [from, to), or `from`
// when there is none; a CR whose next byte is not read yet does not count.
std::size_t TTextReader::LastLineEnd(std::size_t from, std::size_t to) const {
    const char* const buffer = FBuffer.get();
    for (std::size_t at = to; at > from; --at) {
        const char byte = buffer[at - 1];
        if (byte == LineFeed)
            return at;
        if (byte == CarriageReturn &&
            (at < to || (to < FEnd ? buffer[to] != LineFeed : FInputEnded)))
            return at;
    }
    return from;
}

std::string_view TTextReader::PeekLines(std::size_t maxSize) {
    // Searched once per fill, so that no line costs a search of the rest.
    if (!FLinesEndFound) {
        FLinesEnd = LastLineEnd(0, FEnd);
        FLinesEndFound = true;
    }
    if (FLinesEnd <= FPosition)
        return {};
    const std::size_t end =
        FLinesEnd - FPosition <= maxSize ? FLinesEnd : LastLineEnd(FPosition, FPosition + maxSize);
    return {FBuffer.get() + FPosition, end - FPosition};
}

bool TTextReader::ChangedSinceOpened() const {
    if (!FOpened)
        return false;
    const std::optional<struct stat> now = RegularFileStatus(FFile);
    return !now || now->st_size != FOpened->st_size ||
           now->st_mtim.tv_sec != FOpened->st_mtim.tv_sec ||
           now->st_mtim.tv_nsec != FOpened->st_mtim.tv_nsec;
}

void TTextReader::Close() {
    if (const int error = FFile.Close())
        throw EInOutError::FromSystem(MessageId::Closing, error);
}

std::string_view TTextReader::PeekStart() {
    while (!FInputEnded && FEnd < FCapacity)
        ReadMore();
    return {FBuffer.get() + FPosition, FEnd - FPosition};
}

// Reads the next bytes behind the last `keep` bytes of the buffer, which
// move to its start; false when the buffer then holds nothing.
bool TTextReader::Fill(std::size_t keep) {
    if (FInputEnded)
        return false;
    std::memmove(FBuffer.get(), FBuffer.get() + FEnd - keep, keep);
    FPosition = 0;
    FEnd = keep;
    ReadMore();
    return FEnd > 0;
}

// Reads once into the buffer behind what it holds, which are the last
// bytes read; the input ends at no more bytes or at an end-of-file mark.
void TTextReader::ReadMore() {
    const std::uint64_t bufferOffset = FBytesRead - FEnd;
    const std::size_t from = FEnd;
    const std::size_t count = ReadSome(FBuffer.get() + from, FCapacity - from);
    FBytesRead += count;
    FLinesEndFound = false;
    if (count == 0) {
        FInputEnded = true;
        return;
    }
    FEnd = from + count;
    if (const void* mark = std::memchr(FBuffer.get() + from, EndOfFileMark, count)) {
        const std::size_t read = FEnd;
        FEnd = static_cast<std::size_t>(static_cast<const char*>(mark) - FBuffer.get());
        FInputEnded = true;
        FMark = bufferOffset + FEnd;
        FBytesAfterMark = FEnd + 1 < read || AnyByteFollows();
    }
    if (FWatch)
        FWatch({FBuffer.get() + from, FEnd - from});
}

void TTextReader::ReadPastMark() {
    if (!FMark || !ReadsPipe())
        return;
    try {
        while (ReadSome(FBuffer.get(), FCapacity) > 0)
            FBytesAfterMark = true;
    } catch (const EInOutError&) {
    }
    FPosition = FEnd = 0;
}

bool TTextReader::ReadsPipe() const {
    struct stat status {};
    return ::fstat(FFile.Descriptor(), &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

std::size_t TTextReader::ReadSome(char* into, std::size_t count) {
    // A regular file never keeps a read waiting; a named pipe opened without
    // waiting for a writer has to be waited for here.
    if (!FOpened && (FWaitCheck || FPipeOpenedEarly))
        WaitForInput();
    for (;;) {
        const ssize_t result = ::read(FFile.Descriptor(), into, count);
        if (result >= 0)
            return static_cast<std::size_t>(result);
        if (errno != EINTR)
            throw EInOutError::FromSystem(MessageId::Reading, errno);
    }
}

// Until the input has bytes or has ended. A pipe that no writer has opened
// yet is waited for, as a blocking read would.
void TTextReader::WaitForInput() const {
    pollfd input{FFile.Descriptor(), POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&input, 1, FWaitCheck ? WaitCheckInterval : -1);
        if (ready > 0 || (ready < 0 && errno != EINTR && errno != EAGAIN))
            return;
        if (ready == 0)
            FWaitCheck();
    }
}

// Only tells whether the mark was the last byte; the input has already ended,
// so a failure here is no read error. Nothing that is not there yet is
// waited for: ReadPastMark reads a pipe on once the text is written.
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
