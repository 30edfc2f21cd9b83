#pragma once

#include "BIG2GB.h"
#include "ByteString.h"
#include "FileBytes.h"
#include "GB2BIG.h"
#include "SameBytes.h"
#include "TBatchRunner.h"
#include "TPrivateMount.h"
#include "TScratchFolder.h"
#include "TSourceSnapshot.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct BatchOutcome {
    std::vector<ByteString> shown;        // the messages shown from inside a file, in order
    std::vector<ByteString> shownFor;     // the file each of them names
    std::optional<ByteString> raised;     // the error that ended or refused the batch
    std::size_t started = 0;              // entries whose conversion began
    std::vector<ByteString> notConverted; // as the refused batch names them
    std::size_t failed = 0;               // files the summary tells as failed
};

// Where a batch writes: the Files page's two ways, as the product builds them.
using BatchPlace = std::function<TBatchRunner(const std::vector<ByteString>& sources)>;
BatchPlace SameFolder(const ByteString& suffix);
BatchPlace OtherFolder(const ByteString& folder);
// Runs before each entry's conversion, with its index: the place to pull a
// fault in mid-batch.
using BeforeEach = std::function<void(std::size_t index)>;

// Real files in a scratch folder, converted from Big5 to GB. Every test is
// checked afterwards for a descriptor left open and for a source whose bytes
// changed.
class FaultTest : public ::testing::Test {
  public:
    // Moves a source away mid-batch, keeping track of its bytes.
    void MoveAway(const ByteString& source);

    ByteString Path(const ByteString& name) const { return FFolder.Path(name); }

  protected:
    void SetUp() override;
    void TearDown() override;

    ByteString MakeFolder(const ByteString& name) const;

    // Writes a source of CR LF lines and takes it into the snapshot.
    ByteString MakeSource(const ByteString& name, const ByteString& text);
    // Big5 text of about `size` bytes in CR LF lines, different for each seed.
    static ByteString Text(std::size_t size, int seed = 0);
    // What the converted text of a source made by MakeSource must be.
    ByteString Converted(const ByteString& text);

    // The product's batch, from Big5 to GB with the charset box ticked.
    BatchOutcome RunBatch(const std::vector<ByteString>& sources, const BatchPlace& place,
                          const BeforeEach& beforeEach = {});

    // Mounts for the length of the test; empty, or why it cannot be done.
    std::string MountSmallFileSystem(const ByteString& at, unsigned sizeKiB);
    std::string MountReadOnly(const ByteString& folder);
    std::string MountBind(const ByteString& folder, const ByteString& at);

    TBIG2GB FBig5ToGb;
    TGB2BIG FGbToBig5;
    TSourceSnapshot FSources;

  private:
    TScratchFolder FFolder;
    std::vector<TPrivateMount> FMounts;
    int FDescriptorsAtStart = 0;
};
