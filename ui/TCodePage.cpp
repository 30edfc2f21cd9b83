/*
 * Converts between UTF-8 and one named code page through two iconv descriptors, one each way,
 * opened at construction and closed by their handles. Encode and Decode keep going past input that
 * iconv rejects, writing a replacement and counting what they skipped. TryEncode and TryDecode
 * give up at the first such input instead.
 */
#include "TCodePage.h"

#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

constexpr std::string_view Utf8Replacement = "\xEF\xBF\xBD"; // U+FFFD

iconv_t Open(const std::string& to, const std::string& from) {
    const iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    // iconv_open reports failure as (iconv_t)-1. The message names whichever side is not UTF-8.
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        throw Exception(TMessage(MessageId::CodePageNotAvailable, {to == "UTF-8" ? from : to}));
    return descriptor;
}

// What did not convert: how often, and the first piece of input.
struct Skipped {
    std::size_t count = 0;
    std::string first;
};

// Runs `input` through `descriptor`. Input that does not convert is skipped
// `skip(first byte)` bytes at a time, each time writing `replacement`.
template <typename Skip>
std::string Transcode(iconv_t descriptor, std::string_view input, std::string_view replacement,
                      Skip skip, Skipped& skipped) {
    std::string output;
    output.reserve(input.size() * 2);
    // Resetting the shift state first keeps one call's state from carrying into the next.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means the buffer is full, so the loop drains it and goes on. Any other error
        // leaves `in` at the byte that did not convert.
        if (result != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        // min keeps the skip inside the input: a lead byte 0xE4 asks for 3 bytes, but with only 2
        // left, just 2 are skipped.
        const std::size_t length = std::min(skip(static_cast<unsigned char>(*in)), inLeft);
        output += replacement;
        // Only the first skip keeps its bytes; later skips are only counted.
        if (skipped.count++ == 0)
            skipped.first.assign(in, length);
        in += length;
        inLeft -= length;
    }
    return output;
}

// Runs all of `input` through `descriptor` into `output`; false when any of
// it does not convert.
bool TranscodeWhole(iconv_t descriptor, std::string_view input, std::string& output) {
    output.clear();
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[64];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
            return false;
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // With null input, the call writes any closing shift sequence that a stateful encoding needs,
    // and it can fail too.
    if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return true;
}

} // namespace

TCodePage::TCodePage(const std::string& name)
    : FName(name), FEncoder(Open(name, "UTF-8")), FDecoder(Open("UTF-8", name)) {}

TCodePage::Encoded TCodePage::Encode(std::string_view utf8) {
    Skipped skipped;
    Encoded result;
    // Each skip covers a whole UTF-8 character, measured from its lead byte, so one character the
    // code page cannot hold costs one "?" however many bytes it has.
    result.bytes = Transcode(FEncoder.get(), utf8, "?", Utf8Length, skipped);
    result.replaced = skipped.count;
    result.firstReplaced = std::move(skipped.first);
    return result;
}

std::string TCodePage::Decode(std::string_view bytes) {
    Skipped undecoded;
    // Decoding skips one byte at a time, each becoming U+FFFD; the count is dropped.
    return Transcode(
        FDecoder.get(), bytes, Utf8Replacement, [](unsigned char) -> std::size_t { return 1; },
        undecoded);
}

bool TCodePage::TryEncode(std::string_view utf8, ByteString& bytes) {
    return TranscodeWhole(FEncoder.get(), utf8, bytes);
}

bool TCodePage::TryDecode(std::string_view bytes, std::string& utf8) {
    return TranscodeWhole(FDecoder.get(), bytes, utf8);
}

std::size_t Utf8Length(unsigned char lead) {
    // Lead bytes from 0xF0 count 4, from 0xE0 count 3, and from 0xC0 count 2. Anything else counts
    // 1, continuation bytes 0x80 to 0xBF included.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}
