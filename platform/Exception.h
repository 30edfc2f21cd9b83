#pragma once

#include "TMessage.h"

#include <stdexcept>
#include <string>

// Root of the errors the program raises; the message is what the user sees.
class Exception : public std::runtime_error {
  public:
    explicit Exception(TMessage message)
        : std::runtime_error(message.Text()), FMessage(std::move(message)) {}

    // The message in English.
    std::string Message() const { return what(); }
    // The message as a value, for the window to translate.
    const TMessage& Value() const { return FMessage; }

  private:
    TMessage FMessage;
};

// A named program resource that the executable does not carry.
class EResNotFound : public Exception {
  public:
    using Exception::Exception;
};
