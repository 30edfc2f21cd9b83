// The block loop held against the plain reading of the algorithm, one pair at
// a time, on random text over made-up tables: whole entries, entries that end
// at a zero byte, a table that codes below its base wrap round into, and one
// that reads GB18030's four-byte codes; by every kernel this machine runs.
#include "PairKernel.h"
#include "TPairTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <map>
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
    // The same entries by every pair of bytes, or none.
    std::vector<unsigned char> byPair = {};
    // GB18030 four-byte codes, by their number, and the same as the records
    // TPairTable reads; none for a table that does not read them.
    std::map<std::uint32_t, std::array<unsigned char, 2>> fourEntries = {};
    std::vector<unsigned char> fourRecords = {};
};

TPairTable PairsOf(const Table& table) {
    if (table.fourRecords.empty())
        return TPairTable(table.entries, table.base, table.byPair);
    return TPairTable(table.byPair, table.fourRecords);
}

// `table` with its entries also by every pair of bytes, two spaces outside it.
Table WithEntriesByPair(Table table, const char* name) {
    table.name = name;
    table.byPair.assign(TPairTable::ByPairSize, ' ');
    for (unsigned index = 0; index < 0x10000; ++index) {
        const unsigned code = (index & 0xFF) << 8 | index >> 8;
        const unsigned entry = code - table.base;
        if (code >= table.base && 2 * entry < table.entries.size()) {
            table.byPair[2 * index] = table.entries[2 * entry];
            table.byPair[2 * index + 1] = table.entries[2 * entry + 1];
        }
    }
    return table;
}

// `table` by every pair of bytes that also reads the four-byte codes whose
// first byte is 0x81 to 0x84: codes, now and then two spaces.
Table WithFourByteCodes(Table table, const char* name, std::mt19937& random) {
    table = WithEntriesByPair(std::move(table), name);
    std::uniform_int_distribution<int> lead(0x81, 0xFE), trail(0x40, 0xFE), hole(0, 18);
    for (std::uint32_t number = 0; number < 4 * 10 * 126 * 10; ++number) {
        const bool spaces = hole(random) == 0;
        const std::array<unsigned char, 2> entry{
            static_cast<unsigned char>(spaces ? ' ' : lead(random)),
            static_cast<unsigned char>(spaces ? ' ' : trail(random))};
        table.fourEntries[number] = entry;
        for (int shift = 0; shift < 32; shift += 8)
            table.fourRecords.push_back(static_cast<unsigned char>(number >> shift));
        table.fourRecords.insert(table.fourRecords.end(), {entry[0], entry[1], 0, 0});
    }
    return table;
}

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
    // Offset of the first lone lead byte that gives two bytes for one.
    std::size_t firstLone = ByteString::npos;
    // Offset of the first four-byte code, which gives two bytes for four.
    std::size_t firstFour = ByteString::npos;
};

// Whether `text` holds a whole four-byte code at `at`: a byte 0x81 to 0xFE,
// a digit, such a byte and a digit.
bool FourByteCodeAt(std::string_view text, std::size_t at) {
    if (at + 4 > text.size())
        return false;
    for (std::size_t n = 0; n < 4; ++n) {
        const auto byte = static_cast<unsigned char>(text[at + n]);
        if (n % 2 == 0 ? byte < 0x81 || byte == 0xFF : byte < '0' || byte > '9')
            return false;
    }
    return true;
}

// What each byte and pair gives, read the plain way: a byte from 0x81 on
// leads a pair when the next byte is 0x40 or above; one from 0xA1 on that
// leads none gives two spaces. A table that reads four-byte codes takes one
// as a character: its entry, or two spaces.
Plain Reference(const Table& table, std::string_view text) {
    Plain out;
    for (std::size_t i = 0; i < text.size();) {
        if (!table.fourEntries.empty() && FourByteCodeAt(text, i)) {
            const auto byte = [&](std::size_t n) {
                return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + n]));
            };
            const std::uint32_t number =
                (((byte(0) - 0x81) * 10 + byte(1) - '0') * 126 + byte(2) - 0x81) * 10 + byte(3) -
                '0';
            const auto found = table.fourEntries.find(number);
            const std::string entry = found == table.fourEntries.end()
                                          ? std::string("  ")
                                          : std::string(found->second.begin(), found->second.end());
            out.text += entry;
            out.unmapped += entry == "  ";
            out.firstFour = std::min(out.firstFour, i);
            i += 4;
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        const unsigned next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (lead < 0x81 || (next < 0x40 && lead <= 0xA0)) {
            out.text += text[i++];
            continue;
        }
        if (next < 0x40) {
            if (i + 1 < text.size() && out.firstLone == ByteString::npos)
                out.firstLone = i;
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

// A four-byte code whose first byte is 0x81 to 0x86, or now and then its
// first bytes alone.
ByteString FourByteCode(std::mt19937& random) {
    std::uniform_int_distribution<int> first(0x81, 0x86), third(0x81, 0xFE), digit('0', '9'),
        cut(0, 7);
    const ByteString code{static_cast<char>(first(random)), static_cast<char>(digit(random)),
                          static_cast<char>(third(random)), static_cast<char>(digit(random))};
    const int at = cut(random);
    return at < 3 ? code.substr(0, static_cast<std::size_t>(at) + 1) : code;
}

// Text dense in lead bytes, with ASCII, line ends, bytes 0x80 to 0xA0 and
// four-byte codes.
ByteString RandomText(std::mt19937& random, std::size_t length, bool withCr) {
    std::uniform_int_distribution<int> kind(0, 21), high(0xA1, 0xFF), low(0x80, 0xA0),
        ascii(0x20, 0x7E);
    ByteString text;
    while (text.size() < length) {
        const int k = kind(random);
        if (k >= 20)
            text += FourByteCode(random);
        else if (k < 12)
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

// ASCII and pairs whose trail bytes are all 0x40 or above, and whole
// four-byte codes when the table reads them.
ByteString WellFormedText(std::mt19937& random, std::size_t length, bool withFourBytes) {
    std::uniform_int_distribution<int> kind(0, 4), lead(0x81, 0xFE), trail(0x40, 0xFE),
        ascii(0x20, 0x7E);
    ByteString text;
    while (text.size() < length) {
        const int k = kind(random);
        if (k == 4) {
            if (!withFourBytes)
                continue;
            ByteString code = FourByteCode(random);
            if (code.size() == 4)
                text += code;
        } else if (k == 0) {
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

class PairTable : public testing::TestWithParam<const PairKernel*> {
  protected:
    PairTable() {
        FTables.push_back(MakeCodeTable("codes", 0xA1A1, 0x5000, FRandom));
        FTables.push_back(MakeCodeTable("few codes", 0xB000, 0x300, FRandom));
        FTables.push_back(WithEntriesByPair(FTables.front(), "codes, also by pair"));
        FTables.push_back(
            WithFourByteCodes(FTables.front(), "codes by pair, with four-byte codes", FRandom));
        FTables.push_back(MakeTable("entries that are no codes", 0xA1A1, 0x5000, 0, FRandom));
        FTables.push_back(MakeTable("entries ending early", 0xA140, 0x5000, 97, FRandom));
        FTables.push_back(MakeTable("codes wrapping into it", 0xC000, 0x5000, 0, FRandom));
    }

    std::mt19937 FRandom{20261212};
    std::vector<Table> FTables;
};

} // namespace

TEST_P(PairTable, WholeTextsAndTextsInPartsGiveThePlainResult) {
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (const Table& table : FTables) {
        const TPairTable pairs(PairsOf(table), *GetParam());
        for (int round = 0; round < 400; ++round) {
            const ByteString text = RandomText(FRandom, length(FRandom), true);
            SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round));
            const Plain plain = Reference(table, text);
            const ByteString& expected = plain.text;
            std::size_t unmapped = 0;
            ASSERT_EQ(pairs.Convert(text, unmapped), expected);
            EXPECT_EQ(unmapped, plain.unmapped);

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
            std::size_t appendedCount = 0, plainCount = 0, paddedCount = 0;
            for (const std::string_view part : parts) {
                pairs.ConvertPart(part, appended, appendedLead, appendedCount);
                plainEnd = pairs.ConvertPart(part, plainEnd, plainLead, plainCount);
                const auto buffer = Padded(part);
                paddedEnd = pairs.ConvertPart(PaddedPart{{buffer.get(), part.size()}}, paddedEnd,
                                              paddedLead, paddedCount);
            }
            pairs.FinishLine(appended, appendedLead, appendedCount);
            plainEnd = pairs.FinishLine(plainEnd, plainLead, plainCount);
            paddedEnd = pairs.FinishLine(paddedEnd, paddedLead, paddedCount);
            ASSERT_EQ(appended, expected);
            ASSERT_EQ(std::string_view(unpadded.data(), plainEnd), expected);
            ASSERT_EQ(std::string_view(padded.data(), paddedEnd), expected);
            EXPECT_EQ(appendedCount, plain.unmapped);
            EXPECT_EQ(plainCount, plain.unmapped);
            EXPECT_EQ(paddedCount, plain.unmapped);
        }
    }
}

namespace {

// Offset of the first CR without LF after it, or LF without CR before it.
std::size_t FirstLoneLineEnd(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crAlone = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
        const bool lfAlone = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        if (crAlone || lfAlone)
            return i;
    }
    return ByteString::npos;
}

} // namespace

TEST_P(PairTable, RunsOfLinesConvertAtOnceUpToTheFirstLineTheyCannotTake) {
    std::uniform_int_distribution<std::size_t> lineCount(1, 12), lineLength(0, 90), odd(0, 9);
    static const std::string_view lineEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n"};
    std::uniform_int_distribution<std::size_t> lineEnd(0, 4);
    for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf})
        for (const Table& table : FTables) {
            const TPairTable pairs(PairsOf(table), *GetParam());
            const bool blockwise =
                table.name == std::string_view("codes") ||
                table.name == std::string_view("few codes") ||
                table.name == std::string_view("codes, also by pair") ||
                table.name == std::string_view("codes by pair, with four-byte codes");
            for (int round = 0; round < 400; ++round) {
                // Lines of the line model, well-formed ones and now and then one
                // with lone lead bytes, most ended by CR LF, some by CR or LF,
                // which CR LF would write otherwise.
                ByteString text;
                ByteString expected;
                for (std::size_t n = lineCount(FRandom); n > 0; --n) {
                    ByteString line = odd(FRandom) < 2
                                          ? RandomText(FRandom, lineLength(FRandom), false)
                                          : WellFormedText(FRandom, lineLength(FRandom),
                                                           !table.fourRecords.empty());
                    // A line holds no line end of its own.
                    std::replace(line.begin(), line.end(), '\0', ' ');
                    std::replace(line.begin(), line.end(), '\n', ' ');
                    std::string_view end = lineEnds[lineEnd(FRandom)];
                    // An empty line ended by LF after a CR would make one CR LF.
                    if (line.empty() && end == "\n" && text.ends_with('\r'))
                        end = "\r\n";
                    expected += Reference(table, line).text +
                                ByteString(style == LineEndStyle::CrLf ? "\r\n" : end);
                    text += line + ByteString(end);
                }
                const Plain plain = Reference(table, text);
                const std::size_t firstOdd = std::min(
                    {plain.firstLone, plain.firstFour,
                     style == LineEndStyle::CrLf ? FirstLoneLineEnd(text) : ByteString::npos});
                SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round) +
                             (style == LineEndStyle::CrLf ? ", as CR LF" : ", as read"));
                const auto buffer = Padded(text);
                std::string out(text.size() + TPairTable::ExtraRoom, '\0');
                std::size_t unmapped = 0;
                const std::size_t converted = pairs.ConvertLines(
                    PaddedPart{{buffer.get(), text.size()}}, out.data(), style, unmapped);
                if (!blockwise) {
                    ASSERT_EQ(converted, 0U);
                    continue;
                }
                if (firstOdd == ByteString::npos) {
                    ASSERT_EQ(converted, text.size());
                } else {
                    // It stops at the lone lead byte or the four-byte code,
                    // which do not fit in their own place, or in the block
                    // that holds the line end CR LF would change.
                    ASSERT_LE(converted, firstOdd);
                    ASSERT_GT(converted + TPairTable::BlockSize, firstOdd);
                }
                ASSERT_EQ(out.substr(0, converted), expected.substr(0, converted));
                // The rest converts on its own as it would have in place.
                PendingLead pending;
                std::string rest;
                pairs.ConvertPart(std::string_view(text).substr(converted), rest, pending,
                                  unmapped);
                pairs.FinishLine(rest, pending, unmapped);
                ASSERT_EQ(out.substr(0, converted) + rest, Reference(table, text).text);
                EXPECT_EQ(unmapped, Reference(table, text).unmapped);
            }
        }
}

namespace {

// Text of lines as a file holds them: CR, LF and CR LF in runs or scattered,
// among lead bytes, ASCII and bytes 0x80 to 0xA0; some texts are bare CRs
// with now and then a lone lead byte, both of which give two bytes.
ByteString TextOfLines(std::mt19937& random, std::size_t length) {
    static const std::string_view breaks[] = {"\r", "\n", "\r\n", "\r\r", "\n\r"};
    const int mix = std::uniform_int_distribution<int>(0, 4)(random);
    std::uniform_int_distribution<int> percent(0, 99), high(0xA1, 0xFF), low(0x80, 0xA0),
        ascii(0x20, 0x7E), breakKind(0, 4);
    ByteString text;
    if (mix == 4) {
        while (text.size() < length)
            text += percent(random) < 95 ? '\r' : static_cast<char>(high(random));
        return text;
    }
    const int breakShare = mix * 6;
    while (text.size() < length) {
        const int k = percent(random);
        if (k < breakShare)
            text += breaks[breakKind(random)];
        else if (k < breakShare + (100 - breakShare) / 2)
            text +=
                k % 8 == 0 ? FourByteCode(random) : ByteString(1, static_cast<char>(high(random)));
        else if (k % 4 == 0)
            text += static_cast<char>(low(random));
        else
            text += static_cast<char>(ascii(random));
    }
    return text;
}

struct LineModel {
    ByteString text;
    std::size_t unmapped = 0;
    // For each line end: the source offsets just past its first byte and
    // past the whole line end, and the size of the output up to it.
    struct LineEnd {
        std::size_t afterFirst, after, written;
    };
    std::vector<LineEnd> lineEnds;
};

// Each line converted on its own and ended as `style` says: a line ends at
// CR LF, CR or LF.
LineModel LineByLine(const Table& table, std::string_view text, LineEndStyle style) {
    LineModel model;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text.find_first_of("\r\n", i);
        const Plain line = Reference(table, text.substr(i, end == text.npos ? text.npos : end - i));
        model.text += line.text;
        model.unmapped += line.unmapped;
        if (end == text.npos) {
            if (style == LineEndStyle::CrLf)
                model.text += "\r\n";
            break;
        }
        const std::size_t endSize =
            text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1;
        model.text += style == LineEndStyle::CrLf ? "\r\n" : text.substr(end, endSize);
        i = end + endSize;
        model.lineEnds.push_back({end + 1, i, model.text.size()});
    }
    return model;
}

} // namespace

TEST_P(PairTable, TextOfLinesGivesWhatEachLineGivesOnItsOwn) {
    std::uniform_int_distribution<std::size_t> length(0, 400), fill(1, 200), extra(0, 300);
    for (const LineEndStyle style : {LineEndStyle::AsRead, LineEndStyle::CrLf})
        for (const Table& table : FTables) {
            const TPairTable pairs(PairsOf(table), *GetParam());
            for (int round = 0; round < 600; ++round) {
                const ByteString text = TextOfLines(FRandom, length(FRandom));
                SCOPED_TRACE(std::string(table.name) + ", round " + std::to_string(round) +
                             (style == LineEndStyle::CrLf ? ", as CR LF" : ", as read"));
                const LineModel model = LineByLine(table, text, style);

                // The text arrives in buffer fills of random sizes, each taken
                // in calls with random room; what a call leaves (a CR that ends
                // the fill) goes to the front of the next fill, as in the
                // reader's buffer.
                PendingLead pending;
                std::size_t unmapped = 0;
                std::string out;
                std::size_t done = 0; // source bytes converted
                std::size_t arrived = 0;
                std::size_t wholeLines = 0;
                bool open = false;
                while (done < text.size()) {
                    arrived = std::min(text.size(), std::max(arrived, done) + fill(FRandom));
                    const std::string_view buffered =
                        std::string_view(text).substr(done, arrived - done);
                    const auto buffer = Padded(buffered);
                    std::size_t taken = 0;
                    for (;;) {
                        const std::size_t room = TPairTable::TextRoom + extra(FRandom);
                        std::string target(room + TPairTable::BlockSize, '\x5A');
                        const TextStep step = pairs.ConvertText(
                            PaddedPart{{buffer.get() + taken, buffered.size() - taken}},
                            target.data(), room, pending, style);
                        ASSERT_LE(step.written, room);
                        unmapped += step.unmapped;
                        ASSERT_EQ(target.substr(room), std::string(TPairTable::BlockSize, '\x5A'))
                            << "written past the room";
                        // Whole lines: up to the end of the last line whose
                        // line end the call took.
                        std::size_t expectedWhole = wholeLines;
                        std::size_t expectedTaken = 0;
                        for (const LineModel::LineEnd& end : model.lineEnds) {
                            if (end.afterFirst > done + taken &&
                                end.afterFirst <= done + taken + step.taken) {
                                expectedWhole = end.written;
                                expectedTaken = end.after - done - taken;
                            }
                        }
                        ASSERT_EQ(step.linesTaken, expectedTaken);
                        if (step.linesTaken != 0) {
                            wholeLines = out.size() + step.linesWritten;
                            open = step.taken != step.linesTaken;
                        } else if (step.taken != 0 || step.written != 0) {
                            open = true;
                        }
                        ASSERT_EQ(wholeLines, expectedWhole);
                        out.append(target, 0, step.written);
                        taken += step.taken;
                        if (step.taken == 0 && step.written == 0)
                            break;
                    }
                    // Only a CR at the end of the fill stays, and only while
                    // more may come.
                    ASSERT_TRUE(taken == buffered.size() ||
                                (taken + 1 == buffered.size() && buffered.back() == '\r'));
                    if (taken < buffered.size() && arrived == text.size()) {
                        // The last CR ends the text: the reader takes it itself.
                        std::string end;
                        pairs.FinishLine(end, pending, unmapped);
                        out += end + (style == LineEndStyle::CrLf ? "\r\n" : "\r");
                        wholeLines = out.size();
                        open = false;
                        ++taken;
                    }
                    done += taken;
                }
                // A last line without a line end.
                if (open) {
                    pairs.FinishLine(out, pending, unmapped);
                    if (style == LineEndStyle::CrLf)
                        out += "\r\n";
                }
                ASSERT_EQ(out, model.text);
                EXPECT_EQ(unmapped, model.unmapped);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, PairTable,
                         testing::ValuesIn(PairKernels::Runnable().begin(),
                                           PairKernels::Runnable().end()),
                         [](const testing::TestParamInfo<const PairKernel*>& info) {
                             const std::string_view name = info.param->name;
                             std::string alphanumeric;
                             std::copy_if(name.begin(), name.end(),
                                          std::back_inserter(alphanumeric), [](char c) {
                                              return std::isalnum(static_cast<unsigned char>(c));
                                          });
                             return alphanumeric;
                         });
