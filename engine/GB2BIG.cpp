#include "GB2BIG.h"

#include "TResourceStream.h"

TGB2BIG::TGB2BIG(CodeTables tables) : TPairTable(Open(tables)), FTables(tables) {}

TPairTable TGB2BIG::Open(CodeTables tables) {
    // The first table is opened first, so that a program without tables names it.
    if (tables == CodeTables::Strict) {
        const std::span<const unsigned char> entries = ProgramResourceBytes("GB2BIG");
        return TPairTable(entries, Base, ProgramResourceBytes("GB2BIGPAIRS"));
    }
    const std::span<const unsigned char> byPair = ProgramResourceBytes("GB2BIGFULL");
    return TPairTable(byPair, ProgramResourceBytes("GB2BIGFOUR"));
}
