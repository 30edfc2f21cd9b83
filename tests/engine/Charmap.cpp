/*
 * Reads a charmap extract line by line into two maps, code to code point and code point back to
 * code. Lines that fail to parse, and single-byte codes, are skipped, and a file yielding no codes
 * throws. Where several codes share a code point, the reverse map keeps the lowest.
 */
#include "Charmap.h"

#include <fstream>
#include <stdexcept>

namespace {

// "<U4E00>     /xd2/xbb   <CJK>" -> code 0xD2BB, code point U+4E00.
bool ParseLine(const char* line, unsigned& code, char32_t& codePoint) {
    unsigned long cp = 0;
    unsigned lead = 0, trail = 0;
    int used = 0;
    if (std::sscanf(line, "<U%lx>%n", &cp, &used) != 1)
        return false;
    if (std::sscanf(line + used, " /x%2x/x%2x", &lead, &trail) != 2)
        return false;
    // Each %2x reads at most two hex digits, so "/xd2/xbb" gives lead 0xD2 and trail 0xBB,
    // combined as 0xD2BB.
    code = lead << 8 | trail;
    codePoint = static_cast<char32_t>(cp);
    return true;
}

} // namespace

Charmap::Charmap(const std::string& name) {
    // The extract the tables are generated from.
    std::ifstream file(std::string(QUENDREL_TABLE_SOURCES) + "/" + name + ".charmap");
    std::string line;
    while (std::getline(file, line)) {
        unsigned code = 0;
        char32_t codePoint = 0;
        if (ParseLine(line.c_str(), code, codePoint) && code > 0xFF) {
            FCodePoints.emplace(code, codePoint);
            const auto [it, added] = FCodes.emplace(codePoint, code);
            // A repeated code point keeps the smaller code, whatever the line order.
            if (!added && code < it->second)
                it->second = code;
        }
    }
    // A missing file also ends up here, since getline fails at once.
    if (FCodePoints.empty())
        throw std::runtime_error("no charmap " + name + " in " + QUENDREL_TABLE_SOURCES);
}

std::optional<char32_t> Charmap::CodePoint(unsigned code) const {
    const auto it = FCodePoints.find(code);
    return it == FCodePoints.end() ? std::nullopt : std::optional(it->second);
}

std::optional<unsigned> Charmap::Code(char32_t codePoint) const {
    const auto it = FCodes.find(codePoint);
    return it == FCodes.end() ? std::nullopt : std::optional(it->second);
}
