#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <thread>

// Reads or writes blocks of an open file on a thread of its own, one at a
// time, while the caller converts another: copying a block from or into the
// page cache costs about as much as converting it.
//
// The thread holds back every signal, so that none is handled there. When
// the kernel raises SIGXFSZ for one of its writes (the file size limit),
// Wait raises it again in the caller's thread, where the write would have
// raised it.
class TBackgroundIo {
  public:
    // What a read or write did: bytes read, and the errno of a failure,
    // after which part of a block may have been written.
    struct Done {
        std::size_t count = 0;
        int error = 0;
    };

    explicit TBackgroundIo(int descriptor);
    // Waits for the read or write under way and ends the thread.
    ~TBackgroundIo();
    TBackgroundIo(const TBackgroundIo&) = delete;
    TBackgroundIo& operator=(const TBackgroundIo&) = delete;

    // Starts writing all of `block` at the file's offset; the block must stay
    // as it is until Wait has returned.
    void StartWrite(std::span<const char> block);
    // Starts one read of up to `into.size()` bytes at the file's offset; the
    // bytes are not to be touched until Wait has returned.
    void StartRead(std::span<char> into);
    // Waits for what the last Start began; nothing when nothing was started.
    Done Wait();

  private:
    enum class Task { None, Read, Write };

    void Run();
    Done Write(std::span<const char> block) const;
    Done Read(std::span<char> into) const;

    const int FDescriptor;
    std::mutex FMutex;
    std::condition_variable FChanged;
    Task FTask = Task::None;
    std::span<const char> FWriting;
    std::span<char> FReading;
    bool FStopping = false;
    Done FDone;
    bool FFileSizeSignal = false;
    std::thread FThread;
};
