#pragma once

#include "ByteString.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Everything the program tells the user. Each has one English form, with %1,
// %2... for its arguments, in Messages.cpp; the window translates that form
// and fills in the same arguments, so nothing is ever read back from a text.
enum class MessageId {
    // A text from outside the program, told as it stands: %1.
    Verbatim,
    // The text-file runtime's errors.
    FileNotFound,
    InvalidFilename,
    TooManyOpenFiles,
    FileAccessDenied,
    ReadBeyondEndOfFile,
    DiskFull,
    InvalidNumericInput,
    IoError,
    // Codes told with their reason.
    ClosedFile,
    FileInUse,
    SameFile,
    ChangedWhileRead,
    LockFailed,
    BrokenPipe,
    FileTooLarge,
    DeviceError,
    LinkLoop,
    // A sticky folder's file or link of another user.
    PermissionDenied,
    // A failure in the temporary folder, not the destination's: %1 in %2.
    InTemporaryFolder,
    // The other platform services'.
    ResourceNotFound,
    CodePageNotAvailable,
    CannotCreateFile,
    StreamWriteError,
    PhraseTableDamaged,
    // Conversion and batches.
    TextAfterEndMark,
    CannotCreateFolder,
    FileNameTooLong,
    SuffixHoldsSlash,
    ChooseDestinationFolder,
    ChooseSourceFile,
    ChooseDestinationFile,
    NotAFile,
    DestinationIsSourceFolder,
    DestinationInsideSourceFolder,
    SourceFolderInsideDestination,
    DestinationIsListedSource,
    SharedDestination,
    // The old text of a file written in place, kept until the new one is whole.
    OldTextPutBack,
    OldTextKeptIn,
    OldTextOfAnother,
    OneFileNotConverted,
    FilesNotConverted,
    NotConverted,
    OneUnmapped,
    Unmapped,
    // Input that looks like another kind of text than the direction's.
    WrongInput,
    ConvertWrongInput,
    ConvertWrongInputs,
    // The end of a batch that left out or failed files.
    BatchCount,
    BatchCountLine,
    OneFileLeftOut,
    FilesLeftOut,
    OneFileFailed,
    FilesFailed,
    // Input found to be of another kind further on, with where it begins:
    // refused, or, when the output has gone out already, told.
    WrongInputFrom,
    WrongOutputFrom,
    // A failed file operation's message, what was being done (one of the
    // operations below) and the system's reason.
    WithReason,
    OpeningForReading,
    OpeningForWriting,
    Reading,
    Writing,
    Closing,
    CreatingFolder,
    ReadingFolder,
    FinishingFile,
    // The end of a batch whose files converted with a note.
    OneFileWithNote,
    FilesWithNotes,
};

// A message as a value: which one, and its arguments (file names, counts,
// codes) as text.
class TMessage {
  public:
    explicit TMessage(MessageId id, std::vector<ByteString> arguments = {})
        : FId(id), FArguments(std::move(arguments)) {}

    MessageId Id() const { return FId; }
    const std::vector<ByteString>& Arguments() const { return FArguments; }

    // The message followed by what was being done and the system's reason
    // in its words (strerror), as WithReason puts them: "File access denied:
    // cannot open for writing (Read-only file system)".
    TMessage Because(MessageId operation, ByteString reason) const;
    // What was being done when it failed; none when no reason is given.
    std::optional<MessageId> Operation() const { return FOperation; }
    const ByteString& Reason() const { return FReason; }

    // The message in English.
    ByteString Text() const;

  private:
    MessageId FId;
    std::vector<ByteString> FArguments;
    std::optional<MessageId> FOperation;
    ByteString FReason;
};

// The English form of a message, with %1, %2... for its arguments; the
// translations know the message by it.
const char* MessageForm(MessageId id);

// Context of the message forms in the translations.
constexpr std::string_view MessageContext = "Messages";

// `form` with each %N replaced by argument N, in one pass, so that an
// argument holding "%2" stays as it is.
ByteString FillIn(std::string_view form, const std::vector<ByteString>& arguments);
