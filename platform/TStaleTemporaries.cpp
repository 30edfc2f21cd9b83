#include "TStaleTemporaries.h"

#include "TFileHandle.h"
#include "TFileIdentity.h"
#include "TSavedCopy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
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
    bool copies = false;
    while (const dirent* entry = ::readdir(listing.get())) {
        copies = copies || TSavedCopy::IsCopyName(entry->d_name);
        if (TStaleTemporaries::IsTemporaryName(entry->d_name) &&
            RemoveIfStale(folder, entry->d_name))
            ++removed;
    }
    // Copies of old texts are never removed as stale: put back or named.
    if (copies)
        TSavedCopy::LookAt(folder);
    return removed;
}

TFileHandle OpenFolder(const ByteString& folder) {
    return TFileHandle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

} // namespace

namespace {

// Whether the folder with `status` is looked at for the first time in this
// process.
// Whether the folder open as `folder` is looked at for the first time in
// this process. A folder made anew may get a removed one's number: its
// birth time tells them apart, where the file system keeps one.
bool FirstLook(int folder) {
    static std::mutex guard;
    static std::set<std::tuple<dev_t, ino_t, std::int64_t, std::uint32_t>> done;
    struct statx status {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &status) != 0)
        return false;
    if ((status.stx_mask & STATX_BTIME) == 0)
        status.stx_btime = {};
    const std::lock_guard lock(guard);
    return done
        .emplace(makedev(status.stx_dev_major, status.stx_dev_minor), status.stx_ino,
                 status.stx_btime.tv_sec, status.stx_btime.tv_nsec)
        .second;
}

} // namespace

void TStaleTemporaries::RemoveOnce(const ByteString& folder) {
    const TFileHandle handle = OpenFolder(folder);
    if (handle.IsOpen() && FirstLook(handle.Descriptor()))
        RemoveIn(handle.Descriptor());
}

void TStaleTemporaries::RemoveOnce(int folder) {
    if (!FirstLook(folder))
        return;
    const TFileHandle handle(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.IsOpen())
        RemoveIn(handle.Descriptor());
}

int TStaleTemporaries::Remove(const ByteString& folder) {
    const TFileHandle handle = OpenFolder(folder);
    return handle.IsOpen() ? RemoveIn(handle.Descriptor()) : 0;
}

bool TStaleTemporaries::Claim(int descriptor, const ByteString& name) {
    return Claim(descriptor, AT_FDCWD, name);
}

bool TStaleTemporaries::Claim(int descriptor, int folder, const ByteString& name) {
    const int error = LockNow(descriptor);
    // Held by a removal, which takes it away. A file system without locks
    // has its files written unmarked, and never removed.
    if (error == EWOULDBLOCK)
        return false;
    struct stat status {};
    struct stat named {};
    return ::fstat(descriptor, &status) == 0 && status.st_nlink > 0 &&
           ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(status, named);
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
