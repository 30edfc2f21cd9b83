#include "TFinishedText.h"

#include "EInOutError.h"
#include "IoErrorCodes.h"
#include "NewFiles.h"
#include "TSignalCleanup.h"
#include "TStaleTemporaries.h"
#include "TStopSignalsBlocked.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TFinishedText::~TFinishedText() {
    if (!FPlaced && FParts.file.IsOpen())
        Drop();
}

void TFinishedText::StartWriteback() const {
    // Where the file system cannot, the wait before the names does it all.
    (void)::sync_file_range(Descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TFinishedText::Place() {
    const int folder = FParts.folder->Descriptor();
    if (!Replaces() && FParts.temporaryName.empty()) {
        // Named at once, unless a file of that name has come meanwhile.
        const int error = LinkAs(Descriptor(), folder, FParts.leaf);
        if (error != 0 && error != EEXIST)
            Fail(error);
        if (error == 0) {
            FPlaced = true;
            FParts.file.Close();
            return;
        }
    }
    if (FParts.temporaryName.empty())
        NameTemporary();
    if (::renameat(folder, FParts.temporaryName.c_str(), folder, FParts.leaf.c_str()) != 0)
        Fail(errno);
    TSignalCleanup::Forget(FParts.watch);
    FParts.temporaryName.clear();
    FPlaced = true;
    FParts.file.Close();
}

void TFinishedText::Drop() {
    // Removed while still held, so that no other run's removal meets it.
    if (!FParts.temporaryName.empty()) {
        ::unlinkat(FParts.folder->Descriptor(), FParts.temporaryName.c_str(), 0);
        TSignalCleanup::Forget(FParts.watch);
        FParts.temporaryName.clear();
    }
    FParts.file.Close();
    FParts.existing.Close();
}

void TFinishedText::NameTemporary() {
    // Held before it has a name, so that no other run takes it for stale.
    TStaleTemporaries::Claim(Descriptor());
    // Named and watched with no stop in between.
    const TStopSignalsBlocked blocked;
    for (;;) {
        const ByteString name = TemporaryName();
        const int error = LinkAs(Descriptor(), FParts.folder->Descriptor(), name);
        if (error == 0) {
            FParts.temporaryName = name;
            FParts.watch = TSignalCleanup::Watch(FParts.folder->Descriptor(), name.c_str());
            return;
        }
        if (error != EEXIST)
            Fail(error);
    }
}

void TFinishedText::Fail(int error) const {
    throw EInOutError::FromSystem(MessageId::FinishingFile, error, FParts.shownName);
}
