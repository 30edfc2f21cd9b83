#include "TDestinationFile.h"

#include "EInOutError.h"
#include "FileNames.h"
#include "IoErrorCodes.h"
#include "TSignalCleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows.
constexpr int MaxLinks = 40;

// The name a chain of symbolic links ends at, which need not exist. 0 or an errno.
int FollowLinks(const ByteString& fileName, ByteString& target) {
    target = fileName;
    for (int links = 0; links <= MaxLinks; ++links) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        ByteString link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        link.resize(static_cast<std::size_t>(length));
        target = link.starts_with('/') ? link : ExtractFilePath(target) + link;
    }
    return ELOOP;
}

ByteString TemporaryName(const ByteString& folder) {
    static std::atomic<unsigned> counter{0};
    return folder + ".quendrel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           ".tmp";
}

} // namespace

TDestinationFile::TDestinationFile(const ByteString& fileName,
                                   const std::optional<TFileIdentity>& source)
    : FName(fileName) {
    // The old runtime took an empty name for standard output.
    if (fileName.empty())
        Fail(IoErrorCodes::PathNotFound);
    if (const int error = FollowLinks(fileName, FTarget))
        Fail(IoErrorCodes::FromOpenErrno(error, fileName));
    struct stat status {};
    if (::stat(FTarget.c_str(), &status) != 0) {
        if (errno != ENOENT)
            Fail(IoErrorCodes::FromOpenErrno(errno, FTarget));
        CreateTemporary();
        return;
    }
    FExisted = true;
    // Windows refuses to open a folder as a file.
    if (S_ISDIR(status.st_mode))
        Fail(IoErrorCodes::AccessDenied);
    if (source && TFileIdentity(status.st_dev, status.st_ino) == *source)
        Fail(IoErrorCodes::SharingViolation);
    if (!S_ISREG(status.st_mode)) {
        OpenDirectly();
        return;
    }
    LockExisting(status);
}

TDestinationFile::~TDestinationFile() {
    if (!IsTemporary() || FKept)
        return;
    FFile.Close();
    ::unlink(FTemporaryName.c_str());
    TSignalCleanup::Forget();
}

TFileHandle TDestinationFile::TakeFile() {
    return std::move(FFile);
}

void TDestinationFile::Keep() {
    if (!IsTemporary())
        return;
    if (::rename(FTemporaryName.c_str(), FTarget.c_str()) != 0)
        Fail(IoErrorCodes::FromErrno(errno));
    FKept = true;
    TSignalCleanup::Forget();
    FExisting.Close();
}

void TDestinationFile::OpenDirectly() {
    int descriptor;
    do {
        descriptor = ::open(FTarget.c_str(), O_WRONLY | O_CLOEXEC);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        Fail(IoErrorCodes::FromOpenErrno(errno, FTarget));
    FFile = TFileHandle(descriptor);
}

void TDestinationFile::LockExisting(const struct stat& status) {
    // Opened for writing only to be locked, as the file it replaces: one
    // that may not be written, or that another process has open, is refused.
    try {
        FExisting = TFileHandle::OpenLocked(FTarget, O_WRONLY, LockKind::Exclusive);
    } catch (const EInOutError& e) {
        Fail(e.ErrorCode());
    }
    CreateTemporary();
    // The replacement is the same file to its owner: same owner where we
    // may set it, same permissions.
    (void)!::fchown(FFile.Descriptor(), status.st_uid, status.st_gid);
    (void)!::fchmod(FFile.Descriptor(), status.st_mode & 07777);
}

void TDestinationFile::CreateTemporary() {
    const ByteString folder = ExtractFilePath(FTarget);
    for (;;) {
        const ByteString name = TemporaryName(folder);
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            FFile = TFileHandle(descriptor);
            FTemporaryName = name;
            TSignalCleanup::Watch(name);
            return;
        }
        if (errno != EEXIST && errno != EINTR)
            Fail(IoErrorCodes::FromOpenErrno(errno, FTarget));
    }
}

void TDestinationFile::Fail(int code) const {
    throw EInOutError(code, FName);
}
