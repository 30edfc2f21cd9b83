/*
 * Decides what a file name leads to before it is opened. A name is first matched against the forms
 * that stand for an already open descriptor. Otherwise FollowLinks reads symbolic links one by one
 * with lstat and readlink until it reaches a name that is not a link or does not exist. A relative
 * link is resolved against the folder of the link itself.
 */
#include "FileLinks.h"

#include "FileNames.h"

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows.
constexpr int MaxLinks = 40;

std::optional<int> Number(std::string_view digits) {
    // At most nine digits are accepted, so 999999999 is the largest value and number * 10 cannot
    // overflow an int.
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    int number = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    return number;
}

// The N of `folder`N, if the name is that.
std::optional<int> After(std::string_view name, std::string_view folder) {
    if (!name.starts_with(folder))
        return std::nullopt;
    return Number(name.substr(folder.size()));
}

} // namespace

std::optional<int> DescriptorNamed(const ByteString& fileName) {
    const std::string_view name = fileName;
    if (name == "/dev/stdin")
        return 0;
    if (name == "/dev/stdout")
        return 1;
    if (name == "/dev/stderr")
        return 2;
    // Built at each call from the current process id, because a name with any other process's id
    // is not ours.
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    for (const std::string_view folder :
         {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
          std::string_view("/proc/thread-self/fd/"), std::string_view(own)}) {
        if (const auto number = After(name, folder))
            return number;
    }
    return std::nullopt;
}

int FollowLinks(const ByteString& fileName, ByteString& target) {
    target = fileName;
    // There are up to MaxLinks + 1 passes, each following one link, before ELOOP.
    for (int links = 0; links <= MaxLinks; ++links) {
        if (DescriptorNamed(target))
            return 0;
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(status.st_mode))
            return 0;
        ByteString link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        // readlink adds no terminating null, so the returned length cuts the buffer to the link
        // text.
        link.resize(static_cast<std::size_t>(length));
        target = link.starts_with('/') ? link : ExtractFilePath(target) + link;
    }
    return ELOOP;
}
