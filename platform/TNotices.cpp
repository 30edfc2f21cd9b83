/*
 * Keeps one teller for the whole process behind a mutex. Tell copies it under the lock and calls
 * it outside, falling back to standard error when none is set.
 */
#include "TNotices.h"

#include "FileNames.h"

#include <cerrno>
#include <iostream>
#include <mutex>
#include <utility>

namespace {

std::mutex Guard;

TNotices::Teller& CurrentTeller() {
    static TNotices::Teller teller;
    return teller;
}

} // namespace

void TNotices::SetTeller(Teller teller) {
    const std::lock_guard lock(Guard);
    CurrentTeller() = std::move(teller);
}

void TNotices::Tell(const ByteString& fileName, const TMessage& message) {
    Teller teller;
    {
        const std::lock_guard lock(Guard);
        // Called outside the lock, so a teller may itself call SetTeller.
        teller = CurrentTeller();
    }
    if (teller) {
        teller(fileName, message);
        return;
    }
    std::cerr << program_invocation_short_name << ": " << ShownName(fileName) << ": "
              << ShownName(message.Text()) << std::endl;
}
