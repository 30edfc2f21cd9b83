/*
 * Reads a file's extended attributes through its descriptor into name and value pairs, then gives
 * them to another descriptor in two calls: every attribute but the access ACL, and the access ACL
 * by itself. Read must come first, since both giving methods work only from the list it stored,
 * and each Read starts that list afresh.
 */
#include "TExtendedAttributes.h"

#include <cerrno>
#include <string_view>
#include <sys/xattr.h>

namespace {

constexpr std::string_view AccessAcl = "system.posix_acl_access";

bool Unsupported(int error) {
    return error == ENOTSUP || error == ENOSYS;
}

// The whole of what a list or get call returns, asked again while it grows.
template <typename Call> int ReadAll(Call call, std::string& into) {
    // Asks for the size with an empty buffer, then fills a buffer of that size; if the list or
    // value grows between the two calls, the second fails with ERANGE and the loop asks again.
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return errno;
        // Most files have none: no second call for them.
        if (size == 0) {
            into.clear();
            return 0;
        }
        into.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(into.data(), into.size());
        if (got >= 0) {
            into.resize(static_cast<std::size_t>(got));
            return 0;
        }
        if (errno != ERANGE)
            return errno;
    }
}

} // namespace

int TExtendedAttributes::Read(int descriptor) {
    FAttributes.clear();
    std::string names;
    if (const int error = ReadAll(
            [&](char* list, std::size_t size) { return ::flistxattr(descriptor, list, size); },
            names))
        return Unsupported(error) ? 0 : error;
    // The list holds names ending in NUL, back to back, as in "user.a\0user.b\0": each c_str read
    // stops at the next NUL, and at then moves one past it.
    for (std::size_t at = 0; at < names.size();) {
        const std::string name = names.c_str() + at;
        at += name.size() + 1;
        std::string value;
        const int error = ReadAll(
            [&](char* data, std::size_t size) {
                return ::fgetxattr(descriptor, name.c_str(), data, size);
            },
            value);
        // An attribute removed between the listing and this read is skipped, not counted as a
        // failure.
        if (error == ENODATA)
            continue;
        if (error != 0)
            return error;
        FAttributes.emplace_back(name, std::move(value));
    }
    return 0;
}

int TExtendedAttributes::GiveAllButAcl(int descriptor) const {
    for (const auto& [name, value] : FAttributes) {
        if (name != AccessAcl &&
            ::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) != 0)
            return errno;
    }
    return 0;
}

int TExtendedAttributes::GiveAcl(int descriptor) const {
    for (const auto& [name, value] : FAttributes) {
        if (name == AccessAcl)
            return ::fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) == 0
                       ? 0
                       : errno;
    }
    // One the folder's default ACL gave the new file is not the old file's.
    if (::fremovexattr(descriptor, AccessAcl.data()) != 0 && errno != ENODATA &&
        !Unsupported(errno))
        return errno;
    return 0;
}
