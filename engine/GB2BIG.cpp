#include "GB2BIG.h"

#include "TResourceStream.h"

TGB2BIG::TGB2BIG() : TGB2BIG(ProgramResourceBytes("GB2BIG")) {}

TGB2BIG::TGB2BIG(std::span<const unsigned char> entries)
    : TPairTable(entries, Base, ProgramResourceBytes("GB2BIGPAIRS")) {}
