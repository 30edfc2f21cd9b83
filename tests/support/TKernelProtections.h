#pragma once

#include <string>
#include <vector>

// The kernel's protections of shared sticky folders (fs.protected_symlinks,
// fs.protected_regular, fs.protected_fifos) set to one value while the
// object lives, and put back as they were. They are the whole machine's:
// tests keep them set no longer than a conversion takes, and one at a time,
// across processes, so that tests run side by side neither set them against
// each other nor put back each other's values.
class TKernelProtections {
  public:
    // Why they cannot be set here, or empty when they can.
    static std::string Unavailable();

    explicit TKernelProtections(int value);
    ~TKernelProtections();
    TKernelProtections(const TKernelProtections&) = delete;
    TKernelProtections& operator=(const TKernelProtections&) = delete;

  private:
    void Restore();

    std::vector<std::string> FSaved;
    int FLock = -1;
};
