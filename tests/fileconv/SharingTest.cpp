/*
 * Checks that Convert refuses a destination that is the source under any name, and refuses files
 * that another process holds open: any open file as a destination, and a file open for writing as
 * a source. It also checks that a source changed while it is read yields no destination and leaves
 * any existing one as it was. OtherProcess forks a child that opens a file through the given
 * holder, reports over one pipe that the file is open, and blocks on a second pipe. Its destructor
 * closes that second pipe to let the child close the file and exit, then reaps it.
 */
#include "FileTestSupport.h"
#include "TFileIdentity.h"
#include "TTextReader.h"
#include "TTextWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace {

// Plain ASCII, so both conversion directions leave these bytes unchanged.
const ByteString SourceText = "<meta charset=big5>\r\nline two\r\n";

// A child process that holds a file open, as another Quendrel converting it
// would, until the object is destroyed. `holdOpen` opens the file and calls
// its argument while the file is open.
class OtherProcess {
  public:
    using Holder = std::function<void(const std::function<void()>& whileOpen)>;

    // Nothing happens after the constructor returns, so the file is already open in the child or
    // Ready() is false.
    explicit OtherProcess(const Holder& holdOpen) {
        int ready[2], release[2];
        // `ready` carries the child's one-byte "file is open" signal; `release` is closed by the
        // destructor to let the child go.
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("pipe");
        FChild = ::fork();
        // The child closes the ends it does not use; otherwise its own copy of release[1] would
        // stop its read from ever seeing end of file.
        if (FChild == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            try {
                holdOpen([&] {
                    char byte = 1;
                    (void)!::write(ready[1], &byte, 1);
                    (void)!::read(release[0], &byte, 1);
                });
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char byte = 0;
        // One byte means the holder reached whileOpen with the file open; if the holder throws
        // first, the child exits, the pipe closes, and the read returns 0, so Ready() is false.
        FReady = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        // Kept open until the destructor, so the child's read blocks for the whole life of this
        // object.
        FRelease = release[1];
    }
    // Closing the write end gives the child end of file, so whileOpen returns, the holder closes
    // the file, and the child exits; waitpid then reaps it so that no zombie remains.
    ~OtherProcess() {
        ::close(FRelease);
        ::waitpid(FChild, nullptr, 0);
    }
    // An owned child and pipe end cannot be shared; a copy would close the pipe and wait for the
    // child twice.
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    bool Ready() const { return FReady; }

  private:
    pid_t FChild = -1;
    int FRelease = -1;
    bool FReady = false;
};

} // namespace

using Sharing = FileConversionTest;

TEST_F(Sharing, TheSourceUnderAnyNameIsRefusedAsDestination) {
    const ByteString source = Path("page.htm");
    WriteBytes(source, SourceText);
    std::filesystem::create_symlink(source, Path("link.htm"));
    std::filesystem::create_hard_link(source, Path("hard.htm"));
    std::filesystem::create_directory(Path("sub"));
    struct Case {
        const char* name;
        ByteString source;
        ByteString dest;
    };
    // Each pair reaches the same file by another route: the same name, a symbolic or hard link, a
    // path through `..`, or the source itself given through its link.
    const Case cases[] = {
        {"same name", source, source},
        {"symbolic link", source, Path("link.htm")},
        {"hard link", source, Path("hard.htm")},
        {"another path", source, Path("sub/../page.htm")},
        {"source through the link", Path("link.htm"), source},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            RaisedMessage([&] { Convert(c.source, c.dest, ConversionDirection::Big5ToGb, true); }),
            "I/O error 32: the source and the destination are the same file");
        EXPECT_EQ(ReadBytes(source), SourceText);
    }
    // The refusals are raised, never reported, so no message is recorded.
    EXPECT_TRUE(FMessages.empty());
}

TEST_F(Sharing, AFileAnotherProcessReadsIsNoDestination) {
    const ByteString source = Path("a.txt");
    WriteBytes(source, SourceText);
    WriteBytes(Path("other.txt"), "other\r\n");
    // The child opens the source for reading and holds it open until `reader` is destroyed at the
    // end of the test.
    OtherProcess reader([&](const auto& whileOpen) {
        TTextReader file(source);
        whileOpen();
    });
    ASSERT_TRUE(reader.Ready());

    // A file open only for reading elsewhere is still refused as a destination and is left
    // untouched.
    EXPECT_EQ(RaisedMessage([&] {
                  Convert(Path("other.txt"), source, ConversionDirection::Big5ToGb, false);
              }),
              "I/O error 32: another program has the file open");
    EXPECT_EQ(ReadBytes(source), SourceText);

    // Readers share.
    Convert(source, Path("copy.txt"), ConversionDirection::Big5ToGb, false);
    // A second reader is allowed, and the ASCII text comes through unchanged.
    EXPECT_EQ(ReadBytes(Path("copy.txt")), SourceText);
}

TEST_F(Sharing, AFileAnotherProcessWritesIsNeitherSourceNorDestination) {
    const ByteString busy = Path("busy.txt");
    WriteBytes(busy, SourceText);
    WriteBytes(Path("other.txt"), "other\r\n");
    // The child holds busy.txt open for writing, with "half written" passed to the writer, for the
    // rest of the test.
    OtherProcess writer([&](const auto& whileOpen) {
        TTextWriter file(busy);
        file.Write("half written");
        whileOpen();
    });
    ASSERT_TRUE(writer.Ready());

    EXPECT_EQ(RaisedMessage(
                  [&] { Convert(busy, Path("out.txt"), ConversionDirection::GbToBig5, false); }),
              "I/O error 32: another program has the file open");
    // The refused source must not leave even an empty destination behind.
    EXPECT_FALSE(Exists(Path("out.txt")));
    EXPECT_EQ(RaisedMessage(
                  [&] { Convert(Path("other.txt"), busy, ConversionDirection::GbToBig5, false); }),
              "I/O error 32: another program has the file open");
}

// The lock keeps out only programs that ask for it: a source that another
// program writes to while it is read gives no destination, as a refused
// writer would have left it alone.
TEST_F(Sharing, ASourceAnotherProgramChangesWhileItIsReadIsNotConverted) {
    // Lines of 机器 and ASCII, in GB2312, three buffers long.
    ByteString text;
    // Each line is 10 bytes, so the loop stops at 1229 lines, 12290 bytes, just past three
    // 4096-byte buffers.
    while (text.size() < 3 * 4096)
        text += "\xBB\xFA\xC6\xF7 line\n";
    const ByteString source = Path("a.txt");
    const ByteString dest = Path("b.txt");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool converted;
    };
    // Only changes made to the open file stop the conversion; a rename puts a new file under the
    // name, but the reader keeps the old one open, and it is the old one that is converted.
    const Case cases[] = {
        {"unchanged", [] {}, true},
        {"replaced under its name",
         [&] {
             WriteBytes(Path("new.txt"), "new\n");
             std::filesystem::rename(Path("new.txt"), source);
         },
         true},
        {"cut short", [&] { std::filesystem::resize_file(source, 100); }, false},
        {"grown", [&] { std::ofstream(source, std::ios::binary | std::ios::app) << "more\n"; },
         false},
        {"rewritten in place, same size",
         [&] {
             std::fstream file(source, std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(8192);
             file << "A";
         },
         false},
    };
    for (const Case& c : cases) {
        for (const bool destExisted : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (destExisted ? ", over a file" : ""));
            FMessages.clear();
            WriteBytes(source, text);
            std::filesystem::remove(dest);
            if (destExisted)
                WriteBytes(dest, "old text\n");
            // Long before now, so that any write after the open shows.
            const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
            // Setting both times far in the past means any later write to the file gives it a new
            // modification time, even when its size stays the same.
            ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), long_ago, 0), 0);
            TTextReader reader(source, 4096);
            // The first 4096-byte buffer has been read before the change; the in-place rewrite at
            // offset 8192 falls in the third buffer, which has not been read yet.
            ASSERT_EQ(reader.PeekStart().size(), 4096u);
            c.change();
            // ConvertInto is driven directly with the reader already open, so the change happens
            // between the open and the rest of the reading.
            const FileConversion result =
                ConvertInto(reader, source, TFileIdentity::Of(source), dest,
                            Options(ConversionDirection::GbToBig5, false),
                            Converters{FBig5ToGb, FGbToBig5}, Collect(), {4096, 4096});
            EXPECT_EQ(result.whole, c.converted);
            if (c.converted) {
                EXPECT_TRUE(FMessages.empty());
                EXPECT_EQ(ReadBytes(dest), ConvertLine(ConversionDirection::GbToBig5, text));
                continue;
            }
            // This failure is reported through the message list rather than raised.
            EXPECT_EQ(FMessages, std::vector<ByteString>{"I/O error 32: another program "
                                                         "changed the file while it was read"});
            // An existing destination keeps its old text, and when there was none, no new file may
            // appear.
            if (destExisted)
                EXPECT_EQ(ReadBytes(dest), "old text\n");
            else
                EXPECT_FALSE(Exists(dest)) << "a new destination was made";
        }
    }
}
