#include "BIG2GB.h"

TBIG2GB::TBIG2GB()
    : FTable(std::make_unique<TResourceStream>(FModule, "BIG2GB", ResourceType::RawData)),
      FTableByPair(
          std::make_unique<TResourceStream>(FModule, "BIG2GBPAIRS", ResourceType::RawData)),
      FPairs({FTable->Memory(), FTable->Size()}, Base,
             {FTableByPair->Memory(), FTableByPair->Size()}) {}

ByteString TBIG2GB::Convert(const ByteString& source) {
    return FPairs.Convert(source);
}

void TBIG2GB::ConvertPart(std::string_view part, std::string& out, PendingLead& pending) {
    FPairs.ConvertPart(part, out, pending);
}

void TBIG2GB::FinishLine(std::string& out, PendingLead& pending) {
    FPairs.FinishLine(out, pending);
}

char* TBIG2GB::ConvertPart(std::string_view part, char* out, PendingLead& pending) {
    return FPairs.ConvertPart(part, out, pending);
}

char* TBIG2GB::ConvertPart(PaddedPart part, char* out, PendingLead& pending) {
    return FPairs.ConvertPart(part, out, pending);
}

char* TBIG2GB::FinishLine(char* out, PendingLead& pending) {
    return FPairs.FinishLine(out, pending);
}

std::size_t TBIG2GB::ConvertLines(PaddedPart lines, char* out, LineEndStyle style) {
    return FPairs.ConvertLines(lines, out, style);
}

TextStep TBIG2GB::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                         LineEndStyle style) {
    return FPairs.ConvertText(text, out, room, pending, style);
}
