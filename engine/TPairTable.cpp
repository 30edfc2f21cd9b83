/*
 * Sets up a pair table's entries and runs its conversions. Each entry point first takes any
 * waiting bytes through ByteLoop::TakePending. It then hands the rest to the table's PairKernel
 * when the table is blockwise, or to ByteLoop's byte loop otherwise. Convert treats a whole string
 * as one line: it converts in place and moves to the part loop where a lone lead byte makes the
 * text grow.
 */
#include "TPairTable.h"

#include "ByteLoop.h"
#include "PairKernel.h"

namespace {

// Whether every entry is two spaces or a double-byte code: two non-zero
// bytes, the first with its top bit set.
bool HasCodesOrSpacesOnly(std::span<const unsigned char> entries) {
    // A trailing odd byte forms no entry and is not checked.
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        const unsigned char* const entry = entries.data() + i;
        if (!PairEntries::IsSpaces(entry) && (entry[0] < 0x80 || entry[1] == 0))
            return false;
    }
    return true;
}

const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

} // namespace

// byPair is used only when it is exactly ByPairSize bytes; otherwise Entry subtracts the base and
// checks the count. Example: base 0xA140 allows at most 0x10000 - 0xA140 = 0x5EC0 entries for the
// block loop.
TPairTable::TPairTable(std::span<const unsigned char> entries, std::uint16_t base,
                       std::span<const unsigned char> byPair)
    : FEntries{entries.data(), byPair.size() == ByPairSize ? byPair.data() : nullptr,
               entries.size() / 2, base, nullptr},
      FBlockwise(HasCodesOrSpacesOnly(entries.first(2 * FEntries.count)) &&
                 FEntries.count <= 0x10000 - std::size_t{base}),
      FKernel(&PairKernels::Best()) {}

// With count 0 and no whole byPair table, every pair gives two spaces and the table is never
// blockwise; a fourBytes span with no data pointer builds no index.
TPairTable::TPairTable(std::span<const unsigned char> byPair,
                       std::span<const unsigned char> fourBytes)
    : FEntries{byPair.data(), byPair.size() == ByPairSize ? byPair.data() : nullptr, 0, 0, nullptr},
      FBlockwise(FEntries.byPair != nullptr && HasCodesOrSpacesOnly(byPair)),
      FFourBytes(fourBytes.data() != nullptr ? std::make_shared<TFourByteIndex>(fourBytes)
                                             : nullptr),
      FKernel(&PairKernels::Best()) {
    // Set in the body because FEntries is initialized before FFourBytes exists; copies of the
    // table share the index, so this pointer stays valid in every copy.
    FEntries.four = FFourBytes.get();
}

// Copies everything, the shared four-byte index included, and replaces only the kernel.
TPairTable::TPairTable(const TPairTable& table, const PairKernel& kernel) : TPairTable(table) {
    FKernel = &kernel;
}

ByteString TPairTable::Convert(std::string_view source) const {
    std::size_t unmapped = 0;
    return Convert(source, unmapped);
}

ByteString TPairTable::Convert(std::string_view source, std::size_t& unmapped) const {
    ByteString result;
    PendingLead pending;
    if (!FBlockwise) {
        ConvertPart(source, result, pending, unmapped);
        FinishLine(result, pending, unmapped);
        return result;
    }
    // Converted where it stands: each pair's entry takes the pair's place.
    // The zeros after it are what the last block reads past the text and
    // room for a final lone lead byte's two.
    result.reserve(source.size() + ExtraRoom);
    result.append(source);
    result.append(ExtraRoom, '\0');
    const InPlaceRun done =
        FKernel->convertInPlace(FEntries, result.data(), source.size(), pending, unmapped);
    result.resize(done.written);
    // A lone lead byte inside the text gives two bytes for one: from there
    // on the text no longer fits in its own place.
    if (done.stopped)
        ConvertPart(source.substr(done.taken), result, pending, unmapped);
    FinishLine(result, pending, unmapped);
    return result;
}

char* TPairTable::ConvertPart(std::string_view part, char* out, PendingLead& pending,
                              std::size_t& unmapped) const {
    const unsigned char* in = Bytes(part.data());
    const unsigned char* const end = in + part.size();
    // An empty part returns before TakePending, so a waiting byte keeps waiting.
    if (in == end)
        return out;
    out = ByteLoop::TakePending(FEntries, in, end, out, pending, unmapped);
    if (!FBlockwise)
        return ByteLoop::ConvertBytes(FEntries, in, end, out, pending, unmapped);
    // false here and true in the PaddedPart overload, which alone promises Overread readable bytes
    // past the end.
    return FKernel->convertPart(FEntries, in, end, false, out, pending, unmapped);
}

char* TPairTable::ConvertPart(PaddedPart part, char* out, PendingLead& pending,
                              std::size_t& unmapped) const {
    const unsigned char* in = Bytes(part.bytes.data());
    const unsigned char* const end = in + part.bytes.size();
    if (in == end)
        return out;
    out = ByteLoop::TakePending(FEntries, in, end, out, pending, unmapped);
    if (!FBlockwise)
        return ByteLoop::ConvertBytes(FEntries, in, end, out, pending, unmapped);
    return FKernel->convertPart(FEntries, in, end, true, out, pending, unmapped);
}

void TPairTable::ConvertPart(std::string_view part, std::string& out, PendingLead& pending,
                             std::size_t& unmapped) const {
    const std::size_t start = out.size();
    // Room covers the worst case: 10 bytes get 10 + 5 + 128 = 143 bytes, and the string is then
    // shrunk to what was written.
    out.resize(start + Room(part.size()));
    const char* const end = ConvertPart(part, out.data() + start, pending, unmapped);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

char* TPairTable::FinishLine(char* out, PendingLead& pending, std::size_t& unmapped) const {
    return ByteLoop::FinishLine(FEntries, out, pending, unmapped);
}

void TPairTable::FinishLine(std::string& out, PendingLead& pending, std::size_t& unmapped) const {
    // Six bytes is the most FinishLine writes.
    char entry[6];
    const char* const end = FinishLine(entry, pending, unmapped);
    out.append(entry, static_cast<std::size_t>(end - entry));
}

std::size_t TPairTable::ConvertLines(PaddedPart lines, char* out, LineEndStyle style,
                                     std::size_t& unmapped) const {
    // Returning 0 leaves all of the text to be converted some other way.
    if (!FBlockwise)
        return 0;
    const unsigned char* const start = Bytes(lines.bytes.data());
    return FKernel->convertLines(FEntries, start, start + lines.bytes.size(), out, style, unmapped);
}

TextStep TPairTable::ConvertText(PaddedPart text, char* out, std::size_t room, PendingLead& pending,
                                 LineEndStyle style) const {
    const unsigned char* const start = Bytes(text.bytes.data());
    const unsigned char* const end = start + text.bytes.size();
    // Empty text or too little room returns an all-zero TextStep and leaves `pending` as it was.
    if (start == end || room < TextRoom)
        return {};
    if (!FBlockwise)
        return ByteLoop::ConvertText(FEntries, start, end, out, room, pending, style);
    return FKernel->convertText(FEntries, start, end, out, room, pending, style);
}
