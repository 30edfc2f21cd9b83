#pragma once

#include "ByteString.h"
#include "ConversionDirection.h"
#include "ConversionOptions.h"
#include "ConvertFile.h"
#include "TMessage.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class TReplacementGroup;

// A file given to a batch, and where the name it keeps "In the other folder"
// begins: after its folder part for a file listed by name, after the folder
// it was found under for one of an added folder.
struct BatchSource {
    ByteString name;
    std::size_t baseLength = 0;
    // Found under an added folder, which the destination folder may not
    // overlap.
    bool found = false;

    static BatchSource Listed(const ByteString& name);
    // `folderPrefixLength` is the length of the added folder's name ending
    // in "/" (TFolderScan::FolderPrefix), with which `name` begins.
    static BatchSource Found(const ByteString& name, std::size_t folderPrefixLength);
};

// One source of a batch and where it is written.
struct BatchEntry {
    ByteString source;
    ByteString dest;
    std::size_t baseLength = 0;

    // The source's path below the folder it was listed or found in.
    ByteString RelativeName() const { return source.substr(baseLength); }
};

// What a batch did, told at its end. Only the files left out or failed are
// kept, by name.
struct BatchSummary {
    struct Note {
        ByteString fileName;
        // Why it was left out, or the message its conversion stopped with.
        TMessage why;
    };

    std::size_t converted = 0;
    std::vector<Note> leftOut;
    std::vector<Note> failed;
    // Files converted whole with something told about them (bytes after an
    // end-of-file mark): no failure.
    std::vector<Note> notes;

    bool EveryFileConverted() const { return leftOut.empty() && failed.empty(); }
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
        std::function<void(std::size_t number, std::size_t count, const BatchEntry& entry)>;
    // Called after each file that was converted, whole or not.
    using Finished = std::function<void(const ByteString& source, const FileConversion& result)>;
    // Called for a file that the input check left out, with why.
    using LeftOut = std::function<void(const ByteString& source, const TMessage& why)>;

    struct Reporting {
        ShowFileMessage showMessage;
        Progress progress;
        Finished finished;
        LeftOut leftOut;
    };

    // "In the same folder": each destination beside its source, named with
    // the suffix of BatchSuffix. Raises Exception for a suffix holding "/".
    static TBatchRunner SameFolder(const std::vector<BatchSource>& sources,
                                   const ByteString& typedSuffix, ConversionDirection direction);
    static TBatchRunner SameFolder(const std::vector<ByteString>& sources,
                                   const ByteString& typedSuffix, ConversionDirection direction);

    // "In the other folder": the folder named by `fieldText`, each source at
    // its path below the folder it was listed or found in. Raises Exception
    // when the folder is the first source's folder, by its exact name or as
    // the same folder, when it is inside a folder the sources were found in
    // or holds one, and when more than its last level is missing. Run creates
    // it and the folders of each path, once the batch has passed its checks.
    static TBatchRunner OtherFolder(const std::vector<BatchSource>& sources,
                                    const ByteString& fieldText);
    static TBatchRunner OtherFolder(const std::vector<ByteString>& sources,
                                    const ByteString& fieldText);

    const std::vector<BatchEntry>& Entries() const { return FEntries; }

    // Checks the whole batch first: a destination that is a listed source,
    // or that two entries share, links followed, refuses it (Exception
    // naming the files; EBatchStopped with "I/O error 32" for a source that
    // would be its own destination, "File name too long" for a name the file
    // system cannot take) and nothing is created. Then converts the entries in
    // order, as `cp -r` copies: a file that cannot be opened or closed, or
    // whose folder cannot be made, is shown and told in the summary as one
    // inside a file's conversion is, and the next file follows, as it does
    // after a source that ConvertFile refuses as the wrong kind of text
    // (EWrongInput), which is left out; its folder is not made for it.
    // New and replaced files get their names a group at a time
    // (TReplacementGroup): a failure then ends the batch with EBatchStopped,
    // and every destination is its old or its whole new text.
    // A cancelled `watch` ends the batch with EConversionCancelled, between
    // files or inside one, whose destination is then not kept; the files
    // before it are put in place.
    BatchSummary Run(const ConversionOptions& options, const Converters& converters,
                     const Reporting& reporting, TConversionWatch* watch = nullptr) const;

  private:
    TBatchRunner(std::vector<BatchEntry> entries, ByteString folder)
        : FEntries(std::move(entries)), FFolder(std::move(folder)) {}

    void Check() const;
    void CheckNameLengths() const;
    void CreateFolder() const;
    void MakeFolderOf(const BatchEntry& entry, ByteString& made) const;
    std::vector<ByteString> SourcesFrom(std::size_t index) const;
    void PutInPlace(TReplacementGroup& group, std::vector<std::size_t>& waiting,
                    std::size_t next) const;

    std::vector<BatchEntry> FEntries;
    // The destination folder "In the other folder", ending in "/"; empty "In
    // the same folder". Run creates it.
    ByteString FFolder;
};
