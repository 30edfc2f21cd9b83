#pragma once

#include "ByteString.h"
#include "TMessage.h"

#include <functional>

// What the program tells the user beside a conversion's own messages, such
// as a file put back from the copy of its old text that a stopped run left.
// Goes to standard error as "program: file: message" until the program says
// where it goes.
class TNotices {
  public:
    using Teller = std::function<void(const ByteString& fileName, const TMessage& message)>;

    static void SetTeller(Teller teller);
    static void Tell(const ByteString& fileName, const TMessage& message);
};
