// Temporary files that a stop the program could not catch left behind are
// removed by a later run in the same folder, and nothing else is: not a file
// another run is still writing, not a file of another name or kind, not
// another user's file.

#include "FileBytes.h"
#include "TFileHandle.h"
#include "TScratchFolder.h"
#include "TStaleTemporaries.h"
#include "TUnprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Covers what can lie under a temporary's name: a regular file nobody holds, one held locked, a
// symbolic link, a folder and a pipe.
enum class Kind {
    Unheld, // a file of ours nobody holds
    Held,   // a file another opening holds locked, as a running conversion does
    Link,   // a symbolic link to a file of ours nobody holds
    Folder,
    Pipe,
};

struct LeftCase {
    const char* name;
    Kind kind;
    bool removed;
};

void PrintTo(const LeftCase& c, std::ostream* os) {
    *os << c.name;
}

// Only two name shapes count as removable: .quendrel-<digits>-<digits>.tmp and .quendrel-saved-
// followed by exactly six ASCII letters or digits. Empty, extra or letter-bearing number parts,
// three number parts, another suffix or case, five or seven characters, a hyphen or non-ASCII
// bytes all keep the file.
const LeftCase LeftCases[] = {
    {".quendrel-4242-0.tmp", Kind::Unheld, true},
    {".quendrel-1-17.tmp", Kind::Unheld, true},
    {".quendrel-saved-a1B2c3", Kind::Unheld, true},
    {".quendrel-saved-ZZZZZZ", Kind::Unheld, true},
    {".quendrel-4242-1.tmp", Kind::Held, false},
    {".quendrel-saved-q9Q9q9", Kind::Held, false},
    {".quendrel-4242-2.tmp", Kind::Link, false},
    {".quendrel-4242-3.tmp", Kind::Folder, false},
    {".quendrel-4242-4.tmp", Kind::Pipe, false},
    {".quendrel-notes.txt", Kind::Unheld, false},
    {"x.tmp", Kind::Unheld, false},
    {"quendrel-4242-0.tmp", Kind::Unheld, false},
    {".quendrel-4242-0.tmp.bak", Kind::Unheld, false},
    {".quendrel-4242-0.TMP", Kind::Unheld, false},
    {".quendrel-42x-0.tmp", Kind::Unheld, false},
    {".quendrel-4242.tmp", Kind::Unheld, false},
    {".quendrel--0.tmp", Kind::Unheld, false},
    {".quendrel-4242-.tmp", Kind::Unheld, false},
    {".quendrel-4242-0-1.tmp", Kind::Unheld, false},
    {".quendrel-.tmp", Kind::Unheld, false},
    {".quendrel-saved-a1B2c", Kind::Unheld, false},
    {".quendrel-saved-a1B2c3d", Kind::Unheld, false},
    {".quendrel-saved-a1B-c3", Kind::Unheld, false},
    {".quendrel-saved-\xC3\xA9"
     "1234",
     Kind::Unheld, false},
};

class StaleTemporaries : public ::testing::TestWithParam<LeftCase> {
  protected:
    ByteString Path(const ByteString& name) const { return FWork.Path(name); }

    // Makes `name` as `kind`; a held file stays held while the test lasts.
    void Make(const ByteString& name, Kind kind) {
        // Each test makes one entry, plus a link target for Kind::Link.
        const ByteString path = Path(name);
        switch (kind) {
        case Kind::Unheld:
            WriteBytes(path, "left behind");
            break;
        case Kind::Held:
            WriteBytes(path, "being written");
            // A second descriptor, kept in FHolder, takes the exclusive lock, as a running
            // conversion would; a non-blocking attempt fails at once if the lock is already taken.
            FHolder = TFileHandle(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_EQ(::flock(FHolder.Descriptor(), LOCK_EX | LOCK_NB), 0);
            break;
        case Kind::Link:
            WriteBytes(Path("target"), "left behind");
            // The link is relative, so it points at "target" in the same folder, a file that must
            // survive the removal.
            ASSERT_EQ(::symlink("target", path.c_str()), 0);
            break;
        case Kind::Folder:
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        }
    }

    TScratchFolder FWork;
    // Declared after FWork, so it is destroyed first and the lock is dropped before the scratch
    // folder goes.
    TFileHandle FHolder;
};

TEST_P(StaleTemporaries, AreRemovedOnlyWhenOursAndUnheld) {
    const LeftCase& c = GetParam();
    Make(c.name, c.kind);
    WriteBytes(Path("text.txt"), "kept");
    // Remove returns how many entries it deleted; it must be 1 for a removable name and 0
    // otherwise.
    EXPECT_EQ(TStaleTemporaries::Remove(FWork.Root()), c.removed ? 1 : 0);
    EXPECT_EQ(Exists(Path(c.name)), !c.removed);
    // An ordinary file beside the temporary is never touched.
    EXPECT_TRUE(Exists(Path("text.txt")));
    if (c.kind == Kind::Link) {
        EXPECT_TRUE(Exists(Path("target")));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, StaleTemporaries, ::testing::ValuesIn(LeftCases));

TEST(StaleTemporariesOnce, AFolderIsLookedAtOncePerProcessWhateverItsName) {
    const TScratchFolder work;
    std::filesystem::create_directory(work.Path("sub"));
    const ByteString first = work.Path("sub/.quendrel-4242-0.tmp");
    const ByteString second = work.Path("sub/.quendrel-4242-1.tmp");
    WriteBytes(first, "left behind");
    // The first call on this folder removes what it finds.
    TStaleTemporaries::RemoveOnce(work.Path("sub/"));
    EXPECT_FALSE(Exists(first));
    WriteBytes(second, "left behind");
    ASSERT_EQ(::symlink("sub", work.Path("link").c_str()), 0);
    // Every other spelling of the same folder, including one through a symbolic link, counts as
    // already looked at, so the later temporary stays.
    for (const char* name : {"sub/", "sub", "sub/.", "link/", "sub/../sub"}) {
        TStaleTemporaries::RemoveOnce(work.Path(name));
        EXPECT_TRUE(Exists(second)) << name;
    }
    // Remove, unlike RemoveOnce, looks again each time and still finds the second temporary.
    EXPECT_EQ(TStaleTemporaries::Remove(work.Path("sub")), 1);
    EXPECT_FALSE(Exists(second));
}

TEST(StaleTemporariesOwner, AnotherUsersFileIsKept) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const TScratchFolder work;
    const ByteString name = work.Path(".quendrel-4242-0.tmp");
    WriteBytes(name, "another user's");
    ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
    // The name and kind are removable, so only the other owner keeps this file.
    TUnprivileged::GiveAway(name.c_str());
    EXPECT_EQ(TStaleTemporaries::Remove(work.Root()), 0);
    EXPECT_TRUE(Exists(name));
}

// The maker's side: a new file is its own only when still named, and not
// held by a removal.
TEST(StaleTemporariesClaim, ANewFileIsClaimedOnlyWhileNamedAndFree) {
    const TScratchFolder work;
    const ByteString name = work.Path(".quendrel-4242-0.tmp");
    const auto create = [&name] {
        return TFileHandle(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    };
    {
        const TFileHandle file = create();
        // Claiming a freshly created file that still has its name succeeds and takes the hold that
        // makes a removal skip it.
        EXPECT_TRUE(TStaleTemporaries::Claim(file.Descriptor(), name));
        // Held now: a removal passes it by.
        EXPECT_EQ(TStaleTemporaries::Remove(work.Root()), 0);
        ASSERT_EQ(::unlink(name.c_str()), 0);
    }
    {
        const TFileHandle file = create();
        ASSERT_EQ(::unlink(name.c_str()), 0);
        // Once its name is gone, the file can no longer be claimed.
        EXPECT_FALSE(TStaleTemporaries::Claim(file.Descriptor(), name));
    }
    {
        const TFileHandle file = create();
        // A separate descriptor takes the exclusive lock, as a removal in progress would, so the
        // claim must fail.
        const TFileHandle removal(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(removal.Descriptor(), LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(TStaleTemporaries::Claim(file.Descriptor(), name));
        ASSERT_EQ(::unlink(name.c_str()), 0);
    }
    {
        const TFileHandle file = create();
        ASSERT_EQ(::unlink(name.c_str()), 0);
        // The name now leads to a different file, so the descriptor no longer matches it and the
        // claim fails.
        WriteBytes(name, "another file of that name");
        EXPECT_FALSE(TStaleTemporaries::Claim(file.Descriptor(), name));
    }
}

} // namespace
