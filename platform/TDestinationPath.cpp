#include "TDestinationPath.h"

#include "EInOutError.h"
#include "FileLinks.h"
#include "IoErrorCodes.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <string>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows.
constexpr int MaxLinks = 40;

TFileHandle OpenPath(int folder, const char* name, int flags) {
    int descriptor;
    do {
        descriptor = ::openat(folder, name, O_PATH | O_CLOEXEC | flags);
    } while (descriptor < 0 && errno == EINTR);
    return TFileHandle(descriptor);
}

// The folder `name` when no symbolic link leads there: the kernel's lookup
// in one call, where it has openat2. Not open otherwise.
TFileHandle OpenWithoutLinks(const ByteString& name) {
#ifdef SYS_openat2
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return TFileHandle(
        static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, name.c_str(), &how, sizeof how)));
#else
    (void)name;
    return TFileHandle();
#endif
}

// The parts between the "/"s of `name`, in front of `parts`. A name that
// ends in "/" leaves an empty last part: the folder itself.
void Prepend(const ByteString& name, std::deque<ByteString>& parts) {
    std::deque<ByteString> front;
    std::size_t start = 0;
    while (start < name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        if (slash > start)
            front.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    if (name.size() > 1 && name.back() == '/')
        front.emplace_back();
    parts.insert(parts.begin(), front.begin(), front.end());
}

// A sticky folder that everyone may write, such as /tmp.
bool IsSharedSticky(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

bool OwnsOrOwnsFolder(const struct stat& status, const struct stat& folder) {
    return status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
}

// What the kernel's protected_symlinks, protected_regular and
// protected_fifos allow, set or not.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    return !IsSharedSticky(folder) || OwnsOrOwnsFolder(link, folder);
}

bool MayWrite(const struct stat& file, const struct stat& folder) {
    const bool guarded = S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode);
    return !IsSharedSticky(folder) || !guarded || OwnsOrOwnsFolder(file, folder);
}

bool IsOnProc(int folder) {
    struct statfs status {};
    return ::fstatfs(folder, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `folder` is the list of this process's or this thread's own
// descriptors, whatever name led there.
bool IsOwnDescriptorFolder(const struct stat& folder) {
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat status {};
        if (::stat(own, &status) == 0 && SameFile(status, folder))
            return true;
    }
    return false;
}

} // namespace

TDestinationPath::TDestinationPath(const ByteString& fileName) : FName(fileName) {
    const std::size_t slash = fileName.rfind('/');
    // Most names hold no link before their last part: one call finds their
    // folder.
    if (slash != ByteString::npos && slash > 0 && slash + 1 < fileName.size()) {
        TFileHandle folder = OpenWithoutLinks(fileName.substr(0, slash));
        if (folder.IsOpen()) {
            FindFrom(std::move(folder), fileName.substr(slash + 1));
            return;
        }
    }
    FindFrom(OpenPath(AT_FDCWD, fileName.starts_with('/') ? "/" : ".", O_DIRECTORY), fileName);
}

int TDestinationPath::Reopen(int flags, TFileHandle& file) const {
    int descriptor = -1;
    // A file by its name in the folder found, as long as that is still the
    // very file; anything else through /proc, which opens what was found.
    if (S_ISREG(FStatus.st_mode)) {
        do {
            descriptor = ::openat(FFolder->Descriptor(), FLeaf.c_str(),
                                  flags | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
        } while (descriptor < 0 && errno == EINTR);
        // What may not be opened is refused by its name too.
        if (descriptor < 0 && errno == EACCES)
            return errno;
        struct stat status {};
        if (descriptor >= 0 && (::fstat(descriptor, &status) != 0 || !SameFile(status, FStatus))) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    if (descriptor < 0) {
        const std::string path = "/proc/self/fd/" + std::to_string(FFile.Descriptor());
        do {
            descriptor = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
        } while (descriptor < 0 && errno == EINTR);
    }
    if (descriptor < 0)
        return errno;
    file = TFileHandle(descriptor);
    return 0;
}

void TDestinationPath::FindFrom(TFileHandle folder, ByteString rest) {
    if (!folder.IsOpen())
        FailOpen(errno, false);
    FFolder = std::make_shared<TFileHandle>(std::move(folder));
    if (::fstat(FFolder->Descriptor(), &FFolderStatus) != 0)
        FailWith(errno);
    Prepend(rest, FParts);
    int links = 0;
    while (!FParts.empty()) {
        const ByteString part = std::move(FParts.front());
        FParts.pop_front();
        const bool last = FParts.empty();
        if (part.empty() || part == ".") {
            if (last)
                FoundFolderItself();
            continue;
        }
        TFileHandle next = OpenPath(FFolder->Descriptor(), part.c_str(), O_NOFOLLOW);
        if (!next.IsOpen()) {
            if (errno == ENOENT && last) {
                FKind = Kind::Missing;
                FLeaf = part;
                return;
            }
            FailOpen(errno, last);
        }
        struct stat status {};
        if (::fstat(next.Descriptor(), &status) != 0)
            FailWith(errno);
        if (S_ISLNK(status.st_mode)) {
            if (++links > MaxLinks)
                FailWith(ELOOP);
            if (!MayFollow(status, FFolderStatus))
                Refuse();
            if (Follow(next, part, last))
                return;
            continue;
        }
        if (last) {
            if (!MayWrite(status, FFolderStatus))
                Refuse();
            FKind = Kind::Existing;
            FLeaf = part;
            FFile = std::move(next);
            FStatus = status;
            return;
        }
        if (!S_ISDIR(status.st_mode))
            FailOpen(ENOTDIR, false);
        *FFolder = std::move(next);
        FFolderStatus = status;
    }
    // The name of a folder, such as "/".
    FoundFolderItself();
}

bool TDestinationPath::Follow(const TFileHandle& link, const ByteString& part, bool last) {
    const int folder = FFolder->Descriptor();
    if (IsOnProc(folder)) {
        // The kernel's own links lead to what has no name to follow.
        if (last && IsOwnDescriptorFolder(FFolderStatus)) {
            if (const auto descriptor = DescriptorNamed("/dev/fd/" + part)) {
                FKind = Kind::OwnDescriptor;
                FDescriptor = *descriptor;
                return true;
            }
        }
        if (last) {
            int descriptor;
            do {
                descriptor = ::openat(folder, part.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            } while (descriptor < 0 && errno == EINTR);
            if (descriptor < 0 || ::fstat(descriptor, &FStatus) != 0)
                FailOpen(errno, true);
            FKind = Kind::Through;
            FFile = TFileHandle(descriptor);
            return true;
        }
        TFileHandle next = OpenPath(folder, part.c_str(), O_DIRECTORY);
        if (!next.IsOpen() || ::fstat(next.Descriptor(), &FFolderStatus) != 0)
            FailOpen(errno, false);
        *FFolder = std::move(next);
        return false;
    }
    ByteString target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(link.Descriptor(), "", target.data(), target.size());
    if (length < 0)
        FailOpen(errno, last);
    if (length == 0)
        FailOpen(ENOENT, last);
    target.resize(static_cast<std::size_t>(length));
    if (target.starts_with('/')) {
        TFileHandle root = OpenPath(AT_FDCWD, "/", O_DIRECTORY);
        if (!root.IsOpen() || ::fstat(root.Descriptor(), &FFolderStatus) != 0)
            FailOpen(errno, false);
        *FFolder = std::move(root);
    }
    Prepend(target, FParts);
    return false;
}

void TDestinationPath::FoundFolderItself() {
    FKind = Kind::Existing;
    FStatus = FFolderStatus;
    FFile = OpenPath(FFolder->Descriptor(), ".", O_DIRECTORY);
    if (!FFile.IsOpen())
        FailOpen(errno, true);
}

void TDestinationPath::Refuse() const {
    // As the kernel's protections are told, when they are on.
    throw EInOutError(IoErrorCodes::AccessDenied, FName, TMessage(MessageId::PermissionDenied));
}

void TDestinationPath::Fail(int code, int error) const {
    throw EInOutError(code, MessageId::OpeningForWriting, error, FName);
}

void TDestinationPath::FailWith(int error) const {
    Fail(IoErrorCodes::FromErrno(error), error);
}

void TDestinationPath::FailOpen(int error, bool last) const {
    // A missing or wrong folder on the way, as Windows tells it.
    if (!last && (error == ENOENT || error == ENOTDIR))
        Fail(IoErrorCodes::PathNotFound, error);
    FailWith(error);
}
