#include "TDestinationFile.h"

#include "EInOutError.h"
#include "FileLinks.h"
#include "IoErrorCodes.h"
#include "NewFiles.h"
#include "TFinishedText.h"
#include "TNotices.h"
#include "TReplacementGroup.h"
#include "TSignalCleanup.h"
#include "TStaleTemporaries.h"
#include "TStopSignalsBlocked.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The process's umask, read without changing it.
mode_t Umask() {
    static const mode_t mask = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("Umask:"))
                return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
        const mode_t current = ::umask(022);
        ::umask(current);
        return current;
    }();
    return mask;
}

} // namespace

TDestinationFile::TDestinationFile(const ByteString& fileName,
                                   const std::optional<TFileIdentity>& source)
    : FName(fileName) {
    // The old runtime took an empty name for standard output.
    if (fileName.empty())
        Fail(IoErrorCodes::PathNotFound);
    if (const auto descriptor = DescriptorNamed(fileName)) {
        OpenDescriptor(*descriptor, source);
        return;
    }
    FPath.emplace(fileName);
    switch (FPath->What()) {
    case TDestinationPath::Kind::OwnDescriptor:
        OpenDescriptor(FPath->Descriptor(), source);
        return;
    case TDestinationPath::Kind::Through:
        OpenThrough(source);
        return;
    case TDestinationPath::Kind::Missing:
        // What a stopped run left in the folder goes first.
        TStaleTemporaries::RemoveOnce(Folder());
        FWay = Way::NewFile;
        if (const int error = CreateTemporary(0666))
            FailWith(error);
        return;
    case TDestinationPath::Kind::Existing:
        break;
    }
    const struct stat& status = FPath->Status();
    // Windows refuses to open a folder as a file.
    if (S_ISDIR(status.st_mode))
        Fail(IoErrorCodes::AccessDenied, EISDIR);
    if (source && TFileIdentity(status.st_dev, status.st_ino) == *source)
        throw EInOutError::SameFile(FName);
    if (S_ISREG(status.st_mode))
        OpenExisting(status);
    else
        OpenDirectly();
}

TDestinationFile::~TDestinationFile() {
    if (FKept)
        return;
    if (FWay == Way::InPlace) {
        PutOldTextBack();
        return;
    }
    DropTemporary();
}

void TDestinationFile::PutOldTextBack() {
    // Watched until the old text is back: a stop meanwhile puts it back
    // again from the copy.
    const int error = FSaved->PutBack(FFile.Descriptor());
    TSignalCleanup::ForgetInPlace();
    if (error != 0)
        TNotices::Tell(FName, TMessage(MessageId::OldTextKeptIn, {FSaved->Shown()}));
}

TFileHandle TDestinationFile::TakeFile() const {
    const int copy = ::fcntl(FFile.Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        FailWith(errno);
    return TFileHandle(copy);
}

void TDestinationFile::Keep() {
    FOperation = MessageId::FinishingFile;
    switch (FWay) {
    case Way::Direct:
        return;
    case Way::NewFile:
    case Way::Replace:
        KeepNewText();
        break;
    case Way::InPlace:
        KeepInPlace();
        break;
    }
    FKept = true;
    FFile.Close();
    FExisting.Close();
    FSaved.reset();
}

void TDestinationFile::OpenDescriptor(int descriptor, const std::optional<TFileIdentity>& source) {
    // As the shell's redirection writes it: its own offset, appending
    // when it appends.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        Fail(IoErrorCodes::FileNotFound, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        FailWith(errno);
    if (S_ISDIR(status.st_mode) || (flags & O_ACCMODE) == O_RDONLY)
        Fail(IoErrorCodes::AccessDenied, S_ISDIR(status.st_mode) ? EISDIR : EBADF);
    if (source && TFileIdentity::Of(descriptor) == source)
        throw EInOutError::SameFile(FName);
    const int copy = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        FailWith(errno);
    FFile = TFileHandle(copy);
}

void TDestinationFile::OpenThrough(const std::optional<TFileIdentity>& source) {
    FFile = FPath->TakeThrough();
    if (source && TFileIdentity::Of(FFile.Descriptor()) == source)
        throw EInOutError::SameFile(FName);
    // What the shell's ">" does: a file is written from its start.
    if (S_ISREG(FPath->Status().st_mode) && ::ftruncate(FFile.Descriptor(), 0) != 0)
        FailWith(errno);
}

void TDestinationFile::OpenDirectly() {
    if (const int error = FPath->Reopen(O_WRONLY, FFile))
        FailWith(error);
}

void TDestinationFile::OpenExisting(const struct stat& status) {
    // What a stopped run left in the folder goes first, the old text of a
    // file it wrote in place put back.
    TStaleTemporaries::RemoveOnce(Folder());
    // Opened for writing to be locked, as the file it replaces: one that may
    // not be written, or that another process has open, is refused.
    if (const int error = FPath->Reopen(O_WRONLY, FExisting))
        FailWith(error);
    if (const int error = FExisting.Lock(LockKind::Exclusive)) {
        const int code = IoErrorCodes::FromLockErrno(error);
        // Another program's lock is no failure of the system: the code says it.
        Fail(code, code == IoErrorCodes::SharingViolation ? 0 : error);
    }
    TSavedCopy::PutBackLeft(*FPath, FExisting.Descriptor(), FName);
    FMode = status.st_mode & 07777;
    if (status.st_nlink == 1 && PrepareReplacement(status)) {
        FWay = Way::Replace;
        return;
    }
    PrepareInPlace();
}

bool TDestinationFile::PrepareReplacement(const struct stat& status) {
    if (FAttributes.Read(FExisting.Descriptor()) != 0)
        return false;
    if (const int error = CreateTemporary(0600)) {
        // A folder we may not write: the file itself may still be written.
        if (error == EACCES || error == EPERM)
            return false;
        FailWith(error);
    }
    // Only the owner keeps the file as it was; another user's new file would
    // be ours.
    if (::fchown(FFile.Descriptor(), status.st_uid, status.st_gid) != 0 ||
        FAttributes.GiveAllButAcl(FFile.Descriptor()) != 0) {
        DropTemporary();
        return false;
    }
    return true;
}

void TDestinationFile::PrepareInPlace() {
    TFileHandle old;
    if (const int error = FPath->Reopen(O_RDONLY, old))
        FailWith(error);
    // As it is now, an old text put back included.
    struct stat status {};
    if (::fstat(old.Descriptor(), &status) != 0)
        FailWith(errno);
    FSaved.emplace(*FPath, old.Descriptor(), status.st_size, FName);
    FWay = Way::InPlace;
    FFile = std::move(FExisting);
    {
        // From a stop that removes the copy to one that puts it back.
        const TStopSignalsBlocked blocked;
        TSignalCleanup::WatchInPlace(FFile.Descriptor(), FSaved->Descriptor(), FSaved->Length(),
                                     FSaved->Folder(), FSaved->Name().c_str());
        FSaved->DestinationWatched();
    }
    if (::ftruncate(FFile.Descriptor(), 0) != 0) {
        const int error = errno;
        // Raised from the constructor, with no destructor to follow: the old
        // text goes back now, and the watch goes before its descriptor does.
        PutOldTextBack();
        FailWith(error);
    }
}

int TDestinationFile::CreateTemporary(mode_t mode) {
    const int unnamed = OpenUnnamed(Folder(), O_WRONLY, mode);
    if (unnamed >= 0) {
        FFile = TFileHandle(unnamed);
        return 0;
    }
    if (!NoUnnamedFiles(errno))
        return errno;
    // Made and watched with no stop in between.
    const TStopSignalsBlocked blocked;
    for (;;) {
        const ByteString name = TemporaryName();
        TFileHandle file(
            ::openat(Folder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file.IsOpen() && errno != EEXIST && errno != EINTR)
            return errno;
        if (file.IsOpen() && TStaleTemporaries::Claim(file.Descriptor(), Folder(), name)) {
            FFile = std::move(file);
            FTemporaryName = name;
            FWatch = TSignalCleanup::Watch(Folder(), name.c_str());
            return 0;
        }
    }
}

void TDestinationFile::DropTemporary() {
    // Removed while still held, so that no other run's removal meets it.
    if (!FTemporaryName.empty()) {
        ::unlinkat(Folder(), FTemporaryName.c_str(), 0);
        TSignalCleanup::Forget(FWatch);
        FTemporaryName.clear();
    }
    FFile.Close();
}

void TDestinationFile::KeepNewText() {
    const int descriptor = FFile.Descriptor();
    if (FWay == Way::Replace) {
        // The mode last, but for the ACL that widens it: a named file stays
        // ours alone until now.
        if (::fchmod(descriptor, FMode) != 0)
            FailWith(errno);
        if (const int error = FAttributes.GiveAcl(descriptor))
            FailWith(error);
    } else if (!FTemporaryName.empty() && ::fchmod(descriptor, 0666 & ~Umask()) != 0) {
        FailWith(errno);
    }
    TFinishedText text({FName, FPath->Folder(), FPath->Leaf(), std::move(FFile),
                        std::exchange(FTemporaryName, {}), FWatch, std::move(FExisting)});
    // A batch puts its texts in place a group at a time.
    if (TReplacementGroup* group = TReplacementGroup::Current()) {
        group->Add(std::move(text));
        return;
    }
    // Whole on the disk before it has the name, and the name after: a power
    // loss leaves the old text or the whole new one.
    if (const int error = SyncFile(text.Descriptor()))
        FailWith(error);
    text.Place();
    (void)SyncFolder(Folder());
}

void TDestinationFile::KeepInPlace() {
    if (const int error = SyncFile(FFile.Descriptor()))
        FailWith(error);
    // The new text is whole and on the disk: the old one may go, and no stop
    // may leave it behind to be put back over the new one.
    const TStopSignalsBlocked blocked;
    TSignalCleanup::ForgetInPlace();
    FSaved->Remove();
}

void TDestinationFile::Fail(int code, int error) const {
    if (error == 0)
        throw EInOutError(code, FName);
    throw EInOutError(code, FOperation, error, FName);
}

void TDestinationFile::FailWith(int error) const {
    Fail(IoErrorCodes::FromErrno(error), error);
}
