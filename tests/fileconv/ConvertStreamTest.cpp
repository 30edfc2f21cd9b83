#include "FileTestSupport.h"

#include <fcntl.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace {

// Opens a file as the shell opens a redirected standard stream.
TFileHandle OpenAsStream(const ByteString& fileName, int flags) {
    return TFileHandle(::open(fileName.c_str(), flags | O_CLOEXEC, 0644));
}

class ConvertStreamTest : public FileConversionTest {
  protected:
    bool ConvertOpen(TTextReader& source, TTextWriter& dest) {
        return ConvertStream(source, dest, "input", Options(ConversionDirection::GbToBig5, false),
                             Converters{FBig5ToGb, FGbToBig5}, Collect())
            .whole;
    }
};

TEST_F(ConvertStreamTest, OpenStreamsGiveWhatConvertFileGives) {
    const ByteString text = "\xD6\xD0\xCE\xC4 one\r\ntwo\nthree\r\xB0";
    WriteBytes(Path("source"), text);
    Convert(Path("source"), Path("expected"), ConversionDirection::GbToBig5, false);
    // Output appended to what the stream already holds, which is kept.
    WriteBytes(Path("dest"), "kept\r\n");

    TTextReader source(OpenAsStream(Path("source"), O_RDONLY));
    TTextWriter dest(OpenAsStream(Path("dest"), O_WRONLY | O_APPEND));
    EXPECT_TRUE(ConvertOpen(source, dest));
    EXPECT_EQ(ReadBytes(Path("dest")), "kept\r\n" + ReadBytes(Path("expected")));
    EXPECT_TRUE(FMessages.empty());
}

TEST_F(ConvertStreamTest, FailureInsideTheLoopIsShownAndReturnsFalse) {
    // More than one write buffer, so that a write fails inside the loop.
    WriteBytes(Path("source"), ByteString(3 * TTextWriter::DefaultBufferSize, 'a'));
    TTextReader source(OpenAsStream(Path("source"), O_RDONLY));
    TTextWriter dest(OpenAsStream("/dev/full", O_WRONLY));
    EXPECT_FALSE(ConvertOpen(source, dest));
    EXPECT_EQ(FMessages,
              std::vector<ByteString>{"Disk full: cannot write (No space left on device)"});
}

TEST_F(ConvertStreamTest, AReadThatFailsInsideALineTakesBackTheHalfLine) {
    // The source is a socket that holds `text`, then fails the next read:
    // its receive times out while the other end stays open.
    // Every whole line, and nothing of the one the failure cut; a CR whose
    // LF may still come has not ended its line yet.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"one\r\ntwo\r\nhalf a li", "one\r\ntwo\r\n"},
        {"one\rtwo\rhalf\xB0", "one\rtwo\r"},
        {"one\r\n\ntwo\r", "one\r\n\n"},
        {"one\nhalf", "one\n"},
    };
    for (const auto& [text, whole] : cases) {
        SCOPED_TRACE(std::string(text));
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        TFileHandle writing(ends[1]);
        ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        const timeval wait{0, 50 * 1000};
        ASSERT_EQ(::setsockopt(ends[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait), 0);
        TTextReader source{TFileHandle(ends[0])};
        TTextWriter dest(OpenAsStream(Path("dest"), O_WRONLY | O_CREAT | O_TRUNC));
        FMessages.clear();
        EXPECT_FALSE(ConvertOpen(source, dest));
        EXPECT_EQ(FMessages.size(), 1U);
        EXPECT_EQ(ReadBytes(Path("dest")), whole);
    }
}

} // namespace
