/*
 * Lists the program's built-in data blocks as named RawData entries, each spanning a pair of byte
 * arrays linked into the program, and returns them as one span. The table is built once, on the
 * first call of ProgramResources, and every later call returns the same entries.
 */
#include "ProgramResources.h"

#include <array>

extern "C" {
// Each block is known only by its first byte and the byte just past its last; the C linkage keeps
// these symbols under their plain, unmangled names.
extern const unsigned char quendrel_BIG2GB_begin[], quendrel_BIG2GB_end[];
extern const unsigned char quendrel_GB2BIG_begin[], quendrel_GB2BIG_end[];
extern const unsigned char quendrel_DUPCODE_begin[], quendrel_DUPCODE_end[];
extern const unsigned char quendrel_DUPDATA_begin[], quendrel_DUPDATA_end[];
extern const unsigned char quendrel_BIG2GBPAIRS_begin[], quendrel_BIG2GBPAIRS_end[];
extern const unsigned char quendrel_GB2BIGPAIRS_begin[], quendrel_GB2BIGPAIRS_end[];
extern const unsigned char quendrel_GB2BIGFULL_begin[], quendrel_GB2BIGFULL_end[];
extern const unsigned char quendrel_BIG2GBFULL_begin[], quendrel_BIG2GBFULL_end[];
extern const unsigned char quendrel_GB2BIGFOUR_begin[], quendrel_GB2BIGFOUR_end[];
extern const unsigned char quendrel_GB2BIGPHRASES_begin[], quendrel_GB2BIGPHRASES_end[];
extern const unsigned char quendrel_BIG2GBPHRASES_begin[], quendrel_BIG2GBPHRASES_end[];
extern const unsigned char quendrel_GB2BIGLOCAL_begin[], quendrel_GB2BIGLOCAL_end[];
extern const unsigned char quendrel_BIG2GBLOCAL_begin[], quendrel_BIG2GBLOCAL_end[];
extern const unsigned char quendrel_UNICODEMAP_begin[], quendrel_UNICODEMAP_end[];
}

namespace {

// The range runs from begin up to but not including end, so equal pointers give an empty block.
ResourceEntry RawData(std::string_view name, const unsigned char* begin, const unsigned char* end) {
    return {name, ResourceType::RawData, {begin, end}};
}

} // namespace

std::span<const ResourceEntry> ProgramResources() {
    // A function-local static, built on first use and kept for the program's life, so the span
    // returned below never dangles; std::array deduces its element type and its count of fourteen
    // from the initializers.
    static const std::array entries{
        RawData("BIG2GB", quendrel_BIG2GB_begin, quendrel_BIG2GB_end),
        RawData("GB2BIG", quendrel_GB2BIG_begin, quendrel_GB2BIG_end),
        RawData("DUPCODE", quendrel_DUPCODE_begin, quendrel_DUPCODE_end),
        RawData("DUPDATA", quendrel_DUPDATA_begin, quendrel_DUPDATA_end),
        RawData("BIG2GBPAIRS", quendrel_BIG2GBPAIRS_begin, quendrel_BIG2GBPAIRS_end),
        RawData("GB2BIGPAIRS", quendrel_GB2BIGPAIRS_begin, quendrel_GB2BIGPAIRS_end),
        RawData("GB2BIGFULL", quendrel_GB2BIGFULL_begin, quendrel_GB2BIGFULL_end),
        RawData("BIG2GBFULL", quendrel_BIG2GBFULL_begin, quendrel_BIG2GBFULL_end),
        RawData("GB2BIGFOUR", quendrel_GB2BIGFOUR_begin, quendrel_GB2BIGFOUR_end),
        RawData("GB2BIGPHRASES", quendrel_GB2BIGPHRASES_begin, quendrel_GB2BIGPHRASES_end),
        RawData("BIG2GBPHRASES", quendrel_BIG2GBPHRASES_begin, quendrel_BIG2GBPHRASES_end),
        RawData("GB2BIGLOCAL", quendrel_GB2BIGLOCAL_begin, quendrel_GB2BIGLOCAL_end),
        RawData("BIG2GBLOCAL", quendrel_BIG2GBLOCAL_begin, quendrel_BIG2GBLOCAL_end),
        RawData("UNICODEMAP", quendrel_UNICODEMAP_begin, quendrel_UNICODEMAP_end),
    };
    return entries;
}
