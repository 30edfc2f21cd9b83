#include "BIG2GB.h"

#include "TResourceStream.h"

TBIG2GB::TBIG2GB() : TBIG2GB(ProgramResourceBytes("BIG2GB")) {}

TBIG2GB::TBIG2GB(std::span<const unsigned char> entries)
    : TPairTable(entries, Base, ProgramResourceBytes("BIG2GBPAIRS")) {}
