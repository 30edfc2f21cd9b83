#include "TDestinationFile.h"

#include "EInOutError.h"
#include "FileLinks.h"
#include "FileNames.h"
#include "IoErrorCodes.h"
#include "TSignalCleanup.h"
#include "TStaleTemporaries.h"
#include "TStopSignalsBlocked.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ByteString FolderOf(const ByteString& fileName) {
    const ByteString folder = ExtractFilePath(fileName);
    return folder.empty() ? ByteString(".") : folder;
}

ByteString TemporaryName(const ByteString& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + ".quendrel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           ".tmp";
}

// Whether open refused O_TMPFILE because the file system has no unnamed
// files (older kernels say so in other words).
bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

int OpenUnnamed(const ByteString& folder, int access, mode_t mode) {
    int descriptor;
    do {
        descriptor = ::open(folder.c_str(), O_TMPFILE | access | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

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

int Sync(int descriptor) {
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

// For the new name to be on the disk as well; a folder that cannot be
// synchronised is left as it is.
void SyncFolder(const ByteString& folder) {
    const TFileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen())
        (void)Sync(handle.Descriptor());
}

// A copy of the first `length` bytes of `from` in a file nobody else can
// open, which goes with its descriptor.
TFileHandle PrivateCopy(int from, off_t length, int& error) {
    const char* variable = std::getenv("TMPDIR");
    const ByteString folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
    TFileHandle copy(OpenUnnamed(folder, O_RDWR, 0600));
    if (!copy.IsOpen() && NoUnnamedFiles(errno)) {
        // Only a stop between the two calls below leaves this name. It goes
        // at once, unheld: a removal that takes it for stale does as we do.
        TStaleTemporaries::RemoveOnce(folder);
        ByteString name = folder + "/.quendrel-saved-XXXXXX";
        const TStopSignalsBlocked blocked;
        copy = TFileHandle(::mkostemp(name.data(), O_CLOEXEC));
        if (copy.IsOpen())
            ::unlink(name.c_str());
    }
    error = copy.IsOpen() ? TSignalCleanup::PutBack(copy.Descriptor(), from, length) : errno;
    return copy;
}

} // namespace

TDestinationFile::TDestinationFile(const ByteString& fileName,
                                   const std::optional<TFileIdentity>& source)
    : FName(fileName) {
    // The old runtime took an empty name for standard output.
    if (fileName.empty())
        Fail(IoErrorCodes::PathNotFound);
    if (const int error = FollowLinks(fileName, FTarget))
        FailOpening(error, fileName);
    if (const auto descriptor = DescriptorNamed(FTarget)) {
        OpenDescriptor(*descriptor, source);
        return;
    }
    struct stat status {};
    if (::stat(FTarget.c_str(), &status) != 0) {
        if (errno != ENOENT)
            FailOpening(errno, FTarget);
        FWay = Way::NewFile;
        if (const int error = CreateTemporary(0666))
            FailOpening(error, FTarget);
        return;
    }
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
        (void)TSignalCleanup::PutBack(FFile.Descriptor(), FSaved.Descriptor(), FSavedLength);
        TSignalCleanup::ForgetInPlace();
        return;
    }
    DropTemporary();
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
        KeepNew();
        break;
    case Way::Replace:
        KeepReplacement();
        break;
    case Way::InPlace:
        KeepInPlace();
        break;
    }
    FKept = true;
    FFile.Close();
    FExisting.Close();
    FSaved.Close();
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

void TDestinationFile::OpenDirectly() {
    int descriptor;
    do {
        descriptor = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        FailOpening(errno, FTarget);
    FFile = TFileHandle(descriptor);
}

void TDestinationFile::OpenExisting(const struct stat& status) {
    // Opened for writing to be locked, as the file it replaces: one that may
    // not be written, or that another process has open, is refused.
    try {
        FExisting = TFileHandle::OpenLocked(FTarget, O_WRONLY, LockKind::Exclusive);
    } catch (const EInOutError& e) {
        throw e.Named(FName);
    }
    FMode = status.st_mode & 07777;
    if (status.st_nlink == 1 && PrepareReplacement(status)) {
        FWay = Way::Replace;
        return;
    }
    PrepareInPlace(status);
}

bool TDestinationFile::PrepareReplacement(const struct stat& status) {
    if (FAttributes.Read(FExisting.Descriptor()) != 0)
        return false;
    if (const int error = CreateTemporary(0600)) {
        // A folder we may not write: the file itself may still be written.
        if (error == EACCES || error == EPERM)
            return false;
        FailOpening(error, FTarget);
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

void TDestinationFile::PrepareInPlace(const struct stat& status) {
    FWay = Way::InPlace;
    const TFileHandle old(::open(FTarget.c_str(), O_RDONLY | O_CLOEXEC));
    if (!old.IsOpen())
        FailOpening(errno, FTarget);
    int error = 0;
    FSaved = PrivateCopy(old.Descriptor(), status.st_size, error);
    if (error != 0)
        FailWith(error);
    FSavedLength = status.st_size;
    FFile = std::move(FExisting);
    TSignalCleanup::WatchInPlace(FFile.Descriptor(), FSaved.Descriptor(), FSavedLength);
    if (::ftruncate(FFile.Descriptor(), 0) != 0)
        FailWith(errno);
}

int TDestinationFile::CreateTemporary(mode_t mode) {
    const ByteString folder = FolderOf(FTarget);
    const int unnamed = OpenUnnamed(folder, O_WRONLY, mode);
    if (unnamed >= 0) {
        FFile = TFileHandle(unnamed);
        return 0;
    }
    if (!NoUnnamedFiles(errno))
        return errno;
    TStaleTemporaries::RemoveOnce(folder);
    // Made and watched with no stop in between.
    const TStopSignalsBlocked blocked;
    for (;;) {
        const ByteString name = TemporaryName(ExtractFilePath(FTarget));
        TFileHandle file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!file.IsOpen() && errno != EEXIST && errno != EINTR)
            return errno;
        if (file.IsOpen() && TStaleTemporaries::Claim(file.Descriptor(), name)) {
            FFile = std::move(file);
            FTemporaryName = name;
            TSignalCleanup::Watch(name);
            return 0;
        }
    }
}

void TDestinationFile::DropTemporary() {
    // Removed while still held, so that no other run's removal meets it.
    if (!FTemporaryName.empty()) {
        ::unlink(FTemporaryName.c_str());
        TSignalCleanup::Forget();
        FTemporaryName.clear();
    }
    FFile.Close();
}

void TDestinationFile::KeepNew() {
    if (FTemporaryName.empty()) {
        // Named at once, unless a file of that name has come meanwhile.
        const int error = LinkAs(FTarget);
        if (error == 0)
            return;
        if (error != EEXIST)
            FailWith(error);
        NameTemporary();
    } else if (::fchmod(FFile.Descriptor(), 0666 & ~Umask()) != 0) {
        FailWith(errno);
    }
    if (::rename(FTemporaryName.c_str(), FTarget.c_str()) != 0)
        FailWith(errno);
    TSignalCleanup::Forget();
    FTemporaryName.clear();
}

void TDestinationFile::KeepReplacement() {
    const int descriptor = FFile.Descriptor();
    if (const int error = Sync(descriptor))
        FailWith(error);
    // The mode last, but for the ACL that widens it: a named file stays ours
    // alone until now.
    if (::fchmod(descriptor, FMode) != 0)
        FailWith(errno);
    if (const int error = FAttributes.GiveAcl(descriptor))
        FailWith(error);
    if (FTemporaryName.empty())
        NameTemporary();
    if (::rename(FTemporaryName.c_str(), FTarget.c_str()) != 0)
        FailWith(errno);
    TSignalCleanup::Forget();
    FTemporaryName.clear();
    SyncFolder(FolderOf(FTarget));
}

void TDestinationFile::KeepInPlace() {
    if (const int error = Sync(FFile.Descriptor()))
        FailWith(error);
    TSignalCleanup::ForgetInPlace();
}

int TDestinationFile::LinkAs(const ByteString& name) const {
    // Without the right to link any file by its descriptor, through /proc.
    if (::linkat(FFile.Descriptor(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT && errno != EPERM)
        return errno;
    const std::string path = "/proc/self/fd/" + std::to_string(FFile.Descriptor());
    if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

void TDestinationFile::NameTemporary() {
    // Held before it has a name, so that no other run takes it for stale.
    TStaleTemporaries::Claim(FFile.Descriptor());
    // Named and watched with no stop in between.
    const TStopSignalsBlocked blocked;
    for (;;) {
        const ByteString name = TemporaryName(ExtractFilePath(FTarget));
        const int error = LinkAs(name);
        if (error == 0) {
            FTemporaryName = name;
            TSignalCleanup::Watch(name);
            return;
        }
        if (error != EEXIST)
            FailWith(error);
    }
}

void TDestinationFile::Fail(int code, int error) const {
    if (error == 0)
        throw EInOutError(code, FName);
    throw EInOutError(code, FOperation, error, FName);
}

void TDestinationFile::FailWith(int error) const {
    Fail(IoErrorCodes::FromErrno(error), error);
}

void TDestinationFile::FailOpening(int error, const ByteString& name) const {
    Fail(IoErrorCodes::FromOpenErrno(error, name), error);
}
