#pragma once

#include "ByteString.h"
#include "TBackgroundIo.h"
#include "TFileHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

// How much of an open file a writer may take back.
enum class FileStart {
    Shared, // written before by others, such as standard output
    OurOwn, // a new file of ours: anything written may be truncated back
};

// Writes a file through a buffer, one block whenever the buffer is full and
// the rest on Close. After a failed write the file holds exactly what was
// written before the failed block, and nothing more is written.
//
// From its second full block on, a regular file's blocks are written on a
// thread beside the caller (TBackgroundIo) while the caller fills the buffer
// again; a failed write is then raised by the call that fills the next
// block, or by Close.
class TTextWriter {
  public:
    static constexpr std::size_t DefaultBufferSize = 64 * 1024;

    // Creates `fileName`, or truncates it once it is locked against every
    // other reader and writer; a device is not truncated. A file that cannot
    // be locked is left untouched ("I/O error 32"). Raises EInOutError; an
    // empty name is "Invalid filename".
    explicit TTextWriter(const ByteString& fileName, std::size_t bufferSize = DefaultBufferSize);

    // Writes at the current offset of a file that is already open, such as
    // standard output: no lock is taken. Unless the file is our own from
    // offset 0, nothing written before is ever truncated, so Rewind only
    // takes back what is still in the buffer. The errors it raises name
    // `fileName`.
    explicit TTextWriter(TFileHandle file, std::size_t bufferSize = DefaultBufferSize,
                         FileStart start = FileStart::Shared, ByteString fileName = {});

    // Raises EInOutError when a block cannot be written.
    void Write(std::string_view bytes);

    // The free end of the buffer, to put bytes in place; they count once
    // Commit takes them. The buffer is still written only when full.
    std::span<char> Space() { return {FBuffer.get() + FUsed, FCapacity - FUsed}; }
    void Commit(std::size_t count);

    // Count of bytes written so far, buffered ones included.
    std::uint64_t Position() const { return FWritten + FWriting + FUsed; }

    // Takes back what was written after `position`: from the buffer, or from
    // a regular file. Does nothing after a failed write.
    void Rewind(std::uint64_t position) noexcept;

    // Writes the buffer's rest, unless a write has failed, and closes the
    // file, even when that write fails. Raises EInOutError.
    void Close();

  private:
    void Flush();
    void WriteBuffer();
    // Waits for the block written beside the caller; raises its failure.
    void Settle();
    [[noreturn]] void Fail(int error);

    TFileHandle FFile;
    ByteString FName;
    // Whether the file is ours from offset 0 and may be truncated.
    bool FRegular = false;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FCapacity;
    std::size_t FUsed = 0;
    // Bytes written, and the bytes of the block being written beside the
    // caller from FSpare.
    std::uint64_t FWritten = 0;
    std::size_t FWriting = 0;
    bool FFailed = false;
    std::unique_ptr<char[]> FSpare;
    // Ends before the file is closed.
    std::unique_ptr<TBackgroundIo> FBehind;
};
