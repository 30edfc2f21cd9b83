// Conversion by phrase on any bytes, both directions, both vocabularies:
// phrases change only pairs and the euro sign, and the length only where
// the converter says; a line in parts of random sizes, a run of CR LF lines
// and a file give what the whole line gives, with the same count of
// characters that became two spaces.

#include "BIG2GB.h"
#include "ByteString.h"
#include "ConvertFile.h"
#include "FileBytes.h"
#include "GB2BIG.h"
#include "PairRule.h"
#include "TPhraseConverter.h"
#include "TextResize.h"
#include "Vocabulary.h"
#include "WholeLines.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Where the phrase result differs from the table's, the source holds a pair.
// A byte 0x81 to 0xFE, a digit, a byte 0x81 to 0xFE and a digit at `in`:
// one character for the GB side.
bool StartsFourBytes(std::string_view source, std::size_t in) {
    const auto lead = [&](std::size_t k) {
        const auto byte = static_cast<unsigned char>(source[in + k]);
        return byte >= 0x81 && byte != 0xFF;
    };
    const auto digit = [&](std::size_t k) {
        return source[in + k] >= '0' && source[in + k] <= '9';
    };
    return in + 3 < source.size() && lead(0) && digit(1) && lead(2) && digit(3);
}

void CheckOnlyPairsChange(std::string_view source, const ByteString& byTable,
                          const ByteString& byPhrase, const std::vector<TextResize>& resized,
                          bool fourBytes) {
    std::size_t in = 0;
    std::size_t out = 0;
    std::size_t put = 0;
    auto resize = resized.begin();
    while (in < source.size()) {
        if (resize != resized.end() && resize->at == in) {
            // Something of another length in the place of a pair or more, or
            // of CP936's single-byte euro sign.
            const auto lead = static_cast<unsigned char>(source[in]);
            if (resize->at + resize->taken > source.size() ||
                (lead < PairRule::FirstCharacterByte && !(lead == 0x80 && resize->taken == 1)))
                Fail("the length changed where no phrase or single can be");
            in += resize->taken;
            out += resize->taken;
            put += resize->given;
            ++resize;
            continue;
        }
        const auto lead = static_cast<unsigned char>(source[in]);
        const bool leads = in + 1 < source.size() &&
                           PairRule::LeadsPair(lead, static_cast<unsigned char>(source[in + 1]));
        // Every character of a phrase is a pair from FirstCharacterByte.
        const bool pair = leads && lead >= PairRule::FirstCharacterByte;
        const bool four = !leads && fourBytes && StartsFourBytes(source, in);
        const std::size_t taken = leads ? 2 : four ? 4 : 1;
        const std::size_t given = leads || four || PairRule::LoneGivesSpaces(lead) ? 2 : 1;
        if (!pair && byTable.compare(out, given, byPhrase, put, given) != 0)
            Fail("a phrase changed what is not a pair");
        in += taken;
        out += given;
        put += given;
    }
    if (resize != resized.end() || out != byTable.size() || put != byPhrase.size())
        Fail("the length changed otherwise than the converter says");
}

ByteString InParts(const TPhraseConverter& converter, std::string_view line,
                   FuzzedDataProvider& input, std::size_t& unmapped) {
    ByteString out;
    PhraseCarry carry;
    do {
        // Empty parts too, while the input lasts; then the rest at once.
        const std::size_t size = input.remaining_bytes() == 0
                                     ? line.size()
                                     : input.ConsumeIntegralInRange<std::size_t>(0, 40);
        const std::string_view part = line.substr(0, size);
        line.remove_prefix(part.size());
        const std::size_t start = out.size();
        out.resize(start + TPhraseConverter::Room(part.size()));
        char* end = converter.ConvertPart(part, out.data() + start, carry, unmapped);
        if (line.empty())
            end = converter.FinishLine(end, carry, unmapped);
        out.resize(static_cast<std::size_t>(end - out.data()));
    } while (!line.empty());
    return out;
}

std::string WorkFolder() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/quendrel-phrases-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        Fail("cannot create a work folder");
    return pattern;
}

// The folder goes when the fuzzer exits.
struct TRemovedAtExit {
    std::string path = WorkFolder();
    ~TRemovedAtExit() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TBIG2GB big5ToGb;
    static TGB2BIG gbToBig5;
    static const TRemovedAtExit folder;
    FuzzedDataProvider input(data, size);
    const auto direction =
        input.ConsumeBool() ? ConversionDirection::Big5ToGb : ConversionDirection::GbToBig5;
    const TPairTable& table = direction == ConversionDirection::Big5ToGb
                                  ? static_cast<const TPairTable&>(big5ToGb)
                                  : static_cast<const TPairTable&>(gbToBig5);
    const Vocabulary vocabulary = input.ConsumeBool() ? Vocabulary::Local : Vocabulary::Standard;
    const TPhraseConverter converter(big5ToGb, gbToBig5, direction, vocabulary);
    const std::size_t lineSize = input.ConsumeIntegralInRange<std::size_t>(0, 400);
    const ByteString line = input.ConsumeBytesAsString(lineSize);

    std::size_t unmappedByTable = 0;
    const ByteString byTable = table.Convert(line, unmappedByTable);
    std::size_t unmapped = 0;
    std::vector<TextResize> resized;
    const ByteString whole = converter.Convert(line, unmapped, resized);
    if (unmapped > unmappedByTable)
        Fail("phrases added characters without counterpart");
    CheckOnlyPairsChange(line, byTable, whole, resized, direction == ConversionDirection::GbToBig5);

    std::size_t inParts = 0;
    if (InParts(converter, line, input, inParts) != whole || inParts != unmapped)
        Fail("a line in parts differs from the whole line");

    // Two CR LF lines at once, with the least room the converter takes, and
    // with room for any growth.
    if (line.find_first_of("\r\n") == ByteString::npos) {
        const ByteString lines = line + "\r\n" + line + "\r\n";
        ByteString padded = lines + ByteString(TPairTable::Overread, '\0');
        for (const std::size_t roomSize :
             {lines.size() + TPairTable::ExtraRoom, 3 * lines.size() + TPairTable::ExtraRoom}) {
            ByteString room(roomSize, '\0');
            std::size_t inLines = 0;
            const PhraseLinesStep step =
                converter.ConvertLines(PaddedPart{std::string_view(padded).substr(0, lines.size())},
                                       room.data(), room.size(), LineEndStyle::AsRead, inLines);
            const std::size_t linesTaken = step.taken == 0 ? 0 : step.taken == lines.size() ? 2 : 1;
            const ByteString expected = linesTaken == 0   ? ""
                                        : linesTaken == 1 ? whole + "\r\n"
                                                          : whole + "\r\n" + whole + "\r\n";
            if (step.taken != linesTaken * (line.size() + 2) ||
                room.compare(0, step.written, expected) != 0 || inLines != linesTaken * unmapped)
                Fail("a run of lines differs from its lines one by one");
        }
    }

    // A file by phrase: each line as the whole-line conversion gives it.
    const ByteString text = input.ConsumeRemainingBytesAsString();
    const std::string source = folder.path + "/source.txt";
    const std::string dest = folder.path + "/dest.txt";
    WriteBytes(source, text);
    BufferSizes buffers;
    buffers.read = 1 + size % 97;
    buffers.write = 1 + size % 89;
    ConversionOptions options;
    options.direction = direction;
    options.byPhrase = true;
    options.localWords = vocabulary == Vocabulary::Local;
    // What any text gives; the check for text of the wrong kind has tests of its own.
    options.force = true;
    ConvertFile(
        source, dest, options, Converters{big5ToGb, gbToBig5},
        [](const ByteString&, const TMessage&) {}, buffers);
    ByteString expected;
    const SplitText split = SplitIntoLines(text);
    for (std::size_t i = 0; i < split.lines.size(); ++i)
        expected += converter.Convert(split.lines[i]) + split.lineEnds[i];
    if (ReadBytes(dest) != expected)
        Fail("a file by phrase differs from its lines converted whole");
    return 0;
}
