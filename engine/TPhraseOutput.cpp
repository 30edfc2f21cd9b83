#include "TPhraseOutput.h"

#include <cstring>

namespace {

// Characters that are two spaces, pair by pair.
std::size_t SpacePairs(const unsigned char* text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        count += text[i] == ' ' && text[i + 1] == ' ';
    return count;
}

} // namespace

std::size_t TPhraseOutput::Replace(std::size_t at, std::size_t length, const unsigned char* target,
                                   std::size_t targetLength, std::size_t sourceAt) {
    CopyUpTo(at);
    if (!FFits || FResult + FWritten + targetLength > FConverted + at + length) {
        FFits = false;
        return 0;
    }
    const auto* const replaced = reinterpret_cast<const unsigned char*>(FConverted + at);
    // A two spaces a target of the same length keeps is still without
    // counterpart; one of another length holds none.
    const std::size_t spaces = SpacePairs(replaced, length);
    const std::size_t kept =
        spaces != 0 && targetLength == length ? SpacePairs(target, targetLength) : 0;
    std::memcpy(FResult + FWritten, target, targetLength);
    FWritten += targetLength;
    FCopied = at + length;
    if (FResized != nullptr && targetLength != length)
        FResized->push_back({sourceAt, length, targetLength});
    return spaces - kept;
}

void TPhraseOutput::CopyUpTo(std::size_t at) {
    if (!FFits || at <= FCopied)
        return;
    const std::size_t count = at - FCopied;
    // Nothing to move while no target has changed the length.
    if (FResult + FWritten != FConverted + FCopied)
        std::memmove(FResult + FWritten, FConverted + FCopied, count);
    FWritten += count;
    FCopied = at;
}
