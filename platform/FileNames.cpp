/*
 * Splits file names at the last "/" and turns names into something a message can show.
 */
#include "FileNames.h"

namespace {

// Length of the folder part.
ByteString::size_type FolderLength(const ByteString& fileName) {
    const auto slash = fileName.rfind('/');
    // With no slash the folder part is empty: "a/b.txt" gives 2, and "b.txt" gives 0.
    return slash == ByteString::npos ? 0 : slash + 1;
}

} // namespace

ByteString ExtractFilePath(const ByteString& fileName) {
    return fileName.substr(0, FolderLength(fileName));
}

ByteString ExtractFileName(const ByteString& fileName) {
    return fileName.substr(FolderLength(fileName));
}

ByteString ShownName(const ByteString& fileName) {
    constexpr char Digits[] = "0123456789abcdef";
    ByteString shown;
    shown.reserve(fileName.size());
    for (const char byte : fileName) {
        const auto code = static_cast<unsigned char>(byte);
        // Bytes 0x80 and up are kept, so multibyte characters pass through; 0x1B, for instance,
        // becomes "\x1b".
        if (code >= 0x20 && code != 0x7F)
            shown += byte;
        else if (byte == '\n')
            shown += "\\n";
        else if (byte == '\r')
            shown += "\\r";
        else if (byte == '\t')
            shown += "\\t";
        else
            shown += {'\\', 'x', Digits[code >> 4], Digits[code & 0xF]};
    }
    return shown;
}

ByteString ExtractFileExt(const ByteString& fileName) {
    const auto start = FolderLength(fileName);
    const auto dot = fileName.rfind('.');
    // A dot inside the folder part is not an extension: "a.d/file" gives nothing, and "x/.profile"
    // gives ".profile".
    if (dot == ByteString::npos || dot < start)
        return {};
    return fileName.substr(dot);
}
