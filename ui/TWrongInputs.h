#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "TConversionWatch.h"
#include "TInputCheck.h"
#include "TextEncoding.h"

#include <vector>

class QWidget;

// What the user answers to the question about sources of the wrong kind.
enum class WrongInputAnswer {
    Skip,
    Convert,
    // Convert them, reading them as UTF-8.
    ReadAsUtf8,
};

// The sources of a run that look like another kind of text than its
// direction reads, and the question whether to convert them anyway.
class TWrongInputs {
  public:
    // Looks at the start of each of `sources` that is a regular file. One
    // that cannot be read is left to the conversion, which tells why; what a
    // pipe or a device gives is read once, by the conversion.
    // Stops with EConversionCancelled once `watch` is cancelled.
    void Find(const std::vector<ByteString>& sources, ConversionDirection direction,
              TextEncoding encoding, TConversionWatch& watch);

    bool Empty() const { return FFound.empty(); }
    bool Contains(const ByteString& source) const;

    // Asks once for all of them whether to convert them anyway; No by
    // default. Where every source looks like UTF-8 and is read otherwise,
    // the question offers "Read as UTF-8" too. Skip when there are none.
    WrongInputAnswer Ask(QWidget* parent) const;

  private:
    struct Found {
        ByteString source;
        TextLooks looks;
    };

    std::vector<Found> FFound;
    std::size_t FSourceCount = 0;
    ConversionDirection FDirection = ConversionDirection::GbToBig5;
    TextEncoding FEncoding = TextEncoding::Gbk;
};
