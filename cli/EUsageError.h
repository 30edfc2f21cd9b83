#pragma once

#include "Exception.h"

#include <string>

// A command line that cannot be run as it stands; the message says why. The
// command line's own texts are English only.
class EUsageError : public Exception {
  public:
    explicit EUsageError(const std::string& text)
        : Exception(TMessage(MessageId::Verbatim, {text})) {}
};
