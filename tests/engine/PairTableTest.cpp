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

// Entries of random bytes 1 to 255, with a zero byte every `zeroEvery` bytes.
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

// Entries that are double-byte codes, or two spaces as a real table's holes are.
Table MakeCodeTable(const char* name, std::uint16_t base, std::size_t count, std::mt19937& random) {
    std::uniform_int_distribution<int> lead(0x81, 0xFE), trail(0x40, 0xFE), hole(0, 18);
    Table table{name, base, std::vector<unsigned char>(2 * count)};
    for (std::size_t i = 0; i < table.entries.size(); i += 2) {
        const bool spaces = hole(random) == 0;
        table.entries[i] = static_cast<unsigned char>(spaces ? ' ' : lead(random));
        table.entries[i + 1] = static_cast<unsigned char>(spaces ? ' ' : trail(random));
    }
    return table;
}

struct Plain {
    ByteString text;
    std::size_t unmapped = 0;
    // Offset of the first lone lead byte that gives two bytes for one, or
    // of the first CR without LF.
    std::size_t firstOdd = ByteString::npos;
};

// What each byte and pair gives, read the plain way: a byte from 0x81 on
// leads a pair when the next byte is 0x40 or above; one from 0xA1 on that
// leads none gives two spaces.
Plain Reference(const Table& table, std::string_view text) {
    Plain out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (lead == '\r' && next != '\n' && out.firstOdd == ByteString::npos)
            out.firstOdd = i;
        if (lead < 0x81 || (next < 0x40 && lead <= 0xA0)) {
            out.text += text[i++];
            continue;
        }
        if (next < 0x40) {
            if (i + 1 < text.size() && out.firstOdd == ByteString::npos)
                out.firstOdd = i;
            out.text += "  ";
            ++out.unmapped;
            ++i;
            continue;
        }
        i += 2;
        const auto index = static_cast<std::uint16_t>(lead * 256 + next - table.base);
        if (2 * std::size_t{index} >= table.entries.size()) {
            out.text += "  ";
            ++out.unmapped;
            continue;
        }
        const unsigned char* entry = &table.entries[2 * index];
        out.unmapped += entry[0] == ' ' && entry[1] == ' ';
        for (std::size_t n = 0; n < 2 && entry[n] != 0; ++n)
            out.text += static_cast<char>(entry[n]);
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

// ASCII and pairs whose trail bytes are all 0x40 or above.
ByteString WellFormedText(std::mt19937& random, std::size_t length) {
    std::uniform_int_distribution<int> kind(0, 3), lead(0x81, 0xFE), trail(0x40, 0xFE),
        ascii(0x20, 0x7E);
    ByteString text;
    while (text.size() < length) {
        if (kind(random) == 0) {
            text += static_cast<char>(ascii(random));
        } else {
            text += static_cast<char>(lead(random));
            text += static_cast<char>(trail(random));
        }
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
        FTables.push_back(MakeCodeTable("codes", 0xA1A1, 0x5000, FRandom));
        FTables.push_back(MakeCodeTable("few codes", 0xB000, 0x300, FRandom));
        FTables.push_back(MakeTable("entries that are no codes", 0xA1A1, 0x5000, 0, FRandom));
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
        TPairTable pairs(table.entries, table.base);
        for (int round = 0; round < 400; ++round) {
            const ByteString text = RandomText(FRandom, length(FRandom), true);
            SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round));
            const Plain plain = Reference(table, text);
            const ByteString& expected = plain.text;
            pairs.ResetUnmapped();
            ASSERT_EQ(pairs.Convert(text), expected);
            EXPECT_EQ(pairs.Unmapped(), plain.unmapped);

            // Cut into parts at random places, converted three ways.
            std::vector<std::string_view> parts;
            for (std::string_view rest = text; !rest.empty();) {
                const std::size_t size =
                    std::uniform_int_distribution<std::size_t>(1, rest.size())(FRandom);
                parts.push_back(rest.substr(0, size));
                rest.remove_prefix(size);
            }
            std::string appended;
            std::string unpadded(TPairTable::Room(text.size()) + 2, '\0');
            std::string padded = unpadded;
            char* plainEnd = unpadded.data();
            char* paddedEnd = padded.data();
            PendingLead appendedLead, plainLead, paddedLead;
            pairs.ResetUnmapped();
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
            ASSERT_EQ(std::string_view(unpadded.data(), plainEnd), expected);
            ASSERT_EQ(std::string_view(padded.data(), paddedEnd), expected);
            EXPECT_EQ(pairs.Unmapped(), 3 * plain.unmapped) << "converted three ways";
        }
    }
}

TEST_F(PairTable, RunsOfLinesConvertAtOnceUpToTheFirstLineTheyCannotTake) {
    std::uniform_int_distribution<std::size_t> lineCount(1, 12), lineLength(0, 90), odd(0, 9);
    for (const Table& table : FTables) {
        TPairTable pairs(table.entries, table.base);
        const bool blockwise =
            table.name == std::string_view("codes") || table.name == std::string_view("few codes");
        for (int round = 0; round < 400; ++round) {
            // Lines of the line model, each ended by CR LF: well-formed ones,
            // and now and then one with lone lead bytes, or one with a CR
            // without LF, which makes it two lines.
            ByteString text;
            ByteString expected;
            for (std::size_t n = lineCount(FRandom); n > 0; --n) {
                const std::size_t oddness = odd(FRandom);
                ByteString line = oddness < 2 ? RandomText(FRandom, lineLength(FRandom), false)
                                              : WellFormedText(FRandom, lineLength(FRandom));
                std::replace(line.begin(), line.end(), '\0', ' ');
                if (oddness == 0) {
                    const std::size_t cut = line.size() / 2;
                    expected += Reference(table, line.substr(0, cut)).text + "\r\n" +
                                Reference(table, " " + line.substr(cut)).text + "\r\n";
                    line.insert(cut, "\r ");
                } else {
                    expected += Reference(table, line).text + "\r\n";
                }
                text += line + "\r\n";
            }
            const std::size_t firstOdd = Reference(table, text).firstOdd;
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
                // It stops at the lone lead byte, or in the block that holds
                // the CR without LF.
                ASSERT_LE(converted, firstOdd);
                ASSERT_GT(converted + TPairTable::BlockSize, firstOdd);
            }
            ASSERT_EQ(out.substr(0, converted), expected.substr(0, converted));
            // The rest converts on its own as it would have in place.
            PendingLead pending;
            std::string rest;
            pairs.ConvertPart(std::string_view(text).substr(converted), rest, pending);
            pairs.FinishLine(rest, pending);
            ASSERT_EQ(out.substr(0, converted) + rest, Reference(table, text).text);
        }
    }
}
