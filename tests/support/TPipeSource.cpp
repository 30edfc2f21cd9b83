/*
 * Makes a FIFO and keeps a write end open, so a conversion reading it waits for more instead of
 * meeting end of input until Close.
 */
#include "TPipeSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TPipeSource::TPipeSource(const ByteString& name) {
    EXPECT_EQ(::mkfifo(name.c_str(), 0600), 0) << name;
    // Read and write: the open does not wait for a reader.
    FWriter = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(FWriter, 0) << name;
}

TPipeSource::~TPipeSource() {
    Close();
}

void TPipeSource::Write(const ByteString& bytes) const {
    // One write call that must take every byte; a part larger than the pipe's room would block the
    // test.
    ASSERT_EQ(::write(FWriter, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void TPipeSource::Close() {
    if (FWriter >= 0)
        ::close(FWriter);
    FWriter = -1;
}
