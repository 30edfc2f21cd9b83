#include "TReferenceConverter.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

constexpr unsigned FirstLead = 0x81;
constexpr unsigned FirstTrail = 0x40;
constexpr unsigned FirstCharacterByte = 0xA1;
constexpr std::string_view Spaces = "  ";

// Where each table begins; the file holds two bytes for every code from there on.
constexpr unsigned Gb2BigBase = 0xA1A1;
constexpr unsigned Big2GbBase = 0xA140;

std::vector<char> ReadTable(const char* name) {
    const std::string path = std::string(QUENDREL_TABLE_DIR) + "/" + name;
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        throw std::runtime_error("cannot read the code table " + path);
    return bytes;
}

} // namespace

TReferenceConverter::TReferenceConverter(ConversionDirection direction)
    : FEntries(ReadTable(direction == ConversionDirection::GbToBig5 ? "GB2BIG" : "BIG2GB")),
      FBase(direction == ConversionDirection::GbToBig5 ? Gb2BigBase : Big2GbBase) {}

std::string_view TReferenceConverter::Entry(unsigned code) const {
    if (code < FBase || 2 * std::size_t{code - FBase} + 1 >= FEntries.size())
        return Spaces;
    return {&FEntries[2 * std::size_t{code - FBase}], 2};
}

bool TReferenceConverter::HasCounterpart(unsigned code) const {
    return Entry(code) != Spaces;
}

TReferenceConverter::Result TReferenceConverter::ConvertLine(std::string_view line) const {
    Result result;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const unsigned next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
        if (byte >= FirstLead && next >= FirstTrail) {
            const std::string_view entry = Entry(byte << 8 | next);
            result.text += entry;
            result.unmapped += entry == Spaces;
            ++i;
        } else if (byte >= FirstCharacterByte) {
            result.text += Spaces;
            ++result.unmapped;
        } else {
            result.text += line[i];
        }
    }
    return result;
}

const TReferenceConverter& Reference(ConversionDirection direction) {
    static const TReferenceConverter gbToBig5(ConversionDirection::GbToBig5);
    static const TReferenceConverter big5ToGb(ConversionDirection::Big5ToGb);
    return direction == ConversionDirection::GbToBig5 ? gbToBig5 : big5ToGb;
}

ByteString ReferenceLine(ConversionDirection direction, std::string_view line) {
    return Reference(direction).ConvertLine(line).text;
}
