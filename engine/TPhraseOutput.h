#pragma once

#include "TextResize.h"

#include <cstddef>
#include <vector>

// The result of conversion by phrase, written from the code table's text:
// that text is copied as far as nothing takes its place, and a phrase's or
// single's target is written in the place of what it takes. The table's
// text may lie further on in the same room; what is written never overtakes
// what is still to be read: a target that would is not written, and the
// output no longer fits.
class TPhraseOutput {
  public:
    // `resized`, when given, learns each target of another length than what
    // it takes.
    TPhraseOutput(const char* converted, char* result, std::vector<TextResize>* resized = nullptr)
        : FConverted(converted), FResult(result), FResized(resized) {}

    // Writes `target` in the place of the `length` bytes of the table's text
    // at `at`, which the source's bytes at `sourceAt` gave; returns how many
    // characters it puts right that the table gave two spaces for.
    std::size_t Replace(std::size_t at, std::size_t length, const unsigned char* target,
                        std::size_t targetLength, std::size_t sourceAt);
    // Copies the table's text up to `at`.
    void CopyUpTo(std::size_t at);

    std::size_t Written() const { return FWritten; }
    bool Fits() const { return FFits; }

  private:
    const char* FConverted;
    char* FResult;
    std::vector<TextResize>* FResized;
    // The table's text up to here is in the result, which has this size.
    std::size_t FCopied = 0;
    std::size_t FWritten = 0;
    bool FFits = true;
};
