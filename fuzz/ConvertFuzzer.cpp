// Convert in both directions on any bytes: it must not crash, a byte that
// leads no pair passes unchanged or, from 0xA1 on, gives two spaces, and every
// pair gives two bytes.

#include "BIG2GB.h"
#include "ByteString.h"
#include "GB2BIG.h"
#include "PairRule.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, std::size_t offset) {
    std::fprintf(stderr, "%s at input offset %zu\n", what, offset);
    std::abort();
}

void CheckShape(const ByteString& source, const ByteString& converted) {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < source.size()) {
        const auto byte = static_cast<unsigned char>(source[in]);
        const bool pair = in + 1 < source.size() &&
                          PairRule::LeadsPair(byte, static_cast<unsigned char>(source[in + 1]));
        const ByteString expected =
            PairRule::LoneGivesSpaces(byte) ? "  " : ByteString(1, source[in]);
        if (!pair && converted.compare(out, expected.size(), expected) != 0)
            Fail("a byte that leads no pair did not give itself or two spaces", in);
        in += pair ? 2 : 1;
        out += pair ? 2 : expected.size();
        if (out > converted.size())
            Fail("the output is shorter than its pairs and single bytes", in);
    }
    if (out != converted.size())
        Fail("the output is longer than its pairs and single bytes", in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TBIG2GB big5ToGb;
    static TGB2BIG gbToBig5;
    const ByteString source(reinterpret_cast<const char*>(data), size);
    CheckShape(source, big5ToGb.Convert(source));
    CheckShape(source, gbToBig5.Convert(source));
    return 0;
}
