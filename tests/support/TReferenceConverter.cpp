/*
 * Converts a line between GB and Big5 by table lookup, as an independent reference for the tests.
 * Each table file is a flat array of two-byte entries: strict tables are indexed from a base code,
 * full ones by the pair read as a little-endian number, and the full GB to Big5 direction adds a
 * map of four-byte codes. ConvertLine walks the line byte by byte, replaces each two- or four-byte
 * code with its entry and counts entries that are two spaces as unmapped. Reference builds each
 * kind of converter once for the whole run.
 */
#include "TReferenceConverter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr unsigned FirstLead = 0x81;
constexpr unsigned FirstTrail = 0x40;
constexpr unsigned FirstCharacterByte = 0xA1;
// Two spaces mark a code without a counterpart; since HasCounterpart and the unmapped count
// compare against it, a table entry of two spaces counts as unmapped too.
constexpr std::string_view Spaces = "  ";

// Where each strict table begins; the file holds two bytes for every code
// from there on.
constexpr unsigned Gb2BigBase = 0xA1A1;
constexpr unsigned Big2GbBase = 0xA140;

// A four-byte record: the code's number (little-endian), its entry, two zeros.
constexpr std::size_t FourByteRecord = 8;

std::vector<char> ReadTable(const char* name) {
    const std::string path = std::string(QUENDREL_TABLE_DIR) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    // A missing file reads as no bytes, so a missing and an empty table both throw.
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        throw std::runtime_error("cannot read the code table " + path);
    return bytes;
}

const char* TableName(ConversionDirection direction, ReferenceTables tables) {
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    if (tables == ReferenceTables::Strict)
        return toBig5 ? "GB2BIG" : "BIG2GB";
    return toBig5 ? "GB2BIGFULL" : "BIG2GBFULL";
}

unsigned Byte(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

bool IsDigit(unsigned byte) {
    return byte >= '0' && byte <= '9';
}

bool IsFourByteLead(unsigned byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

} // namespace

TReferenceConverter::TReferenceConverter(ConversionDirection direction, ReferenceTables tables)
    : FEntries(ReadTable(TableName(direction, tables))),
      FBase(direction == ConversionDirection::GbToBig5 ? Gb2BigBase : Big2GbBase),
      FByPair(tables == ReferenceTables::Full) {
    if (tables != ReferenceTables::Full || direction != ConversionDirection::GbToBig5)
        return;
    // The loop bound skips a trailing partial record; a repeated number keeps its first entry, as
    // emplace does not replace one.
    const std::vector<char> records = ReadTable("GB2BIGFOUR");
    for (std::size_t at = 0; at + FourByteRecord <= records.size(); at += FourByteRecord) {
        std::uint32_t number = 0;
        for (std::size_t i = 0; i < 4; ++i)
            number |= std::uint32_t{static_cast<unsigned char>(records[at + i])} << (8 * i);
        FFourBytes.emplace(number, ByteString(&records[at + 4], 2));
    }
}

std::string_view TReferenceConverter::Entry(unsigned code) const {
    std::size_t index = 0;
    // Code 0xB0A1 gives index 0xA1B0, that is 41392, whose entry is bytes 82784 and 82785.
    if (FByPair) {
        // Each pair at the place its two bytes read as a little-endian number.
        index = (code & 0xFF) << 8 | code >> 8;
    } else {
        // Codes below the base, and any index past the end of the file, map to Spaces; with base
        // 0xA1A1, code 0xA1A3 reads index 2, bytes 4 and 5.
        if (code < FBase)
            return Spaces;
        index = code - FBase;
    }
    if (2 * index + 1 >= FEntries.size())
        return Spaces;
    return {&FEntries[2 * index], 2};
}

bool TReferenceConverter::HasCounterpart(unsigned code) const {
    return Entry(code) != Spaces;
}

bool TReferenceConverter::StartsFourByteCode(std::string_view line, std::size_t at) const {
    return !FFourBytes.empty() && at + 3 < line.size() && IsFourByteLead(Byte(line, at)) &&
           IsDigit(Byte(line, at + 1)) && IsFourByteLead(Byte(line, at + 2)) &&
           IsDigit(Byte(line, at + 3));
}

std::string_view TReferenceConverter::FourByteEntry(std::string_view at) const {
    // Numbers the four-byte codes in order: each lead byte spans 126 values (0x81 to 0xFE) and
    // each digit 10, so 81 30 81 31 gives ((0 * 10 + 0) * 126 + 0) * 10 + 1 = 1.
    const std::uint32_t number =
        (((Byte(at, 0) - 0x81) * 10 + Byte(at, 1) - '0') * 126 + Byte(at, 2) - 0x81) * 10 +
        Byte(at, 3) - '0';
    const auto found = FFourBytes.find(number);
    return found == FFourBytes.end() ? Spaces : std::string_view(found->second);
}

TReferenceConverter::Result TReferenceConverter::ConvertLine(std::string_view line) const {
    Result result;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned byte = Byte(line, i);
        const unsigned next = i + 1 < line.size() ? Byte(line, i + 1) : 0;
        std::string_view entry;
        // A byte from 0x81 followed by one from 0x40 is taken as a two-byte code first; a
        // four-byte code's second byte is a digit, below 0x40, so it never matches here.
        if (byte >= FirstLead && next >= FirstTrail) {
            entry = Entry(byte << 8 | next);
            ++i;
        } else if (StartsFourByteCode(line, i)) {
            entry = FourByteEntry(line.substr(i, 4));
            i += 3;
        } else if (byte >= FirstCharacterByte) {
            entry = Spaces;
        } else {
            result.text += line[i];
            continue;
        }
        result.text += entry;
        // Adds 1 for each entry equal to Spaces, whether a code without a counterpart or a stray
        // high byte.
        result.unmapped += entry == Spaces;
    }
    return result;
}

// Function-local statics: all four converters are built, and their tables read, on the first call,
// then shared by every later call.
const TReferenceConverter& Reference(ConversionDirection direction, ReferenceTables tables) {
    static const TReferenceConverter gbToBig5(ConversionDirection::GbToBig5);
    static const TReferenceConverter big5ToGb(ConversionDirection::Big5ToGb);
    static const TReferenceConverter strictGbToBig5(ConversionDirection::GbToBig5,
                                                    ReferenceTables::Strict);
    static const TReferenceConverter strictBig5ToGb(ConversionDirection::Big5ToGb,
                                                    ReferenceTables::Strict);
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    if (tables == ReferenceTables::Strict)
        return toBig5 ? strictGbToBig5 : strictBig5ToGb;
    return toBig5 ? gbToBig5 : big5ToGb;
}

// Keeps only the converted text of the default tables, dropping the unmapped count.
ByteString ReferenceLine(ConversionDirection direction, std::string_view line) {
    return Reference(direction).ConvertLine(line).text;
}
