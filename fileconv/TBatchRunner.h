#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "ConvertFile.h"

#include <cstddef>
#include <functional>
#include <vector>

// One source of a batch and where it is written.
struct BatchEntry {
    ByteString source;
    ByteString dest;
};

// A batch conversion of the Files page and of quendrel-convert: the
// destination names, the checks made before anything is written, and the
// loop with its failure rules. How messages and progress reach the user is
// the caller's.
class TBatchRunner {
  public:
    // A message shown from inside one file's conversion, and that file.
    using ShowFileMessage =
        std::function<void(const ByteString& fileName, const TMessage& message)>;
    // Called before each file, numbered from 1.
    using Progress =
        std::function<void(std::size_t number, std::size_t count, const ByteString& source)>;
    // Called after each file that was converted, whole or not.
    using Finished = std::function<void(const ByteString& source, const FileConversion& result)>;

    struct Reporting {
        ShowFileMessage showMessage;
        Progress progress;
        Finished finished;
    };

    // "In the same folder": each destination beside its source, named with
    // the suffix of BatchSuffix. Raises Exception for a suffix holding "/".
    static TBatchRunner SameFolder(const std::vector<ByteString>& sources,
                                   const ByteString& typedSuffix, ConversionDirection direction);

    // "In the other folder": the folder named by `fieldText`, under each
    // source's own name. Raises Exception when the folder is the first
    // source's folder, by name or reached through a link, and when it is
    // missing and cannot be created; only its last level is created.
    static TBatchRunner OtherFolder(const std::vector<ByteString>& sources,
                                    const ByteString& fieldText);

    const std::vector<BatchEntry>& Entries() const { return FEntries; }

    // Checks the whole batch first: a destination that is a listed source,
    // or that two entries share, refuses it (Exception naming the files;
    // EBatchStopped with "I/O error 32" for a source that would be its own
    // destination) and nothing is converted. Then converts the entries in
    // order: an error while opening or closing a file ends the batch with
    // EBatchStopped; one inside a file's conversion is shown and the next
    // file follows. Returns true when every file converted whole.
    bool Run(const ConversionOptions& options, const Converters& converters,
             const Reporting& reporting) const;

  private:
    explicit TBatchRunner(std::vector<BatchEntry> entries) : FEntries(std::move(entries)) {}

    void Check() const;
    std::vector<ByteString> SourcesFrom(std::size_t index) const;

    std::vector<BatchEntry> FEntries;
};
