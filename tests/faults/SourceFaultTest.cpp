// Sources that go wrong in the middle of a batch.

#include "FaultTest.h"
#include "TUnprivileged.h"

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct VanishingCase {
    const char* name;
    void (*fault)(FaultTest& test, const ByteString& source);
    const char* message;
};

void PrintTo(const VanishingCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs a batch of five, pulling the fault in just before the third; as an
// unprivileged user, so that permission bits count. As `cp -r` does, the
// batch tells that file and converts the others.
class SourceVanishesTest : public FaultTest, public ::testing::WithParamInterface<VanishingCase> {};

TEST_P(SourceVanishesTest, IsToldAndTheBatchGoesOn) {
    const ByteString folder = MakeFolder("in");
    const ByteString out = MakeFolder("out");
    // Handed over before the TUnprivileged scope below, as is each source in the loop.
    TUnprivileged::GiveAway(folder.c_str());
    TUnprivileged::GiveAway(out.c_str());
    std::vector<ByteString> sources;
    for (int i = 0; i < 5; ++i) {
        sources.push_back(MakeSource("in/" + std::to_string(i) + ".txt", Text(300, i)));
        TUnprivileged::GiveAway(sources.back().c_str());
    }
    BatchOutcome outcome;
    {
        // Only the batch run sits inside this scope, and the checks come after it ends.
        const TUnprivileged unprivileged;
        outcome = RunBatch(sources, OtherFolder(out), [&](std::size_t index) {
            // RunBatch passes zero-based indexes, so index 2 pulls the fault in just before the
            // third entry starts.
            if (index == 2)
                GetParam().fault(*this, sources[2]);
        });
    }
    // The streamed *outcome.raised is evaluated only when the check fails, which is when raised
    // holds a value.
    EXPECT_FALSE(outcome.raised) << *outcome.raised;
    EXPECT_EQ(outcome.shown, std::vector<ByteString>{GetParam().message});
    EXPECT_EQ(outcome.shownFor, std::vector<ByteString>{sources[2]});
    // All five entries start, the faulty one included, and that one alone is counted as failed.
    EXPECT_EQ(outcome.started, 5U);
    EXPECT_EQ(outcome.failed, 1U);
    for (int i = 0; i < 5; ++i) {
        const ByteString dest = out + "/" + std::to_string(i) + ".txt";
        // The faulty entry must leave no destination at all, neither an empty file nor a partial
        // one.
        if (i == 2)
            EXPECT_FALSE(Exists(dest));
        else
            EXPECT_TRUE(SameBytes(ReadBytes(dest), Converted(ReadBytes(sources[i])))) << dest;
    }
}

void MovedAway(FaultTest& test, const ByteString& source) {
    test.MoveAway(source);
}

void MadeUnreadable(FaultTest&, const ByteString& source) {
    // A failed ASSERT returns only from this helper, and the batch then goes on to open the
    // source.
    ASSERT_EQ(::chmod(source.c_str(), 0), 0);
}

void ReplacedByAFolder(FaultTest& test, const ByteString& source) {
    // Moved away first so the snapshot keeps track of its bytes, then a folder takes its name.
    MovedAway(test, source);
    ASSERT_EQ(::mkdir(source.c_str(), 0755), 0);
}

void ReplacedByALinkLoop(FaultTest& test, const ByteString& source) {
    MovedAway(test, source);
    // The link's target is its own path, so opening it keeps resolving until the system reports
    // too many levels of links.
    ASSERT_EQ(::symlink(source.c_str(), source.c_str()), 0);
}

// Each message is compared whole, with the reason that the system reports at the end.
const VanishingCase VanishingCases[] = {
    {"MovedAway", MovedAway, "File not found: cannot open for reading (No such file or directory)"},
    {"MadeUnreadable", MadeUnreadable,
     "File access denied: cannot open for reading (Permission denied)"},
    {"ReplacedByAFolder", ReplacedByAFolder,
     "File access denied: cannot open for reading (Is a directory)"},
    {"ReplacedByASymbolicLinkLoop", ReplacedByALinkLoop,
     "I/O error 1921: the symbolic links form a loop: cannot open for reading (Too many levels of "
     "symbolic links)"},
};

INSTANTIATE_TEST_SUITE_P(Faults, SourceVanishesTest, ::testing::ValuesIn(VanishingCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SourceFaultTest = FaultTest;

TEST_F(SourceFaultTest, ReadsThatFailAreShownAndTheBatchGoesOn) {
    // Reading this process's memory at offset 0 fails with EIO after the
    // file has opened: a read error inside the loop.
    const ByteString out = MakeFolder("out");
    const ByteString first = MakeSource("first.txt", Text(300, 1));
    const ByteString last = MakeSource("last.txt", Text(300, 2));
    // A path outside the scratch folder that is not made through MakeSource, so the snapshot does
    // not track it. Its destination name would be mem.
    const BatchOutcome outcome = RunBatch({first, "/proc/self/mem", last}, OtherFolder(out));

    // Only the middle entry shows a message, and the batch still returns without raising.
    EXPECT_EQ(outcome.shown, std::vector<ByteString>{"I/O error 1117: the device reported an "
                                                     "input/output error: cannot read "
                                                     "(Input/output error)"});
    EXPECT_FALSE(outcome.raised);
    EXPECT_EQ(outcome.started, 3U);
    // A failed conversion leaves no file under the destination's name.
    EXPECT_FALSE(Exists(out + "/mem"));
    // The entries on both sides of the failing read still convert completely.
    EXPECT_TRUE(SameBytes(ReadBytes(out + "/first.txt"), Converted(ReadBytes(first))));
    EXPECT_TRUE(SameBytes(ReadBytes(out + "/last.txt"), Converted(ReadBytes(last))));
}

} // namespace
