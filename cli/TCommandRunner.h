#pragma once

#include "ByteString.h"
#include "ConvertFile.h"
#include "TBatchRunner.h"
#include "TCommandLine.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

// Runs the conversion a command line asks for: one file or stream, or a
// batch by the rules of the window's Files page (TBatchRunner). Messages go
// to `errors` as "quendrel-convert: FILE: message"; a batch that stops early
// lists the files it did not convert.
class TCommandRunner {
  public:
    TCommandRunner(const TCommandLine& commandLine, std::ostream& errors);

    // Returns the exit status: Converted when every file converted, Failed
    // otherwise.
    int Run();

  private:
    void ConvertSingle(const Converters& converters);
    void ConvertBatch(const Converters& converters);
    std::vector<BatchSource> BatchSources() const;

    void ShowUnmapped(const ByteString& fileName, std::size_t unmapped);
    // "quendrel-convert: FILE: message", without FILE when it is empty.
    void Show(const ByteString& fileName, const TMessage& message);
    void ShowNotConverted(const std::vector<ByteString>& sources);

    const TCommandLine& FCommandLine;
    std::ostream& FErrors;
    bool FFailed = false;
};
