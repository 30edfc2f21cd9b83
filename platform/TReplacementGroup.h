#pragma once

#include "ByteString.h"
#include "EInOutError.h"
#include "TBackgroundCloser.h"
#include "TFinishedText.h"

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The new texts of a batch, put under their destinations' names a group at a
// time, so that replacing a file costs hardly more than writing a new one
// and a power loss still leaves each destination old or new, whole. As each
// text is finished its writeback starts, without waiting; at the group's end
// each file system holding any of them is synced once (syncfs), every
// written file is checked for a failed write, then the texts get their names
// and each of their folders is synced once. The old files are closed on a
// thread beside, while the batch goes on: freeing their blocks may wait for
// the disk.
//
// While a group lives it is the current one of its thread, and
// TDestinationFile::Keep hands the texts of new and replaced files to it. A
// stop before Commit leaves the destinations of the group as they were.
class TReplacementGroup {
  public:
    // A destination that could not be put in place, and why; it was left as
    // it was.
    struct Failure {
        ByteString name;
        EInOutError error;
    };

    TReplacementGroup();
    // Puts in place what is still waiting; a failure is told (TNotices).
    ~TReplacementGroup();
    TReplacementGroup(const TReplacementGroup&) = delete;
    TReplacementGroup& operator=(const TReplacementGroup&) = delete;

    // The group of this thread, if one lives and takes texts.
    static TReplacementGroup* Current();

    // Takes a finished text; its writeback starts now.
    void Add(TFinishedText text);
    // Whether the group should be put in place before the next text: it
    // holds as many texts, bytes or descriptors as it may.
    bool Full() const;
    // Puts every waiting text in place; those that fail are dropped and
    // returned, their destinations as they were.
    std::vector<Failure> Commit();

  private:
    std::vector<TFinishedText> FTexts;
    // The texts' folders, each opened once, by device and inode.
    std::map<std::pair<dev_t, ino_t>, std::shared_ptr<TFileHandle>> FFolders;
    std::size_t FBytes = 0;
    std::size_t FDescriptors = 0;
    std::size_t FMaxDescriptors = 0;
    TReplacementGroup* FOuter = nullptr;
    TBackgroundCloser FCloser;
};
