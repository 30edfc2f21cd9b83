#include "TStaleTemporaries.h"

#include "TFileHandle.h"
#include "TFileIdentity.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view Prefix = ".quendrel-";
constexpr std::string_view SavedPrefix = ".quendrel-saved-";
constexpr std::string_view Suffix = ".tmp";
// As many letters and digits as mkostemp puts in place of the X's.
constexpr std::size_t SavedLetters = 6;

// Whatever the locale says of other bytes.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetterOrDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool AllOf(std::string_view text, bool (*isKind)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isKind);
}

// <pid>-<n>
bool IsNumberPair(std::string_view text) {
    const std::size_t dash = text.find('-');
    return dash != std::string_view::npos && AllOf(text.substr(0, dash), IsDigit) &&
           AllOf(text.substr(dash + 1), IsDigit);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int LockNow(int descriptor) {
    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// Whether `name` in `folder` is our own regular file that nobody holds, and
// so ours to remove; locked for that by `file`.
bool IsStale(int folder, const char* name, const TFileHandle& file) {
    struct stat status {};
    if (!file.IsOpen() || ::fstat(file.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || LockNow(file.Descriptor()) != 0)
        return false;
    // The name may have been given to another file while we looked.
    struct stat named {};
    return ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(status, named);
}

bool RemoveIfStale(int folder, const char* name) {
    const TFileHandle file(
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return IsStale(folder, name, file) && ::unlinkat(folder, name, 0) == 0;
}

int RemoveIn(int folder) {
    // The listing gets a descriptor of its own: closedir closes it.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(listed < 0 ? nullptr : ::fdopendir(listed),
                                                      ::closedir);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (TStaleTemporaries::IsTemporaryName(entry->d_name) &&
            RemoveIfStale(folder, entry->d_name))
            ++removed;
    }
    return removed;
}

TFileHandle OpenFolder(const ByteString& folder) {
    return TFileHandle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

void TStaleTemporaries::RemoveOnce(const ByteString& folder) {
    static std::mutex guard;
    static std::set<TFileIdentity> done;
    // Looked up by name first: a batch asks once per file.
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0)
        return;
    const std::lock_guard lock(guard);
    if (done.contains(TFileIdentity(status.st_dev, status.st_ino)))
        return;
    const TFileHandle handle = OpenFolder(folder);
    if (!handle.IsOpen() || ::fstat(handle.Descriptor(), &status) != 0)
        return;
    if (done.insert(TFileIdentity(status.st_dev, status.st_ino)).second)
        RemoveIn(handle.Descriptor());
}

int TStaleTemporaries::Remove(const ByteString& folder) {
    const TFileHandle handle = OpenFolder(folder);
    return handle.IsOpen() ? RemoveIn(handle.Descriptor()) : 0;
}

bool TStaleTemporaries::Claim(int descriptor, const ByteString& name) {
    const int error = LockNow(descriptor);
    // Held by a removal, which takes it away. A file system without locks
    // has its files written unmarked, and never removed.
    if (error == EWOULDBLOCK)
        return false;
    struct stat status {};
    struct stat named {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink > 0 &&
           ::lstat(name.c_str(), &named) == 0 && SameFile(status, named);
}

void TStaleTemporaries::Claim(int descriptor) {
    // Nobody else can reach a file without a name: the lock is free.
    (void)LockNow(descriptor);
}

bool TStaleTemporaries::IsTemporaryName(std::string_view text) {
    if (text.starts_with(SavedPrefix)) {
        const std::string_view letters = text.substr(SavedPrefix.size());
        return letters.size() == SavedLetters && AllOf(letters, IsLetterOrDigit);
    }
    return text.starts_with(Prefix) && text.ends_with(Suffix) &&
           text.size() > Prefix.size() + Suffix.size() &&
           IsNumberPair(text.substr(Prefix.size(), text.size() - Prefix.size() - Suffix.size()));
}
