#pragma once

#include "ByteString.h"
#include "TFileHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <utility>

// A piece of a line. The piece that ends the line has `endsLine` set, and
// the line end as it was read: CR LF, CR or LF, or none at the end of the
// input; it may be empty.
struct LinePart {
    std::string_view bytes;
    bool endsLine = false;
    std::string_view lineEnd;
};

// Reads a text file line by line, each line in parts of at most the buffer's
// size, so that a line of any length takes no more memory than the buffer.
//
// A line runs up to the next CR, LF or 0x1A, or to the end of the file. CR
// LF, CR and LF each end a line. 0x1A marks the end of the input: it and
// what follows are never delivered.
class TTextReader {
  public:
    static constexpr std::size_t DefaultBufferSize = 64 * 1024;
    // Bytes that may be read past the end of any part, for callers that scan
    // whole blocks; they are never part of the text.
    static constexpr std::size_t Overread = 64;

    // Opens `fileName` for reading while admitting other readers only. Raises
    // EInOutError; an empty name is "Invalid filename".
    explicit TTextReader(const ByteString& fileName, std::size_t bufferSize = DefaultBufferSize);

    // Reads from a file that is already open, such as standard input, as it
    // stands: no lock is taken.
    explicit TTextReader(TFileHandle file, std::size_t bufferSize = DefaultBufferSize);

    // True when no line is left. Tested before each line.
    bool Eof() { return !HasData(); }

    // The next part of the current line, viewing the reader's buffer: valid
    // until the next call. Raises EInOutError when the read fails.
    LinePart ReadLinePart();

    // What the buffer holds from the current position on, lines and line
    // ends as they stand, reading more when it holds nothing: empty at the
    // end of the input. Valid until the next call. Raises EInOutError.
    std::string_view PeekText() {
        if (!HasData())
            return {};
        return {FBuffer.get() + FPosition, FEnd - FPosition};
    }
    // The text's first bytes, as many as the buffer holds or up to the end
    // of the input, reading until it has them; call before anything else
    // is read. Valid until the next call. Raises EInOutError.
    std::string_view PeekStart();
    // The lines that the buffer holds whole, line ends included, from the
    // current position on and that fit in `maxSize` bytes: empty when there
    // is none. Valid until the next read; call after Eof() has said false.
    std::string_view PeekLines(std::size_t maxSize);
    // Passes over the first `count` bytes of what PeekText or PeekLines gave;
    // an LF after a CR among them must be among them too.
    void Skip(std::size_t count) { FPosition += count; }
    // Count of the input's bytes passed so far.
    std::uint64_t Passed() const { return FBytesRead - (FEnd - FPosition); }

    // Byte offset of an end-of-file mark that had more bytes after it, once
    // the input has ended there.
    std::optional<std::uint64_t> MarkBeforeMoreBytes() const {
        return FBytesAfterMark ? FMark : std::nullopt;
    }
    // Once the text is read, reads a pipe whose input ended at an end-of-file
    // mark on to the pipe's end: its writer is not cut off, and bytes it
    // writes after the mark later are told as in a file. A terminal or a
    // device is not waited for. Read errors there are no errors of the text.
    void ReadPastMark();

    // Whether a regular file's size or modification time is no longer what
    // it was when it was opened: another program wrote to it while it was
    // read, which the lock keeps out only of programs that ask for it.
    bool ChangedSinceOpened() const;

    // Raises EInOutError when closing fails.
    void Close();

    // Called with the text's bytes as they are read, each once and in order,
    // up to an end-of-file mark: for a check that follows the whole text
    // without a pass of its own. Empty: none.
    using TextWatch = std::function<void(std::string_view bytes)>;
    void Watch(TextWatch watch) { FWatch = std::move(watch); }

    // Called about every WaitCheckInterval while a read waits for a pipe,
    // a terminal or a device, which may stay silent for as long as it
    // likes: it may raise, to give the read up. Empty: the read waits.
    using WaitCheck = std::function<void()>;
    void WhileWaiting(WaitCheck check) { FWaitCheck = std::move(check); }
    static constexpr int WaitCheckInterval = 100; // milliseconds

  private:
    bool HasData() { return FPosition < FEnd || Fill(0); }
    bool Fill(std::size_t keep);
    void ReadMore();
    std::size_t LastLineEnd(std::size_t from, std::size_t to) const;
    std::size_t ReadSome(char* into, std::size_t count);
    void WaitForInput() const;
    bool AnyByteFollows();
    bool ReadsPipe() const;

    TFileHandle FFile;
    // A regular file's status when it was opened.
    std::optional<struct stat> FOpened;
    std::unique_ptr<char[]> FBuffer;
    std::size_t FCapacity;
    std::size_t FPosition = 0;
    std::size_t FEnd = 0;
    // The end of the buffer's last CR LF, found once per fill when asked for.
    std::size_t FLinesEnd = 0;
    bool FLinesEndFound = false;
    std::uint64_t FBytesRead = 0;
    bool FInputEnded = false;
    // Where an end-of-file mark ended the input, and whether bytes follow it.
    std::optional<std::uint64_t> FMark;
    bool FBytesAfterMark = false;
    TextWatch FWatch;
    WaitCheck FWaitCheck;
    bool FPipeOpenedEarly = false;
};
