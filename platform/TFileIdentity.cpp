/*
 * Turns a stat result into a device and inode pair, so that two names or descriptors reaching the
 * same regular file, or the same folder, compare equal.
 */
#include "TFileIdentity.h"

#include <sys/stat.h>

namespace {

std::optional<TFileIdentity> RegularFile(const struct stat& status) {
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return TFileIdentity(status.st_dev, status.st_ino);
}

} // namespace

std::optional<TFileIdentity> TFileIdentity::Of(int descriptor) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? RegularFile(status) : std::nullopt;
}

std::optional<TFileIdentity> TFileIdentity::Of(const ByteString& fileName) {
    struct stat status {};
    // stat follows symbolic links, so a link gives the identity of what it leads to.
    return ::stat(fileName.c_str(), &status) == 0 ? RegularFile(status) : std::nullopt;
}

std::optional<TFileIdentity> TFileIdentity::OfFolder(const ByteString& folderName) {
    struct stat status {};
    if (::stat(folderName.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return TFileIdentity(status.st_dev, status.st_ino);
}
