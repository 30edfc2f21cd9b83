#include "TWholeTextCheck.h"

#include <algorithm>

namespace {

// No character of the encodings read holds a byte below this, so a
// stretch that ends before one cuts none. (GB18030's four-byte
// characters hold digits, 0x30 to 0x39.)
constexpr unsigned char Boundary = 0x30;

std::size_t FindBoundary(std::string_view bytes) {
    const auto at = std::find_if(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < Boundary; });
    return static_cast<std::size_t>(at - bytes.begin());
}

} // namespace

void TWholeTextCheck::Add(std::string_view bytes) {
    while (!bytes.empty() && !FWrong) {
        std::size_t count = 0;
        if (FStretchSize < TInputCheck::SampleSize) {
            count = static_cast<std::size_t>(
                std::min<std::uint64_t>(bytes.size(), TInputCheck::SampleSize - FStretchSize));
        } else {
            count = FindBoundary(bytes);
            if (count == 0) {
                // The next stretch begins at a byte below 0x30, so that it
                // can never begin with a byte order mark.
                EndStretch();
                continue;
            }
        }
        FStretch.Add(bytes.substr(0, count));
        FStretchSize += count;
        bytes.remove_prefix(count);
    }
}

std::optional<WrongStretch> TWholeTextCheck::Finish() {
    if (!FWrong)
        EndStretch();
    return FWrong;
}

void TWholeTextCheck::EndStretch() {
    const TextLooks looks = FStretch.Looks();
    if (TInputCheck::IsWrongInput(looks, FDirection)) {
        FWrong = WrongStretch{looks, FStretchStart + FStretch.SignsFrom()};
        return;
    }
    FStretchStart += FStretchSize;
    FStretchSize = 0;
    FStretch = TInputCheck(FDirection);
}
