// The block loop held against the plain reading of the algorithm, one pair at
// a time, on random text over made-up tables: whole entries, entries that end
// at a zero byte, and a table that codes below its base wrap round into.
#include "TPairTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Table {
    const char* name;
    std::uint16_t base;
    std::vector<unsigned char> entries;
};

Table MakeTable(const char* name, std::uint16_t base, std::size_t count, int zeroEvery,
                std::mt19937& random) {
    std::uniform_int_distribution<int> byte(1, 255);
    Table table{name, base, std::vector<unsigned char>(2 * count)};
    for (unsigned char& entry : table.entries)
        entry = static_cast<unsigned char>(byte(random));
    for (std::size_t i = 0; zeroEvery > 0 && i < table.entries.size(); i += zeroEvery)
        table.entries[i] = 0;
    return table;
}

// What each pair gives, read the plain way.
ByteString Reference(const Table& table, std::string_view text) {
    ByteString out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead <= 0xA0) {
            out += text[i++];
            continue;
        }
        const unsigned trail = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        i += 2;
        const auto index = static_cast<std::uint16_t>(lead * 256 + trail - table.base);
        if (2 * std::size_t{index} >= table.entries.size()) {
            out += "  ";
            continue;
        }
        for (std::size_t n = 0; n < 2 && table.entries[2 * index + n] != 0; ++n)
            out += static_cast<char>(table.entries[2 * index + n]);
    }
    return out;
}

// Text dense in lead bytes, with ASCII, line ends and bytes 0x80 to 0xA0.
ByteString RandomText(std::mt19937& random, std::size_t length, bool withCr) {
    std::uniform_int_distribution<int> kind(0, 19), high(0xA1, 0xFF), low(0x80, 0xA0),
        ascii(0x20, 0x7E);
    ByteString text;
    while (text.size() < length) {
        const int k = kind(random);
        if (k < 12)
            text += static_cast<char>(high(random));
        else if (k < 16)
            text += static_cast<char>(ascii(random));
        else if (k < 18)
            text += static_cast<char>(low(random));
        else if (k == 18)
            text += '\n';
        else
            text += withCr ? '\r' : '\0';
    }
    return text;
}

// `text` in a buffer that goes on with bytes that must never show in the output.
std::unique_ptr<char[]> Padded(std::string_view text) {
    auto buffer = std::make_unique<char[]>(text.size() + TPairTable::Overread);
    std::copy(text.begin(), text.end(), buffer.get());
    std::fill_n(buffer.get() + text.size(), TPairTable::Overread, '\xB0');
    return buffer;
}

class PairTable : public testing::Test {
  protected:
    PairTable() {
        FTables.push_back(MakeTable("whole entries", 0xA1A1, 0x5000, 0, FRandom));
        FTables.push_back(MakeTable("few whole entries", 0xB000, 0x300, 0, FRandom));
        FTables.push_back(MakeTable("entries ending early", 0xA140, 0x5000, 97, FRandom));
        FTables.push_back(MakeTable("codes wrapping into it", 0xC000, 0x5000, 0, FRandom));
    }

    std::mt19937 FRandom{20261212};
    std::vector<Table> FTables;
};

} // namespace

TEST_F(PairTable, WholeTextsAndTextsInPartsGiveThePlainResult) {
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (const Table& table : FTables) {
        const TPairTable pairs(table.entries, table.base);
        for (int round = 0; round < 400; ++round) {
            const ByteString text = RandomText(FRandom, length(FRandom), true);
            SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round));
            const ByteString expected = Reference(table, text);
            ASSERT_EQ(pairs.Convert(text), expected);

            // Cut into parts at random places, converted three ways.
            std::vector<std::string_view> parts;
            for (std::string_view rest = text; !rest.empty();) {
                const std::size_t size =
                    std::uniform_int_distribution<std::size_t>(1, rest.size())(FRandom);
                parts.push_back(rest.substr(0, size));
                rest.remove_prefix(size);
            }
            std::string appended;
            std::string plain(text.size() + TPairTable::ExtraRoom + 2, '\0');
            std::string padded = plain;
            char* plainEnd = plain.data();
            char* paddedEnd = padded.data();
            PendingLead appendedLead, plainLead, paddedLead;
            for (const std::string_view part : parts) {
                pairs.ConvertPart(part, appended, appendedLead);
                plainEnd = pairs.ConvertPart(part, plainEnd, plainLead);
                const auto buffer = Padded(part);
                paddedEnd = pairs.ConvertPart(PaddedPart{{buffer.get(), part.size()}}, paddedEnd,
                                              paddedLead);
            }
            pairs.FinishLine(appended, appendedLead);
            plainEnd = pairs.FinishLine(plainEnd, plainLead);
            paddedEnd = pairs.FinishLine(paddedEnd, paddedLead);
            ASSERT_EQ(appended, expected);
            ASSERT_EQ(std::string_view(plain.data(), plainEnd), expected);
            ASSERT_EQ(std::string_view(padded.data(), paddedEnd), expected);
        }
    }
}

TEST_F(PairTable, RunsOfLinesConvertAtOnceUpToTheFirstLineTheyCannotTake) {
    std::uniform_int_distribution<std::size_t> lineCount(1, 12), lineLength(0, 90), odd(0, 9);
    for (const Table& table : FTables) {
        const TPairTable pairs(table.entries, table.base);
        const bool blockwise = table.name == std::string_view("whole entries") ||
                               table.name == std::string_view("few whole entries");
        for (int round = 0; round < 400; ++round) {
            // Lines of the line model, each ended by CR LF; now and then one
            // that ends on a lead byte, or one with a CR without LF, which
            // makes it two lines.
            ByteString text;
            ByteString expected;
            std::size_t firstOdd = ByteString::npos;
            for (std::size_t n = lineCount(FRandom); n > 0 && firstOdd == ByteString::npos; --n) {
                ByteString line = RandomText(FRandom, lineLength(FRandom), false);
                std::replace(line.begin(), line.end(), '\0', ' ');
                const std::size_t oddness = odd(FRandom);
                if (oddness == 0)
                    line += '\xB5';
                if (oddness == 1) {
                    const std::size_t cut = line.size() / 2;
                    firstOdd = text.size() + cut;
                    expected += Reference(table, line.substr(0, cut)) + "\r\n" +
                                Reference(table, " " + line.substr(cut)) + "\r\n";
                    line.insert(cut, "\r ");
                } else {
                    const ByteString converted = Reference(table, line);
                    // A final lead byte gives two bytes in the place of one.
                    if (converted.size() != line.size())
                        firstOdd = text.size() + line.size();
                    expected += converted + "\r\n";
                }
                text += line + "\r\n";
            }
            SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round));
            const auto buffer = Padded(text);
            std::string out(text.size() + TPairTable::ExtraRoom, '\0');
            const std::size_t converted =
                pairs.ConvertLines(PaddedPart{{buffer.get(), text.size()}}, out.data());
            if (!blockwise) {
                ASSERT_EQ(converted, 0U);
                continue;
            }
            if (firstOdd == ByteString::npos) {
                ASSERT_EQ(converted, text.size());
            } else {
                // It stops in the block that holds the odd line's end.
                ASSERT_LE(converted, firstOdd);
                ASSERT_GT(converted + TPairTable::BlockSize, firstOdd);
            }
            ASSERT_EQ(out.substr(0, converted), expected.substr(0, converted));
        }
    }
}
