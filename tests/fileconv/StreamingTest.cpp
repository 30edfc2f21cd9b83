#include "FileTestSupport.h"
#include "WholeLines.h"

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Text that is dense in what the streaming has to get right at a boundary:
// declarations and their beginnings in mixed case, lead bytes, GB18030
// four-byte codes and their beginnings, CR, LF, 0x1A; every fourth text is
// mostly line ends.
ByteString GeneratedText(std::mt19937& random, bool mostlyLineEnds) {
    static const std::string_view declarations[] = {"charset=big5", "charset=gb2312"};
    static const std::string_view letters = "cChHaArRsSeEtT=bBiIgG5 -";
    static const std::string_view breaks[] = {"\r", "\n", "\r\n"};
    auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    ByteString text;
    const std::size_t pieces = below(200);
    for (std::size_t i = 0; i < pieces; ++i) {
        const std::size_t kind = mostlyLineEnds && below(3) != 0 ? 80 + below(19) : below(100);
        if (kind < 20) {
            std::string_view declaration = declarations[below(2)];
            if (below(2) == 0)
                declaration = declaration.substr(0, 1 + below(declaration.size()));
            for (char byte : declaration)
                text += below(3) == 0 && byte >= 'a' ? static_cast<char>(byte - 32) : byte;
        } else if (kind < 50) {
            text += letters[below(letters.size())];
        } else if (kind < 72) {
            text += static_cast<char>(0x80 + below(0x80));
        } else if (kind < 80) {
            // A GB18030 four-byte code, or its first bytes alone.
            const ByteString four{
                static_cast<char>(0x81 + below(0x7E)), static_cast<char>('0' + below(10)),
                static_cast<char>(0x81 + below(0x7E)), static_cast<char>('0' + below(10))};
            text += four.substr(0, below(3) == 0 ? 1 + below(3) : 4);
        } else if (kind < 99) {
            text += breaks[below(3)];
        } else {
            text += '\x1A';
        }
    }
    return text;
}

} // namespace

using Streaming = FileConversionTest;

TEST_F(Streaming, TinyPartsGiveTheOutputOfWholeLines) {
    std::mt19937 random(20240611);
    const ByteString source = Path("source.txt");
    const ByteString dest = Path("dest.txt");
    for (int input = 0; input < 150; ++input) {
        const ByteString text = GeneratedText(random, input % 4 == 3);
        WriteBytes(source, text);
        for (const auto direction :
             {ConversionDirection::Big5ToGb, ConversionDirection::GbToBig5}) {
            const bool modify = input % 4 != 0;
            // Line ends as read, or every one as CR LF.
            const LineEndStyle lineEnds =
                input % 2 == 0 ? LineEndStyle::AsRead : LineEndStyle::CrLf;
            const ByteString expected = ConvertWholeFile(text, direction, modify, lineEnds);
            const std::size_t expectedMessages =
                SplitIntoLines(text).markBeforeMoreBytes.has_value();

            // Small write buffers take every line part by part; large ones let
            // runs of whole lines go at once, cut where the buffers end.
            std::vector<std::pair<std::size_t, std::size_t>> sizes;
            for (std::size_t readSize = 1; readSize <= 17; ++readSize) {
                sizes.emplace_back(readSize, 1 + (readSize * 5 + input) % 17);
                sizes.emplace_back(readSize, 65 + (readSize * 7 + input) % 90);
            }
            // Fills across the converter's blocks, into room for several.
            for (const std::size_t readSize : {63, 64, 65, 127, 129})
                sizes.emplace_back(readSize, 192 + (readSize * 3 + input) % 300);
            sizes.emplace_back(TTextReader::DefaultBufferSize, 65 + input % 90);
            sizes.emplace_back(TTextReader::DefaultBufferSize, TTextWriter::DefaultBufferSize);
            for (const auto& [readSize, writeSize] : sizes) {
                SCOPED_TRACE("input " + std::to_string(input) + ", read buffer " +
                             std::to_string(readSize) + ", write buffer " +
                             std::to_string(writeSize));
                FMessages.clear();
                // A new file each time: closing a truncated one waits for the disk.
                std::filesystem::remove(dest);
                Convert(source, dest, direction, modify, {readSize, writeSize}, lineEnds);
                ASSERT_TRUE(SameBytes(ReadBytes(dest), expected));
                ASSERT_EQ(FMessages.size(), expectedMessages);
            }
        }
    }
}

TEST_F(Streaming, ALongLineCutInsideItsDeclaration) {
    // A first line longer than the buffer, its declaration cut after `cut`
    // of its bytes by the buffer's end.
    const ByteString tail = "\n" + ByteString(100000, 'y') + "\n";
    for (std::size_t cut = 0; cut <= 14; ++cut) {
        SCOPED_TRACE(cut);
        const ByteString head(TTextReader::DefaultBufferSize - cut, 'x');
        WriteBytes(Path("long.htm"), head + "CHARSET=GB2312" + tail);
        Convert(Path("long.htm"), Path("out.htm"), ConversionDirection::GbToBig5, true);
        ASSERT_TRUE(
            SameBytes(ReadBytes(Path("out.htm")),
                      ConvertLine(ConversionDirection::GbToBig5, head + "charset=big5" + tail)));
    }
}
