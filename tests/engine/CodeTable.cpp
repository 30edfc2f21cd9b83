/*
 * Loads a raw-data resource into bytes read as two-byte big-endian entries, indexed from a base
 * code.
 */
#include "CodeTable.h"

#include "TResourceStream.h"

#include <algorithm>

namespace {

std::vector<unsigned char> ReadResource(std::string_view name) {
    TResourceStream stream(0, name, ResourceType::RawData);
    return {stream.Memory(), stream.Memory() + stream.Size()};
}

} // namespace

CodeTable::CodeTable(std::string_view name, unsigned base)
    : FBytes(ReadResource(name)), FBase(base) {}

unsigned CodeTable::Entry(unsigned code) const {
    // The entry for code FBase + 1 sits at bytes 2 and 3; a code past the table's end makes at()
    // throw std::out_of_range.
    const std::size_t offset = std::size_t{code - FBase} * 2;
    return FBytes.at(offset) << 8 | FBytes.at(offset + 1);
}

bool CodeTable::ContainsZeroByte() const {
    return std::find(FBytes.begin(), FBytes.end(), 0) != FBytes.end();
}

std::vector<unsigned> ReadCodeList(std::string_view name) {
    const std::vector<unsigned char> bytes = ReadResource(name);
    std::vector<unsigned> codes;
    // An odd trailing byte is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        codes.push_back(bytes[i] << 8 | bytes[i + 1]);
    return codes;
}
