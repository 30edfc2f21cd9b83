// Convert in both directions, with the full and the strict tables, on any
// bytes: it must not crash, a byte that leads nothing passes unchanged or,
// from 0xA1 on, gives two spaces, every pair gives two bytes, and with the
// full GB table every GB18030 four-byte sequence two bytes.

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

bool IsFourByteLead(unsigned char byte) {
    return byte >= PairRule::FirstLeadByte && byte != 0xFF;
}

bool IsDigit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// A byte 0x81 to 0xFE, a digit, a byte 0x81 to 0xFE and a digit at `in`.
bool StartsFourBytes(const ByteString& source, std::size_t in) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(source[in + k]); };
    return in + 3 < source.size() && IsFourByteLead(at(0)) && IsDigit(at(1)) &&
           IsFourByteLead(at(2)) && IsDigit(at(3));
}

void CheckShape(const ByteString& source, const ByteString& converted, bool fourBytes) {
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < source.size()) {
        const auto byte = static_cast<unsigned char>(source[in]);
        const bool pair = in + 1 < source.size() &&
                          PairRule::LeadsPair(byte, static_cast<unsigned char>(source[in + 1]));
        if (!pair && fourBytes && StartsFourBytes(source, in)) {
            in += 4;
            out += 2;
            if (out > converted.size())
                Fail("the output is shorter than its characters", in);
            continue;
        }
        const ByteString expected =
            PairRule::LoneGivesSpaces(byte) ? "  " : ByteString(1, source[in]);
        if (!pair && converted.compare(out, expected.size(), expected) != 0)
            Fail("a byte that leads no pair did not give itself or two spaces", in);
        in += pair ? 2 : 1;
        out += pair ? 2 : expected.size();
        if (out > converted.size())
            Fail("the output is shorter than its characters", in);
    }
    if (out != converted.size())
        Fail("the output is longer than its pairs and single bytes", in);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TBIG2GB big5ToGb;
    static TGB2BIG gbToBig5;
    static TBIG2GB strictBig5ToGb(CodeTables::Strict);
    static TGB2BIG strictGbToBig5(CodeTables::Strict);
    const ByteString source(reinterpret_cast<const char*>(data), size);
    CheckShape(source, big5ToGb.Convert(source), false);
    CheckShape(source, gbToBig5.Convert(source), true);
    CheckShape(source, strictBig5ToGb.Convert(source), false);
    CheckShape(source, strictGbToBig5.Convert(source), false);
    return 0;
}
