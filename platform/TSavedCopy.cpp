#include "TSavedCopy.h"

#include "EInOutError.h"
#include "IoErrorCodes.h"
#include "NewFiles.h"
#include "TNotices.h"
#include "TSignalCleanup.h"
#include "TStaleTemporaries.h"
#include "TStopSignalsBlocked.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view Prefix = ".quendrel-saved-";
constexpr std::size_t KeyDigits = 16;

// FNV-1a: the same on every machine and in every run.
class TKey {
  public:
    template <typename Value> void Add(const Value& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i)
            Mix(bytes[i]);
    }
    void Add(std::string_view text) {
        for (const char c : text)
            Mix(static_cast<unsigned char>(c));
    }
    std::uint64_t Value() const { return FValue; }

  private:
    void Mix(unsigned char byte) { FValue = (FValue ^ byte) * 0x100000001B3ULL; }

    std::uint64_t FValue = 0xCBF29CE484222325ULL;
};

std::uint64_t KeyOf(const struct stat& file, const struct stat& folder, std::string_view leaf) {
    TKey key;
    key.Add(static_cast<std::uint64_t>(file.st_dev));
    key.Add(static_cast<std::uint64_t>(folder.st_dev));
    key.Add(static_cast<std::uint64_t>(folder.st_ino));
    key.Add(leaf);
    return key.Value();
}

ByteString Hex(std::uint64_t value) {
    ByteString digits(KeyDigits, '0');
    for (std::size_t i = KeyDigits; i-- > 0; value >>= 4)
        digits[i] = "0123456789abcdef"[value & 15];
    return digits;
}

ByteString CopyName(const struct stat& file, const struct stat& folder, std::string_view leaf) {
    return ByteString(Prefix) + std::to_string(file.st_ino) + "-" + Hex(KeyOf(file, folder, leaf));
}

// The inode and key a copy's name holds.
struct NameParts {
    ino_t inode = 0;
    std::uint64_t key = 0;
};

std::optional<NameParts> PartsOf(std::string_view name) {
    if (!name.starts_with(Prefix))
        return std::nullopt;
    name.remove_prefix(Prefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 20 ||
        name.size() != dash + 1 + KeyDigits)
        return std::nullopt;
    NameParts parts;
    for (const char digit : name.substr(0, dash)) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        parts.inode = parts.inode * 10 + static_cast<ino_t>(digit - '0');
    }
    for (const char digit : name.substr(dash + 1)) {
        const bool decimal = digit >= '0' && digit <= '9';
        if (!decimal && (digit < 'a' || digit > 'f'))
            return std::nullopt;
        parts.key =
            parts.key << 4 | static_cast<std::uint64_t>(decimal ? digit - '0' : digit - 'a' + 10);
    }
    return parts;
}

// Copies the first `length` bytes of `from` as the whole of `to`: 0 or an
// errno. In the kernel where it can, which shares the blocks where the file
// system does.
int CopyText(int from, int to, off_t length) {
    off_t in = 0;
    off_t out = 0;
    while (in < length) {
        const ssize_t copied =
            ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(length - in), 0);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied > 0)
            continue;
        if (copied == 0)
            return EIO;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
        return TSignalCleanup::PutBack(to, from, length);
    }
    return ::ftruncate(to, length) == 0 ? 0 : errno;
}

// The errors of a folder where no copy can go, or not yet: the temporary
// folder is tried.
bool CannotWriteThere(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
           error == EDQUOT || error == EEXIST;
}

ByteString TemporaryFolderName() {
    const char* variable = std::getenv("TMPDIR");
    return variable != nullptr && *variable != '\0' ? ByteString(variable) : ByteString("/tmp");
}

// The temporary folder, as a path only; not open when it cannot be.
std::shared_ptr<TFileHandle> TemporaryFolder(int& error) {
    auto folder = std::make_shared<TFileHandle>(
        ::open(TemporaryFolderName().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    error = folder->IsOpen() ? 0 : errno;
    return folder;
}

// Whether the copy open as `copy`, named `name` in `folder`, is one a
// stopped run of this user left: a regular file of ours that nobody holds,
// and held by us from now on.
bool IsLeft(const TFileHandle& copy, int folder, const ByteString& name) {
    struct stat status {};
    if (!copy.IsOpen() || ::fstat(copy.Descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || ::flock(copy.Descriptor(), LOCK_EX | LOCK_NB) != 0)
        return false;
    struct stat named {};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == status.st_dev && named.st_ino == status.st_ino;
}

// Whether the destination open as `dest` was there before the copy was
// made, rather than a later file that was given the number of a removed one.
bool OlderThan(int dest, int copy) {
    struct statx destTimes {};
    struct statx copyTimes {};
    if (::statx(dest, "", AT_EMPTY_PATH, STATX_BTIME, &destTimes) != 0 ||
        ::statx(copy, "", AT_EMPTY_PATH, STATX_BTIME, &copyTimes) != 0 ||
        (destTimes.stx_mask & copyTimes.stx_mask & STATX_BTIME) == 0)
        return true;
    const auto& d = destTimes.stx_btime;
    const auto& c = copyTimes.stx_btime;
    return d.tv_sec < c.tv_sec || (d.tv_sec == c.tv_sec && d.tv_nsec <= c.tv_nsec);
}

// Puts the copy open as `copy`, named `name` in `folder`, back into `dest`:
// 0 or an errno, the copy kept.
int PutBackInto(const TFileHandle& copy, int folder, const ByteString& name, int dest) {
    struct stat status {};
    if (::fstat(copy.Descriptor(), &status) != 0)
        return errno;
    if (const int error = CopyText(copy.Descriptor(), dest, status.st_size))
        return error;
    if (const int error = SyncFile(dest))
        return error;
    if (::unlinkat(folder, name.c_str(), 0) != 0)
        return errno;
    // Removed for good, so that no later run puts it back again.
    (void)SyncFolder(folder);
    return 0;
}

ByteString InFolder(int folder, const ByteString& name) {
    return FolderName(folder, ".") + "/" + name;
}

// The entries of a folder by inode number, for the inodes in `wanted`.
std::multimap<ino_t, ByteString> EntriesOf(int folder, const std::vector<ino_t>& wanted) {
    std::multimap<ino_t, ByteString> entries;
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(listed < 0 ? nullptr : ::fdopendir(listed),
                                                      ::closedir);
    if (!listing) {
        if (listed >= 0)
            ::close(listed);
        return entries;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        for (const ino_t inode : wanted) {
            if (entry->d_ino == inode)
                entries.emplace(inode, entry->d_name);
        }
    }
    return entries;
}

// The destination of the copy `parts` among `entries` of `folder`, open for
// writing and locked: not open when it is not there, or is in use.
TFileHandle DestinationOf(int folder, const NameParts& parts,
                          const std::multimap<ino_t, ByteString>& entries, ByteString& name) {
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0)
        return TFileHandle();
    const auto [first, last] = entries.equal_range(parts.inode);
    for (auto it = first; it != last; ++it) {
        struct stat status {};
        if (::fstatat(folder, it->second.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(status.st_mode) || status.st_ino != parts.inode ||
            KeyOf(status, folderStatus, it->second) != parts.key)
            continue;
        TFileHandle dest(
            ::openat(folder, it->second.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!dest.IsOpen() || ::fstat(dest.Descriptor(), &opened) != 0 ||
            opened.st_ino != status.st_ino || opened.st_dev != status.st_dev ||
            dest.Lock(LockKind::Exclusive) != 0)
            return TFileHandle();
        name = it->second;
        return dest;
    }
    return TFileHandle();
}

} // namespace

TSavedCopy::TSavedCopy(const TDestinationPath& path, int old, off_t length,
                       const ByteString& shownName)
    : FName(CopyName(path.Status(), path.FolderStatus(), path.Leaf())), FLength(length) {
    FFolder = path.Folder();
    const int beside = Make(old);
    if (beside == 0)
        return;
    if (!CannotWriteThere(beside))
        throw EInOutError::FromSystem(MessageId::Writing, beside, shownName);
    int error = 0;
    MessageId operation = MessageId::OpeningForWriting;
    FFolder = TemporaryFolder(error);
    if (error == 0) {
        // What an earlier run left there is looked at first.
        TStaleTemporaries::RemoveOnce(FFolder->Descriptor());
        operation = MessageId::Writing;
        error = Make(old);
    }
    if (error != 0) {
        const int code = IoErrorCodes::FromErrno(error);
        throw EInOutError(code, shownName,
                          TMessage(MessageId::InTemporaryFolder,
                                   {EInOutError(code).Message(), TemporaryFolderName()})
                              .Because(operation, EInOutError::SystemReason(error)));
    }
}

ByteString TSavedCopy::Shown() const {
    return InFolder(Folder(), FName);
}

int TSavedCopy::Make(int old) {
    const int folder = Folder();
    // Whole and on the disk before it has its name: an unnamed file, or a
    // temporary one, watched, where the file system has none.
    ByteString temporary;
    int watch = -1;
    FFile = TFileHandle(OpenUnnamed(folder, O_RDWR, 0600));
    if (!FFile.IsOpen()) {
        if (!NoUnnamedFiles(errno))
            return errno;
        const TStopSignalsBlocked blocked;
        temporary = TemporaryName();
        FFile = TFileHandle(
            ::openat(folder, temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!FFile.IsOpen())
            return errno;
        TStaleTemporaries::Claim(FFile.Descriptor(), folder, temporary);
        watch = TSignalCleanup::Watch(folder, temporary.c_str());
    }
    int error = CopyText(old, FFile.Descriptor(), FLength);
    if (error == 0)
        error = SyncFile(FFile.Descriptor());
    if (error == 0) {
        // Held while this run lives: no other run takes it for left behind.
        TStaleTemporaries::Claim(FFile.Descriptor());
        // Named and watched with no stop in between: until its destination
        // is written, a stop removes it.
        const TStopSignalsBlocked blocked;
        if (temporary.empty())
            error = LinkAs(FFile.Descriptor(), folder, FName);
        else if (::linkat(folder, temporary.c_str(), folder, FName.c_str(), 0) != 0)
            error = errno;
        if (error == 0)
            FWatch = TSignalCleanup::Watch(folder, FName.c_str());
    }
    // The name on the disk too, where the file system can say so.
    if (error == 0)
        (void)SyncFolder(folder);
    if (!temporary.empty()) {
        ::unlinkat(folder, temporary.c_str(), 0);
        TSignalCleanup::Forget(watch);
    }
    if (error != 0)
        FFile.Close();
    return error;
}

int TSavedCopy::PutBack(int dest) {
    if (const int error = CopyText(FFile.Descriptor(), dest, FLength))
        return error;
    if (const int error = SyncFile(dest))
        return error;
    Remove();
    return 0;
}

void TSavedCopy::Remove() {
    const bool removed = ::unlinkat(Folder(), FName.c_str(), 0) == 0;
    DestinationWatched();
    if (removed)
        (void)SyncFolder(Folder());
    FFile.Close();
}

void TSavedCopy::DestinationWatched() {
    TSignalCleanup::Forget(std::exchange(FWatch, -1));
}

void TSavedCopy::PutBackLeft(const TDestinationPath& path, int dest, const ByteString& shownName) {
    const ByteString name = CopyName(path.Status(), path.FolderStatus(), path.Leaf());
    // In the temporary folder by its name: most destinations have no copy,
    // and cost one look there.
    const ByteString elsewhere = TemporaryFolderName() + "/" + name;
    if (::faccessat(path.Folder()->Descriptor(), name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0)
        PutBackFrom(*path.Folder(), name, dest, shownName);
    if (::faccessat(AT_FDCWD, elsewhere.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        int error = 0;
        const auto folder = TemporaryFolder(error);
        if (error == 0)
            PutBackFrom(*folder, name, dest, shownName);
    }
}

void TSavedCopy::PutBackFrom(const TFileHandle& folder, const ByteString& name, int dest,
                             const ByteString& shownName) {
    const TFileHandle copy(::openat(folder.Descriptor(), name.c_str(),
                                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!IsLeft(copy, folder.Descriptor(), name) || !OlderThan(dest, copy.Descriptor()))
        return;
    if (const int error = PutBackInto(copy, folder.Descriptor(), name, dest))
        throw EInOutError(IoErrorCodes::FromErrno(error), shownName,
                          TMessage(MessageId::OldTextKeptIn, {InFolder(folder.Descriptor(), name)})
                              .Because(MessageId::Writing, EInOutError::SystemReason(error)));
    TNotices::Tell(shownName, TMessage(MessageId::OldTextPutBack));
}

void TSavedCopy::LookAt(int folder) {
    std::vector<ByteString> copies;
    {
        const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const std::unique_ptr<DIR, int (*)(DIR*)> listing(
            listed < 0 ? nullptr : ::fdopendir(listed), ::closedir);
        if (!listing) {
            if (listed >= 0)
                ::close(listed);
            return;
        }
        while (const dirent* entry = ::readdir(listing.get())) {
            if (IsCopyName(entry->d_name))
                copies.emplace_back(entry->d_name);
        }
    }
    std::vector<ino_t> inodes;
    for (const ByteString& name : copies)
        inodes.push_back(PartsOf(name)->inode);
    const std::multimap<ino_t, ByteString> entries =
        copies.empty() ? std::multimap<ino_t, ByteString>() : EntriesOf(folder, inodes);
    for (const ByteString& name : copies) {
        const TFileHandle copy(
            ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!IsLeft(copy, folder, name))
            continue;
        ByteString destName;
        const TFileHandle dest = DestinationOf(folder, *PartsOf(name), entries, destName);
        if (!dest.IsOpen() || !OlderThan(dest.Descriptor(), copy.Descriptor())) {
            TNotices::Tell(InFolder(folder, name), TMessage(MessageId::OldTextOfAnother));
            continue;
        }
        if (const int error = PutBackInto(copy, folder, name, dest.Descriptor())) {
            (void)error;
            TNotices::Tell(InFolder(folder, destName),
                           TMessage(MessageId::OldTextKeptIn, {InFolder(folder, name)}));
            continue;
        }
        TNotices::Tell(InFolder(folder, destName), TMessage(MessageId::OldTextPutBack));
    }
}

bool TSavedCopy::IsCopyName(std::string_view name) {
    return PartsOf(name).has_value();
}
