/*
 * Compares two byte strings with std::mismatch and, on a difference, reports the first differing
 * offset, both sizes and a hex window of each string around that offset.
 */
#include "SameBytes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A window starts up to Before bytes ahead of the difference and shows at most Window bytes: a
// difference at offset 20 shows bytes 12 to 35.
constexpr std::size_t Before = 8;
constexpr std::size_t Window = 24;

// The bytes of `bytes` from `from`, up to Window of them, in hex; "|" marks `at`.
std::string HexWindow(const ByteString& bytes, std::size_t from, std::size_t at) {
    std::string text;
    for (std::size_t i = from; i < bytes.size() && i < from + Window; ++i) {
        char item[4];
        std::snprintf(item, sizeof item, "%02X", static_cast<unsigned char>(bytes[i]));
        // The first item has no separator and the item at the difference is marked with "|"
        // instead of a space; a window wholly past the end of a shorter string reads "(end)".
        text += i == at ? "|" : i == from ? "" : " ";
        text += item;
    }
    return text.empty() ? "(end)" : text;
}

} // namespace

::testing::AssertionResult SameBytes(const ByteString& actual, const ByteString& expected) {
    const auto [a, e] =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    if (a == actual.end() && e == expected.end())
        return ::testing::AssertionSuccess();
    // When one string is a prefix of the other, the offset is the shorter one's size.
    const auto offset = static_cast<std::size_t>(a - actual.begin());
    const std::size_t from = offset > Before ? offset - Before : 0;
    return ::testing::AssertionFailure()
           << "the bytes differ first at offset " << offset << " (actual " << actual.size()
           << " bytes, expected " << expected.size() << ")\n  actual   from " << from << ": "
           << HexWindow(actual, from, offset) << "\n  expected from " << from << ": "
           << HexWindow(expected, from, offset);
}
