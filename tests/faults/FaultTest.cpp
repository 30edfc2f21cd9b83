/*
 * Builds real files under a scratch folder for the fault tests and runs the product's batch from
 * Big5 to GB on them. MakeSource and MoveAway record each source's bytes in a snapshot as the test
 * goes. RunBatch folds the runner's reports and any exception into a BatchOutcome. SetUp counts
 * open descriptors, and TearDown checks that count and the snapshot before it drops the mounts the
 * test made.
 */
#include "FaultTest.h"

#include "EBatchStopped.h"

#include "TReferenceConverter.h"
#include "WholeLines.h"

#include <filesystem>

void FaultTest::SetUp() {
    // Runs after the fixture's members are constructed, so descriptors they open are part of the
    // baseline and are not reported as left open.
    FDescriptorsAtStart = OpenDescriptorCount();
}

void FaultTest::TearDown() {
    // The count must match exactly, so any descriptor opened during the test and not closed fails
    // here.
    EXPECT_EQ(OpenDescriptorCount(), FDescriptorsAtStart) << "a descriptor was left open";
    // Each source whose bytes differ from the recorded ones, or that no longer exists, is reported
    // as a separate failure.
    for (const ByteString& source : FSources.Changed())
        ADD_FAILURE() << "source changed or lost: " << source;
    // Cleared only after both checks have run.
    FMounts.clear();
}

ByteString FaultTest::MakeFolder(const ByteString& name) const {
    const ByteString folder = Path(name);
    // create_directories also makes missing parents and succeeds when the folder already exists.
    std::filesystem::create_directories(folder);
    return folder;
}

ByteString FaultTest::MakeSource(const ByteString& name, const ByteString& text) {
    const ByteString fileName = Path(name);
    WriteBytes(fileName, text);
    // Recorded after the write, so the snapshot holds exactly the bytes that TearDown expects to
    // find unchanged.
    FSources.Take(fileName);
    return fileName;
}

ByteString FaultTest::Text(std::size_t size, int seed) {
    // Traditional characters (0xA4 0x40 onwards) that have a counterpart, so
    // that a run says nothing about them, and ASCII, in CR LF lines.
    const TReferenceConverter& big5ToGb = Reference(ConversionDirection::Big5ToGb);
    ByteString text;
    text.reserve(size + 80);
    // Only whole lines are added until size is reached, so the text can run past size by one line
    // of about 60 bytes, which the extra 80 reserved covers.
    for (int line = 0; text.size() < size; ++line) {
        text += "line " + std::to_string(seed) + "." + std::to_string(line) + " ";
        for (int k = 0; k < 24; ++k) {
            const unsigned lead = 0xA4 + (line + k + seed) % 8;
            const unsigned trail = 0x40 + (line * 7 + k) % 0x3F;
            // A pair without a counterpart falls back to the fixed pair, so only characters that
            // have a counterpart are written.
            text += big5ToGb.HasCounterpart(lead << 8 | trail)
                        ? ByteString{static_cast<char>(lead), static_cast<char>(trail)}
                        : ByteString("\xA4\x40");
        }
        text += "\r\n";
    }
    return text;
}

ByteString FaultTest::Converted(const ByteString& text) {
    return ConvertWholeFile(text, ConversionDirection::Big5ToGb, false);
}

BatchPlace SameFolder(const ByteString& suffix) {
    // suffix is captured by value, so the place outlives its argument. The runner is built only
    // when RunBatch calls the place.
    return [suffix](const std::vector<ByteString>& sources) {
        return TBatchRunner::SameFolder(sources, suffix, ConversionDirection::Big5ToGb);
    };
}

BatchPlace OtherFolder(const ByteString& folder) {
    return [folder](const std::vector<ByteString>& sources) {
        return TBatchRunner::OtherFolder(sources, folder);
    };
}

BatchOutcome FaultTest::RunBatch(const std::vector<ByteString>& sources, const BatchPlace& place,
                                 const BeforeEach& beforeEach) {
    BatchOutcome outcome;
    const TBatchRunner::Reporting reporting{
        [&outcome](const ByteString& fileName, const TMessage& message) {
            outcome.shown.push_back(message.Text());
            outcome.shownFor.push_back(fileName);
        },
        [&](std::size_t number, std::size_t, const BatchEntry&) {
            // number counts from 1, since started ends equal to the number of entries. beforeEach
            // gets a zero-based index, so index 2 is the third entry.
            if (beforeEach)
                beforeEach(number - 1);
            // Set after beforeEach, so an entry counts as started even when the fault pulled in
            // for it makes it fail.
            outcome.started = number;
        },
        {},
        {}};
    try {
        ConversionOptions options;
        options.direction = ConversionDirection::Big5ToGb;
        options.charset = CharsetRewrite::HtmlFiles;
        // An exception thrown while place builds the runner is caught below with started still 0.
        outcome.failed =
            place(sources).Run(options, Converters{FBig5ToGb, FGbToBig5}, reporting).failed.size();
    } catch (const EBatchStopped& e) {
        outcome.raised = e.Message();
        outcome.notConverted = e.NotConverted();
    } catch (const Exception& e) {
        outcome.raised = e.Message();
    }
    return outcome;
}

std::string FaultTest::MountSmallFileSystem(const ByteString& at, unsigned sizeKiB) {
    // A non-empty reason lets the caller skip the test. The mount is made and held only when no
    // reason is given.
    if (std::string why = TPrivateMount::Unavailable(); !why.empty())
        return why;
    FMounts.push_back(TPrivateMount::SmallFileSystem(at, sizeKiB));
    return {};
}

std::string FaultTest::MountReadOnly(const ByteString& folder) {
    if (std::string why = TPrivateMount::Unavailable(); !why.empty())
        return why;
    FMounts.push_back(TPrivateMount::ReadOnly(folder));
    return {};
}

std::string FaultTest::MountBind(const ByteString& folder, const ByteString& at) {
    if (std::string why = TPrivateMount::Unavailable(); !why.empty())
        return why;
    FMounts.push_back(TPrivateMount::Bind(folder, at));
    return {};
}

void FaultTest::MoveAway(const ByteString& source) {
    const ByteString away = source + ".moved-away";
    std::filesystem::rename(source, away);
    // Tells the snapshot where the bytes went, so TearDown does not report the source as lost.
    FSources.Moved(source, away);
}
