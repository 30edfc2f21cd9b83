// The product's file loop (ConvertStream, on files in memory, with read and
// write buffers of random small sizes, so that lines, pairs and declarations
// are cut anywhere) against the whole-line model over the reference
// converter: the same bytes out, and a message only for an end-of-file mark
// with bytes after it.

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConvertFile.h"
#include "GB2BIG.h"
#include "TFileHandle.h"
#include "TTextReader.h"
#include "TTextWriter.h"
#include "WholeLines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A file in memory; `bytes` written into it, read from the start.
TFileHandle MemoryFile(const ByteString& bytes) {
    TFileHandle file(::memfd_create("quendrel-streaming", MFD_CLOEXEC));
    if (file.Descriptor() < 0)
        Fail("cannot create a file in memory");
    if (::pwrite(file.Descriptor(), bytes.data(), bytes.size(), 0) !=
        static_cast<ssize_t>(bytes.size()))
        Fail("cannot write the file in memory");
    return file;
}

ByteString Content(const TFileHandle& file) {
    ByteString bytes;
    char block[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(file.Descriptor(), block, sizeof block, offset);
        if (got < 0)
            Fail("cannot read the file in memory");
        if (got == 0)
            return bytes;
        bytes.append(block, static_cast<std::size_t>(got));
        offset += got;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TBIG2GB big5ToGb;
    static TGB2BIG gbToBig5;

    FuzzedDataProvider input(data, size);
    const auto direction =
        input.ConsumeBool() ? ConversionDirection::Big5ToGb : ConversionDirection::GbToBig5;
    const bool modifyCharset = input.ConsumeBool();
    const LineEndStyle lineEnds = input.ConsumeBool() ? LineEndStyle::CrLf : LineEndStyle::AsRead;
    const auto readSize = input.ConsumeIntegralInRange<std::size_t>(1, 40);
    const auto writeSize = input.ConsumeIntegralInRange<std::size_t>(1, 200);
    const ByteString text = input.ConsumeRemainingBytesAsString();

    TFileHandle dest = MemoryFile("");
    TTextReader reader(MemoryFile(text), readSize);
    TTextWriter writer(TFileHandle(::dup(dest.Descriptor())), writeSize);
    ConversionOptions options;
    options.direction = direction;
    options.charset = modifyCharset ? CharsetRewrite::Always : CharsetRewrite::Never;
    options.lineEnds = lineEnds;
    // What any text gives; the check for text of the wrong kind has tests of its own.
    options.force = true;
    std::vector<ByteString> shown;
    ConvertStream(
        reader, writer, "input", options, Converters{big5ToGb, gbToBig5},
        [&shown](const ByteString&, const TMessage& message) { shown.push_back(message.Text()); });

    if (Content(dest) != ConvertWholeFile(text, direction, modifyCharset, lineEnds))
        Fail("the file loop's output differs from the whole-line conversion");
    const bool markBeforeMoreBytes = SplitIntoLines(text).markBeforeMoreBytes.has_value();
    if (shown.size() != (markBeforeMoreBytes ? 1U : 0U))
        Fail("unexpected messages");
    return 0;
}
