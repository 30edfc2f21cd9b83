#include "GB2BIG.h"

TGB2BIG::TGB2BIG()
    : FTable(std::make_unique<TResourceStream>(FModule, "GB2BIG", ResourceType::RawData)),
      FTableByPair(
          std::make_unique<TResourceStream>(FModule, "GB2BIGPAIRS", ResourceType::RawData)),
      FPairs({FTable->Memory(), FTable->Size()}, Base,
             {FTableByPair->Memory(), FTableByPair->Size()}) {}

ByteString TGB2BIG::Convert(const ByteString& source) {
    return FPairs.Convert(source);
}

void TGB2BIG::ConvertPart(std::string_view part, std::string& out, PendingLead& pending) {
    FPairs.ConvertPart(part, out, pending);
}

void TGB2BIG::FinishLine(std::string& out, PendingLead& pending) {
    FPairs.FinishLine(out, pending);
}

char* TGB2BIG::ConvertPart(std::string_view part, char* out, PendingLead& pending) {
    return FPairs.ConvertPart(part, out, pending);
}

char* TGB2BIG::ConvertPart(PaddedPart part, char* out, PendingLead& pending) {
    return FPairs.ConvertPart(part, out, pending);
}

char* TGB2BIG::FinishLine(char* out, PendingLead& pending) {
    return FPairs.FinishLine(out, pending);
}

std::size_t TGB2BIG::ConvertLines(PaddedPart lines, char* out, LineEndStyle style) {
    return FPairs.ConvertLines(lines, out, style);
}

TextStep TGB2BIG::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                         LineEndStyle style) {
    return FPairs.ConvertText(text, out, room, pending, style);
}
