// The thread that closes replaced files: every handle it takes is closed by
// Wait or by its end, and the thread takes no signal meant for the program.

#include "TBackgroundCloser.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Pipes whose write ends are handed to the closer: a read end sees the end
// of its input once its write end is closed.
struct Pipes {
    std::vector<int> readEnds;
    std::vector<TFileHandle> writeEnds;

    explicit Pipes(int count) {
        for (int i = 0; i < count; ++i) {
            std::array<int, 2> ends{};
            if (::pipe2(ends.data(), O_NONBLOCK | O_CLOEXEC) != 0)
                throw std::runtime_error("pipe2 failed");
            readEnds.push_back(ends[0]);
            writeEnds.emplace_back(ends[1]);
        }
    }
    ~Pipes() {
        for (const int end : readEnds)
            ::close(end);
    }
    Pipes(const Pipes&) = delete;
    Pipes& operator=(const Pipes&) = delete;

    // How many write ends are closed.
    int Closed() const {
        int closed = 0;
        for (const int end : readEnds) {
            char byte = 0;
            closed += ::read(end, &byte, 1) == 0 ? 1 : 0;
        }
        return closed;
    }
};

TEST(BackgroundCloser, EveryHandleTakenIsClosedWhenWaitReturns) {
    Pipes pipes(200);
    TBackgroundCloser closer;
    EXPECT_EQ(pipes.Closed(), 0);
    std::vector<TFileHandle> first(std::make_move_iterator(pipes.writeEnds.begin()),
                                   std::make_move_iterator(pipes.writeEnds.begin() + 100));
    std::vector<TFileHandle> second(std::make_move_iterator(pipes.writeEnds.begin() + 100),
                                    std::make_move_iterator(pipes.writeEnds.end()));
    closer.Close(std::move(first));
    closer.Close(std::move(second));
    closer.Wait();
    EXPECT_EQ(pipes.Closed(), 200);
    closer.Close({}); // an empty hand-over leaves Wait nothing to wait for
    closer.Wait();
}

TEST(BackgroundCloser, WhatIsLeftIsClosedAtItsEnd) {
    Pipes pipes(50);
    {
        TBackgroundCloser closer;
        closer.Close(std::move(pipes.writeEnds));
    }
    EXPECT_EQ(pipes.Closed(), 50);
}

TEST(BackgroundCloser, ASignalForTheProcessIsNotTakenByItsThread) {
    // With SIGUSR1 blocked here and open on the closer's thread, the kernel
    // would deliver it there; the closer must hold it back.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    sigset_t saved;
    ASSERT_EQ(pthread_sigmask(SIG_UNBLOCK, &usr1, &saved), 0);
    Pipes pipes(1);
    TBackgroundCloser closer;
    closer.Close(std::move(pipes.writeEnds));
    closer.Wait();
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, nullptr), 0);
    ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGUSR1), 1) << "pending for this thread, not handled there";
    const timespec now{};
    EXPECT_EQ(sigtimedwait(&usr1, nullptr, &now), SIGUSR1);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

} // namespace
