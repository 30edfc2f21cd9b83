#pragma once

#include "ByteString.h"
#include "Exception.h"

#include <utility>
#include <vector>

// A batch that ended early. The message is the error's own; the file it
// concerns and the sources left unconverted travel beside it, for each
// front end to tell the user in its own way.
class EBatchStopped : public Exception {
  public:
    EBatchStopped(TMessage message, ByteString fileName, std::vector<ByteString> notConverted)
        : Exception(std::move(message)), FFileName(std::move(fileName)),
          FNotConverted(std::move(notConverted)) {}

    const ByteString& FileName() const { return FFileName; }
    // In the order of the list; the file that failed is among them when it
    // was not converted.
    const std::vector<ByteString>& NotConverted() const { return FNotConverted; }

  private:
    ByteString FFileName;
    std::vector<ByteString> FNotConverted;
};
