/*
 * Buffers bytes and writes them to the file in blocks. Write and Commit fill FBuffer, and Flush
 * sends each full block either to a direct write or, once a block is already in a regular file, to
 * TBackgroundIo, swapping FBuffer with FSpare. Settle must run before another block starts or the
 * file closes, because FWriting counts bytes not yet known to be written. Fail truncates an owned
 * regular file back to FWritten, sets FFailed so later Write, Commit and Rewind calls do nothing,
 * and raises.
 */
#include "TTextWriter.h"

#include "EInOutError.h"
#include "IoErrorCodes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

TTextWriter::TTextWriter(const ByteString& fileName, std::size_t bufferSize)
    : FCapacity(std::max<std::size_t>(bufferSize, 1)) {
    // The old runtime took an empty name for standard output.
    if (fileName.empty())
        throw EInOutError(IoErrorCodes::PathNotFound);
    // Not O_TRUNC: the file may be the source under another name, and only
    // the lock tells.
    FFile = TFileHandle::OpenLocked(fileName, O_WRONLY | O_CREAT, LockKind::Exclusive);
    // Only a regular file is cut to zero, so a device keeps what it has. FRegular then lets Rewind
    // and Fail truncate it later.
    FRegular = FFile.IsRegularFile();
    if (FRegular && ::ftruncate(FFile.Descriptor(), 0) != 0)
        throw EInOutError::FromSystem(MessageId::OpeningForWriting, errno);
    FBuffer = std::make_unique_for_overwrite<char[]>(FCapacity);
}

TTextWriter::TTextWriter(TFileHandle file, std::size_t bufferSize, FileStart start,
                         ByteString fileName)
    : FFile(std::move(file)), FName(std::move(fileName)),
      FRegular(start == FileStart::OurOwn && FFile.IsRegularFile()),
      FCapacity(std::max<std::size_t>(bufferSize, 1)) {
    FBuffer = std::make_unique_for_overwrite<char[]>(FCapacity);
}

void TTextWriter::Write(std::string_view bytes) {
    while (!bytes.empty() && !FFailed) {
        // Copies no more than the free room. With capacity 4, 3 bytes used and 5 bytes given, 1
        // byte goes in and the buffer flushes, then 4 go in and it flushes again.
        const std::size_t count = std::min(bytes.size(), FCapacity - FUsed);
        std::memcpy(FBuffer.get() + FUsed, bytes.data(), count);
        FUsed += count;
        bytes.remove_prefix(count);
        if (FUsed == FCapacity)
            Flush();
    }
}

void TTextWriter::Commit(std::size_t count) {
    if (FFailed)
        return;
    FUsed += count;
    if (FUsed == FCapacity)
        Flush();
}

void TTextWriter::Rewind(std::uint64_t position) noexcept {
    if (FFailed || position >= Position())
        return;
    // The position lies within the buffer, so only FUsed shrinks. With FWritten 100, FWriting 50,
    // FUsed 30 and position 160, FUsed becomes 10.
    if (position >= FWritten + FWriting) {
        FUsed = static_cast<std::size_t>(position - FWritten - FWriting);
        return;
    }
    if (FWriting > 0) {
        // Another failure is being raised; one of the block under way only
        // keeps anything more from being written.
        const int error = FBehind->Wait().error;
        FWritten += error == 0 ? FWriting : 0;
        FWriting = 0;
        FFailed = error != 0;
        if (FFailed) {
            FUsed = 0;
            if (FRegular && ::ftruncate(FFile.Descriptor(), static_cast<off_t>(FWritten)) != 0)
                FFailed = true;
            return;
        }
    }
    // The buffer is dropped either way. FWritten follows only when both the truncate and the seek
    // succeed, so a shared file only loses the buffer.
    FUsed = 0;
    const auto offset = static_cast<off_t>(position);
    if (FRegular && ::ftruncate(FFile.Descriptor(), offset) == 0 &&
        ::lseek(FFile.Descriptor(), offset, SEEK_SET) == offset)
        FWritten = position;
}

void TTextWriter::Close() {
    if (!FFile.IsOpen())
        return;
    try {
        if (!FFailed)
            Settle();
        if (!FFailed && FUsed > 0)
            WriteBuffer();
    } catch (const EInOutError&) {
        // FBehind goes before the file closes, as on the normal path. The close's own error is
        // dropped so that the write's failure is the one raised.
        FBehind.reset();
        FFile.Close();
        throw;
    }
    FBehind.reset();
    if (const int error = FFile.Close())
        throw EInOutError::FromSystem(MessageId::Closing, error, FName);
}

void TTextWriter::Flush() {
    Settle();
    // A file of one block or less never starts the thread.
    if (!FBehind && FWritten > 0 && FFile.IsRegularFile()) {
        FBehind = std::make_unique<TBackgroundIo>(FFile.Descriptor());
        FSpare = std::make_unique_for_overwrite<char[]>(FCapacity);
    }
    if (!FBehind) {
        WriteBuffer();
        return;
    }
    // FWriting holds the block's size until Settle adds it to FWritten.
    FBehind->StartWrite({FBuffer.get(), FUsed});
    FWriting = FUsed;
    FUsed = 0;
    std::swap(FBuffer, FSpare);
}

void TTextWriter::Settle() {
    if (FWriting == 0)
        return;
    // FWriting is zeroed before Fail, so FWritten counts only confirmed bytes and Fail truncates
    // to there.
    const int error = FBehind->Wait().error;
    if (error != 0) {
        FWriting = 0;
        Fail(error);
    }
    FWritten += FWriting;
    FWriting = 0;
}

void TTextWriter::WriteBuffer() {
    const char* data = FBuffer.get();
    std::size_t left = FUsed;
    while (left > 0) {
        const ssize_t result = ::write(FFile.Descriptor(), data, left);
        if (result < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as EIO, so the loop cannot spin forever.
        if (result <= 0)
            Fail(result < 0 ? errno : EIO);
        data += result;
        left -= static_cast<std::size_t>(result);
    }
    FWritten += FUsed;
    FUsed = 0;
}

void TTextWriter::Fail(int error) {
    // A block cut short by a full disk leaves part of itself in the file.
    // Should the cut fail too, the write's own error is the one to report.
    if (FRegular && ::ftruncate(FFile.Descriptor(), static_cast<off_t>(FWritten)) != 0)
        FFailed = true;
    FFailed = true;
    FUsed = 0;
    throw EInOutError::FromSystem(MessageId::Writing, error, FName);
}
