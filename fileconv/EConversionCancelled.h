#pragma once

#include <exception>

// A conversion the user stopped. It is no error: no message goes with it,
// and nothing of the file under way is kept.
class EConversionCancelled : public std::exception {
  public:
    const char* what() const noexcept override { return "conversion cancelled"; }
};
