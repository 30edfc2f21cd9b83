#include "BIG2GB.h"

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

TBIG2GB::TBIG2GB(CodeTables tables)
    : FTable(Open(FModule, tables == CodeTables::Strict ? "BIG2GB" : "BIG2GBFULL")),
      FExtra(tables == CodeTables::Strict ? Open(FModule, "BIG2GBPAIRS") : nullptr),
      FPairs(tables == CodeTables::Strict ? TPairTable(Bytes(FTable), Base, Bytes(FExtra))
                                          : TPairTable(Bytes(FTable), Bytes(FExtra))) {}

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

std::size_t TBIG2GB::ConvertLines(PaddedPart lines, char* out) {
    return FPairs.ConvertLines(lines, out);
}

TextStep TBIG2GB::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending) {
    return FPairs.ConvertText(text, out, room, pending);
}
