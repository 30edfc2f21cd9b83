/*
 * Low-level steps for writing new files. OpenUnnamed creates an unnamed O_TMPFILE file in a
 * folder, retrying when interrupted. NoUnnamedFiles tells which errors mean that the file system
 * offers no such files. TemporaryName makes names for temporary files. LinkAs gives a descriptor's
 * file a name in a folder, and SyncFile and SyncFolder push data and directory entries to disk.
 * All of these return 0 or an errno value rather than throwing.
 */
#include "NewFiles.h"

#include "TFileHandle.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int OpenUnnamed(int folder, int access, mode_t mode) {
    int descriptor;
    do {
        descriptor = ::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool NoUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

ByteString TemporaryName() {
    static std::atomic<unsigned> counter{0};
    // The process id together with a counter that increases atomically makes the names distinct
    // within the process and between processes.
    return ".quendrel-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

int LinkAs(int descriptor, int folder, const ByteString& name) {
    // Without the right to link any file by its descriptor, through /proc.
    if (::linkat(descriptor, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    // Only ENOENT and EPERM lead to the /proc path; any other error is returned at once.
    if (errno != ENOENT && errno != EPERM)
        return errno;
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc entry to the open file rather than link the
    // entry itself.
    if (::linkat(AT_FDCWD, path.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    return errno;
}

int SyncFile(int descriptor) {
    // Retries only on EINTR and returns any other errno value.
    while (::fsync(descriptor) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int SyncFolder(int folder) {
    // A descriptor opened as a path only cannot be synchronised.
    const TFileHandle handle(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // When the open fails, the errno value it left is returned.
    return handle.IsOpen() ? SyncFile(handle.Descriptor()) : errno;
}

ByteString FolderName(int folder, const ByteString& fallback) {
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    ByteString name(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), name.data(), name.size());
    // A failed read, or a link text that is not an absolute path, gives the fallback.
    if (length <= 0 || name[0] != '/')
        return fallback;
    name.resize(static_cast<std::size_t>(length));
    return name;
}
