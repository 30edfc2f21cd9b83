/*
 * Helpers that read and write whole files as bytes in binary mode, test whether a name exists
 * without following links, and count this process's open descriptors by listing /proc/self/fd.
 */
#include "FileBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>

ByteString ReadBytes(const ByteString& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + fileName);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const ByteString& fileName, const ByteString& bytes) {
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Checked only after close, so a failure to flush the last bytes also raises.
    if (!file)
        throw std::runtime_error("cannot write " + fileName);
}

bool Exists(const ByteString& fileName) {
    struct stat status {};
    // lstat, not stat, so a link whose target is gone still counts as existing.
    return ::lstat(fileName.c_str(), &status) == 0;
}

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
