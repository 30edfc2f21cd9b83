/*
 * Builds the destination names of a batch conversion and checks or creates its destination folder
 * through the POSIX stat and mkdir calls.
 */
#include "BatchNames.h"

#include "FileNames.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Read unsigned, so bytes 0x80 and above, such as the lead bytes of GBK or Big5 text, are kept and
// never trimmed.
bool IsBlankOrControl(char byte) {
    return static_cast<unsigned char>(byte) <= ' ';
}

bool FolderExists(const ByteString& folder) {
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

ByteString BatchSuffix(const ByteString& typed, ConversionDirection direction) {
    auto begin = typed.begin();
    auto end = typed.end();
    while (begin != end && IsBlankOrControl(*begin))
        ++begin;
    while (end != begin && IsBlankOrControl(*(end - 1)))
        --end;
    if (begin != end)
        return {begin, end};
    // Only blanks and control characters typed fall back to the default suffix.
    return direction == ConversionDirection::GbToBig5 ? "_gb" : "_big5";
}

ByteString SameFolderDestination(const ByteString& source, const ByteString& suffix) {
    const ByteString name = ExtractFileName(source);
    const ByteString extension = ExtractFileExt(name);
    // The base is the name without its extension; an empty extension leaves the whole name.
    const ByteString base = name.substr(0, name.size() - extension.size());
    return ExtractFilePath(source) + base + suffix + extension;
}

ByteString DestinationFolder(const ByteString& fieldText) {
    return fieldText + '/';
}

ByteString OtherFolderDestination(const ByteString& folder, const ByteString& source) {
    return folder + ExtractFileName(source);
}

bool SameFolder(const ByteString& first, const ByteString& second) {
    return first == second;
}

bool FolderExistsOrCanBeMade(const ByteString& folder) {
    if (FolderExists(folder))
        return true;
    // The folder part of the name without its own trailing "/".
    ByteString above = ExtractFilePath(folder.substr(0, folder.find_last_not_of('/') + 1));
    // When the trimmed name has no folder part, the folder that must exist is the current one.
    return FolderExists(above.empty() ? ByteString(".") : above);
}

bool EnsureFolder(const ByteString& folder) {
    // mkdir makes only the last level, and the process umask narrows the 0777 permissions.
    if (FolderExists(folder) || ::mkdir(folder.c_str(), 0777) == 0)
        return true;
    // Another run may have made it meanwhile.
    return errno == EEXIST && FolderExists(folder);
}
