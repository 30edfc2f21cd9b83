#pragma once

#include "ByteString.h"
#include "TFileHandle.h"

#include <memory>
#include <utility>

// A whole new text in a file of its own in its destination's folder, not yet
// under the destination's name: an unnamed file, or one with a temporary
// name that TSignalCleanup removes on a stop. Until Place the destination
// keeps its old text, or does not exist.
class TFinishedText {
  public:
    struct Parts {
        ByteString shownName;                // the destination, for messages
        std::shared_ptr<TFileHandle> folder; // the destination's folder
        ByteString leaf;                     // its name there
        TFileHandle file;                    // the new text
        ByteString temporaryName;            // empty while it has no name
        int watch = -1;                      // TSignalCleanup's slot of that name
        TFileHandle existing;                // the old file, held locked; none for a new one
    };

    explicit TFinishedText(Parts parts) : FParts(std::move(parts)) {}
    // Unless placed: removed, as Drop.
    ~TFinishedText();
    TFinishedText(TFinishedText&&) noexcept = default;
    TFinishedText& operator=(TFinishedText&&) = delete;
    TFinishedText(const TFinishedText&) = delete;
    TFinishedText& operator=(const TFinishedText&) = delete;

    int Descriptor() const { return FParts.file.Descriptor(); }
    const ByteString& ShownName() const { return FParts.shownName; }
    const std::shared_ptr<TFileHandle>& Folder() const { return FParts.folder; }
    bool Replaces() const { return FParts.existing.IsOpen(); }
    // The same folder, opened once for several texts.
    void ShareFolder(std::shared_ptr<TFileHandle> folder) { FParts.folder = std::move(folder); }

    // Starts writing the text to the disk, without waiting.
    void StartWriteback() const;
    // Gives it the destination's name, in place of an old file. Call once
    // the text is on the disk. Raises EInOutError naming the destination.
    void Place();
    // The old file it took the place of, still open; empty for a new file.
    TFileHandle TakeReplaced() { return std::move(FParts.existing); }
    // Removes it: the destination stays as it was.
    void Drop();

  private:
    void NameTemporary();
    [[noreturn]] void Fail(int error) const;

    Parts FParts;
    bool FPlaced = false;
};
