#pragma once

#include "ByteString.h"

#include <iconv.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t Utf8Length(unsigned char lead);

// One code page, to and from the characters the window shows (UTF-8),
// through the C library's iconv.
class TCodePage {
  public:
    struct Encoded {
        ByteString bytes;
        std::size_t replaced = 0;  // characters the code page cannot hold
        std::string firstReplaced; // the first of them, in UTF-8
    };

    // `name` as iconv knows it ("CP936", "CP950", "UTF-8").
    explicit TCodePage(const std::string& name);

    const std::string& Name() const { return FName; }

    // A character that the code page cannot hold becomes "?".
    Encoded Encode(std::string_view utf8);

    // A byte that does not decode becomes U+FFFD.
    std::string Decode(std::string_view bytes);

    // The whole of `utf8` in the code page, or of `bytes` in UTF-8; false
    // when any of it does not convert.
    bool TryEncode(std::string_view utf8, ByteString& bytes);
    bool TryDecode(std::string_view bytes, std::string& utf8);

  private:
    struct IconvClose {
        void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
    };
    using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvClose>;

    std::string FName;
    IconvHandle FEncoder;
    IconvHandle FDecoder;
};
