#include "BIG2GB.h"

#include "TResourceStream.h"

TBIG2GB::TBIG2GB(CodeTables tables) : TPairTable(Open(tables)), FTables(tables) {}

TPairTable TBIG2GB::Open(CodeTables tables) {
    // The first table is opened first, so that a program without tables names it.
    if (tables == CodeTables::Strict) {
        const std::span<const unsigned char> entries = ProgramResourceBytes("BIG2GB");
        return TPairTable(entries, Base, ProgramResourceBytes("BIG2GBPAIRS"));
    }
    const std::span<const unsigned char> byPair = ProgramResourceBytes("BIG2GBFULL");
    return TPairTable(byPair, std::span<const unsigned char>{});
}
