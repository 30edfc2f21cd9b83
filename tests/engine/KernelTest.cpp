// Every kernel this machine runs against the portable one, the reference: on
// random text of sizes around the block size and around the ends of the
// buffers it arrives in, with CR, LF and CR LF, lone lead bytes and GB18030
// four-byte codes, each way of converting gives the same bytes, steps and
// counts, line ends as read and as CR LF. A failure names the seed that
// makes its text and its cuts again.
#include "BIG2GB.h"
#include "GB2BIG.h"
#include "PairKernel.h"
#include "TPairTable.h"
#include "TResourceStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t FirstSeed = 20261213;
constexpr int Rounds = 1200;
constexpr char Guard = '\x5A';

using Random = std::mt19937;

int Draw(Random& random, int first, int last) {
    return std::uniform_int_distribution<int>(first, last)(random);
}

char Byte(int value) {
    return static_cast<char>(value);
}

// The four-byte codes GB2BIGFOUR has an entry for.
std::vector<std::array<char, 4>> TableFourByteCodes() {
    const std::span<const unsigned char> records = ProgramResourceBytes("GB2BIGFOUR");
    std::vector<std::array<char, 4>> codes;
    for (std::size_t at = 0; at + 8 <= records.size(); at += 8) {
        std::uint32_t number = records[at] | records[at + 1] << 8 | records[at + 2] << 16 |
                               static_cast<std::uint32_t>(records[at + 3]) << 24;
        const int fourth = static_cast<int>(number % 10);
        number /= 10;
        const int third = static_cast<int>(number % 126);
        number /= 126;
        codes.push_back({Byte(0x81 + static_cast<int>(number / 10)),
                         Byte('0' + static_cast<int>(number % 10)), Byte(0x81 + third),
                         Byte('0' + fourth)});
    }
    return codes;
}

// Text as files hold it, in a mix drawn for each text: pairs of every lead
// and trail byte, GB2312 and Big5 hanzi, ASCII, line ends of every kind and
// runs of CRs, lone lead bytes, bytes 0x80 to 0xA0, and four-byte codes of
// the table or any, now and then cut short. Cut to `size` bytes, so that it
// may end inside a character or a line end.
std::string RandomText(Random& random, std::size_t size) {
    static const std::vector<std::array<char, 4>> fourByteCodes = TableFourByteCodes();
    static const std::string_view lineEnds[] = {"\r", "\n", "\r\n", "\r\r\n", "\n\r", "\r\n\r\n"};
    // Weights of: hanzi, any pair, ASCII, line end, CRs, lone lead, 0x80-0xA0, four bytes.
    std::array<int, 8> weights{};
    for (int& weight : weights)
        weight = Draw(random, 0, 3) == 0 ? 0 : Draw(random, 1, 12);
    weights[0] += 4;
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    std::string text;
    while (text.size() < size) {
        switch (kind(random)) {
        case 0:
            if (Draw(random, 0, 1) == 0)
                text += {Byte(Draw(random, 0xB0, 0xF7)), Byte(Draw(random, 0xA1, 0xFE))};
            else
                text += {Byte(Draw(random, 0xA4, 0xF9)), Byte(Draw(random, 0x40, 0x7E))};
            break;
        case 1:
            text += {Byte(Draw(random, 0x81, 0xFF)), Byte(Draw(random, 0x40, 0xFF))};
            break;
        case 2:
            for (int n = Draw(random, 1, 8); n > 0; --n)
                text += Byte(Draw(random, 0x20, 0x7E));
            break;
        case 3:
            text += lineEnds[Draw(random, 0, std::size(lineEnds) - 1)];
            break;
        case 4:
            text.append(static_cast<std::size_t>(Draw(random, 1, 80)), '\r');
            break;
        case 5:
            text += Byte(Draw(random, 0x81, 0xFF));
            text += Draw(random, 0, 1) == 0 ? Byte(Draw(random, 0x00, 0x3F)) : '\r';
            break;
        case 6:
            text += Byte(Draw(random, 0x80, 0xA0));
            break;
        default: {
            std::array<char, 4> code =
                Draw(random, 0, 2) != 0
                    ? fourByteCodes[static_cast<std::size_t>(
                          Draw(random, 0, static_cast<int>(fourByteCodes.size()) - 1))]
                    : std::array<char, 4>{
                          Byte(Draw(random, 0x81, 0xFE)), Byte(Draw(random, '0', '9')),
                          Byte(Draw(random, 0x81, 0xFE)), Byte(Draw(random, '0', '9'))};
            text.append(code.data(), Draw(random, 0, 5) == 0 ? Draw(random, 1, 3) : 4);
            break;
        }
        }
    }
    text.resize(size);
    return text;
}

// Sizes around none to four blocks, or any up to eleven.
std::size_t RandomSize(Random& random) {
    constexpr int Block = TPairTable::BlockSize;
    const int size = Draw(random, 0, 2) == 0 ? Draw(random, 0, 11 * Block)
                                             : Draw(random, 0, 4) * Block + Draw(random, -4, 4);
    return static_cast<std::size_t>(std::max(size, 0));
}

// `text` in a buffer that goes on with bytes that must never be converted.
std::unique_ptr<char[]> Padded(std::string_view text, Random& random) {
    static const char padding[] = {'\xB0', '\r', '\n', '\x81', '0', '\xA1', 'a'};
    auto buffer = std::make_unique<char[]>(text.size() + TPairTable::Overread);
    std::copy(text.begin(), text.end(), buffer.get());
    std::fill_n(buffer.get() + text.size(), TPairTable::Overread,
                padding[Draw(random, 0, std::size(padding) - 1)]);
    return buffer;
}

// Everything the table gives for `text` by each way of converting, in one
// string; the parts, fills and room are drawn from `seed`, so a table by
// another kernel meets the same ones. Writing beyond the room given is a
// failure of its own.
class Transcript {
  public:
    Transcript(const TPairTable& table, std::string_view text, std::uint32_t seed)
        : FTable(table), FText(text), FRandom(seed) {}

    std::string Write() {
        Whole();
        InParts();
        for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf}) {
            Lines(style);
            Text(style);
        }
        return FLog;
    }

  private:
    void Note(std::string_view label, std::size_t value) {
        FLog += label;
        FLog += ' ';
        FLog += std::to_string(value);
        FLog += '\n';
    }
    void Note(std::string_view label, std::string_view bytes) {
        Note(label, bytes.size());
        FLog += bytes;
        FLog += '\n';
    }

    // Room of `size` bytes with guard bytes after it.
    static std::string Room(std::size_t size) {
        return std::string(size, '\0') + std::string(TPairTable::BlockSize, Guard);
    }
    static bool GuardKept(const std::string& room, std::size_t size) {
        return room.compare(size, std::string::npos, std::string(TPairTable::BlockSize, Guard)) ==
               0;
    }

    void Whole() {
        std::size_t unmapped = 0;
        Note("Convert", FTable.Convert(FText, unmapped));
        Note("unmapped", unmapped);
    }

    // The text in parts at random places, converted from a padded buffer,
    // from the part alone and appended to a string.
    void InParts() {
        std::vector<std::string_view> parts;
        for (std::string_view rest = FText; !rest.empty();) {
            const std::size_t size =
                std::min(rest.size(), static_cast<std::size_t>(Draw(FRandom, 0, 3) == 0
                                                                   ? Draw(FRandom, 1, 5)
                                                                   : Draw(FRandom, 1, 300)));
            parts.push_back(rest.substr(0, size));
            rest.remove_prefix(size);
        }
        std::string appended;
        PendingLead appendedLead, plainLead, paddedLead;
        std::size_t appendedCount = 0, plainCount = 0, paddedCount = 0;
        std::string plain, padded;
        for (const std::string_view part : parts) {
            FTable.ConvertPart(part, appended, appendedLead, appendedCount);
            const std::size_t size = TPairTable::Room(part.size());
            std::string room = Room(size);
            char* end = FTable.ConvertPart(part, room.data(), plainLead, plainCount);
            if (!GuardKept(room, size))
                ADD_FAILURE() << "ConvertPart wrote past its room";
            plain.append(room.data(), static_cast<std::size_t>(end - room.data()));
            room = Room(size);
            const auto buffer = Padded(part, FRandom);
            end = FTable.ConvertPart(PaddedPart{{buffer.get(), part.size()}}, room.data(),
                                     paddedLead, paddedCount);
            if (!GuardKept(room, size))
                ADD_FAILURE() << "ConvertPart of a padded part wrote past its room";
            padded.append(room.data(), static_cast<std::size_t>(end - room.data()));
        }
        FTable.FinishLine(appended, appendedLead, appendedCount);
        Note("parts appended", appended);
        Note("unmapped", appendedCount);
        char last[6];
        plain.append(
            last, static_cast<std::size_t>(FTable.FinishLine(last, plainLead, plainCount) - last));
        Note("parts", plain);
        Note("unmapped", plainCount);
        padded.append(last, static_cast<std::size_t>(
                                FTable.FinishLine(last, paddedLead, paddedCount) - last));
        Note("parts padded", padded);
        Note("unmapped", paddedCount);
    }

    void Lines(LineEndStyle style) {
        const auto buffer = Padded(FText, FRandom);
        const std::size_t size = FText.size() + TPairTable::ExtraRoom;
        std::string room = Room(size);
        std::size_t unmapped = 0;
        const std::size_t converted = FTable.ConvertLines(PaddedPart{{buffer.get(), FText.size()}},
                                                          room.data(), style, unmapped);
        if (!GuardKept(room, size))
            ADD_FAILURE() << "ConvertLines wrote past its room";
        // What lies past the converted text's own size is scratch.
        Note("lines taken", converted);
        Note("lines", std::string_view(room).substr(0, converted));
        Note("unmapped", unmapped);
    }

    // As file conversion reads it: in buffer fills of random sizes, each
    // taken in calls with random room; a CR that ends a fill goes to the
    // front of the next, as in the reader's buffer.
    void Text(LineEndStyle style) {
        PendingLead pending;
        std::size_t done = 0;
        std::size_t arrived = 0;
        while (done < FText.size()) {
            arrived = std::min(FText.size(), std::max(arrived, done) +
                                                 static_cast<std::size_t>(Draw(FRandom, 1, 400)));
            const std::string_view buffered = FText.substr(done, arrived - done);
            const auto buffer = Padded(buffered, FRandom);
            std::size_t taken = 0;
            for (;;) {
                const std::size_t size =
                    TPairTable::TextRoom + static_cast<std::size_t>(Draw(FRandom, 0, 300));
                std::string room = Room(size);
                const TextStep step =
                    FTable.ConvertText(PaddedPart{{buffer.get() + taken, buffered.size() - taken}},
                                       room.data(), size, pending, style);
                if (!GuardKept(room, size))
                    ADD_FAILURE() << "ConvertText wrote past its room";
                Note("text taken", step.taken);
                Note("text", std::string_view(room).substr(0, step.written));
                Note("lines taken", step.linesTaken);
                Note("lines written", step.linesWritten);
                Note("unmapped", step.unmapped);
                taken += step.taken;
                if (step.taken == 0 && step.written == 0)
                    break;
            }
            if (taken < buffered.size() && arrived == FText.size()) {
                std::size_t unmapped = 0;
                std::string end;
                FTable.FinishLine(end, pending, unmapped);
                Note("finished", end);
                Note("unmapped", unmapped);
                ++taken;
            }
            done += taken;
        }
        std::size_t unmapped = 0;
        std::string end;
        FTable.FinishLine(end, pending, unmapped);
        Note("finished", end);
        Note("unmapped", unmapped);
    }

    const TPairTable& FTable;
    std::string_view FText;
    Random FRandom;
    std::string FLog;
};

// `bytes` with those outside printable ASCII as \xHH, a line after each LF.
std::string Printable(std::string_view bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n\n";
        else if (byte >= 0x20 && byte < 0x7F)
            shown += c;
        else
            shown += {'\\', 'x', Digits[byte >> 4], Digits[byte & 15]};
    }
    return shown;
}

// Where two transcripts part, with what each says there.
std::string FirstDifference(std::string_view expected, std::string_view actual) {
    const auto at = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto offset = static_cast<std::size_t>(at.first - expected.begin());
    const std::size_t from = offset < 60 ? 0 : offset - 60;
    return "first difference at " + std::to_string(offset) + "\nportable:\n" +
           Printable(expected.substr(from, 100)) + "\nthis kernel:\n" +
           Printable(actual.substr(from, 100));
}

struct NamedTable {
    const char* name;
    TPairTable table;
};

std::vector<NamedTable> Tables() {
    std::vector<NamedTable> tables;
    tables.push_back({"GB2BIGFULL with four-byte codes", TGB2BIG()});
    tables.push_back({"BIG2GBFULL", TBIG2GB()});
    tables.push_back({"GB2BIG by pair", TGB2BIG(CodeTables::Strict)});
    tables.push_back({"BIG2GB by pair", TBIG2GB(CodeTables::Strict)});
    tables.push_back(
        {"GB2BIG from its base", TPairTable(ProgramResourceBytes("GB2BIG"), TGB2BIG::Base)});
    tables.push_back(
        {"BIG2GB from its base", TPairTable(ProgramResourceBytes("BIG2GB"), TBIG2GB::Base)});
    return tables;
}

TEST(Kernels, PortableAndSse2OrNeonRunWhereTheirProcessorIs) {
    std::vector<std::string_view> names;
    for (const PairKernel* kernel : PairKernels::Runnable())
        names.push_back(kernel->name);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "portable");
#if defined(__x86_64__)
    EXPECT_NE(std::find(names.begin(), names.end(), "SSE2"), names.end());
#elif defined(__aarch64__)
    EXPECT_NE(std::find(names.begin(), names.end(), "NEON"), names.end());
#endif
    EXPECT_EQ(PairKernels::Best().name, names.back());
    EXPECT_EQ(TGB2BIG().Kernel().name, names.back());
}

TEST(Kernels, EveryKernelGivesWhatThePortableOneGives) {
    const PairKernel& portable = PairKernels::Portable();
    for (const NamedTable& named : Tables()) {
        const TPairTable reference(named.table, portable);
        for (const PairKernel* kernel : PairKernels::Runnable()) {
            if (kernel == &portable)
                continue;
            const TPairTable table(named.table, *kernel);
            for (int round = 0; round < Rounds; ++round) {
                const std::uint32_t seed = FirstSeed + static_cast<std::uint32_t>(round);
                Random random(seed);
                const std::string text = RandomText(random, RandomSize(random));
                const std::string expected = Transcript(reference, text, seed).Write();
                const std::string actual = Transcript(table, text, seed).Write();
                ASSERT_TRUE(expected == actual)
                    << kernel->name << ", " << named.name << ", seed " << seed << ", "
                    << text.size() << " bytes: " << FirstDifference(expected, actual);
            }
        }
    }
}

} // namespace
