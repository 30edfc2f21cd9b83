// A stop after the copy of a destination's old text has its name, but before
// the destination is written, leaves neither the copy nor a changed
// destination: no later run may take the copy for a half-written file's and
// put it back over whatever the destination holds by then.

#include "FileBytes.h"
#include "TDestinationPath.h"
#include "TSavedCopy.h"
#include "TScratchFolder.h"
#include "TSignalCleanup.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

TEST(SavedCopyStop, BeforeTheDestinationIsWrittenRemovesTheCopy) {
    const TScratchFolder folder;
    const ByteString dest = folder.Path("dest.txt");
    const ByteString oldText = "old text\n";
    WriteBytes(dest, oldText);
    // Written in place, as a file with another link is.
    std::filesystem::create_hard_link(dest, folder.Path("link.txt"));
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TSignalCleanup::Install();
                const TDestinationPath path(dest);
                const int old = ::open(dest.c_str(), O_RDONLY | O_CLOEXEC);
                const TSavedCopy copy(path, old, static_cast<off_t>(oldText.size()), dest);
                ::raise(signalNumber);
            } catch (...) {
            }
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(ReadBytes(dest), oldText);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".quendrel")) << entry.path();
    }
}
