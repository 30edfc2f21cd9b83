#pragma once

#include <sys/resource.h>

// Limits the size of files this process writes, and restores the limit: a
// write past it fails with EFBIG instead of raising SIGXFSZ.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  private:
    rlimit FSaved{};
    void (*FSavedHandler)(int);
};
