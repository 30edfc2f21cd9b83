#include "GB2BIG.h"

namespace {

std::unique_ptr<TResourceStream> Open(ModuleHandle module, const char* name) {
    return std::make_unique<TResourceStream>(module, name, ResourceType::RawData);
}

std::span<const unsigned char> Bytes(const std::unique_ptr<TResourceStream>& stream) {
    if (stream == nullptr)
        return {};
    return {stream->Memory(), stream->Size()};
}

} // namespace

TGB2BIG::TGB2BIG(CodeTables tables)
    : FTable(Open(FModule, tables == CodeTables::Strict ? "GB2BIG" : "GB2BIGFULL")),
      FExtra(tables == CodeTables::Strict ? Open(FModule, "GB2BIGPAIRS")
                                          : Open(FModule, "GB2BIGFOUR")),
      FPairs(tables == CodeTables::Strict ? TPairTable(Bytes(FTable), Base, Bytes(FExtra))
                                          : TPairTable(Bytes(FTable), Bytes(FExtra))) {}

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

std::size_t TGB2BIG::ConvertLines(PaddedPart lines, char* out) {
    return FPairs.ConvertLines(lines, out);
}

TextStep TGB2BIG::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending) {
    return FPairs.ConvertText(text, out, room, pending);
}
