/*
 * Turns message values into English text. Each MessageId has a form in the table, in which %1 to
 * %9 mark the places for arguments. MessageForm finds the form and FillIn puts the arguments into
 * it. TMessage::Text fills the message's own form. When Because has added an operation and a
 * reason, it wraps the result in the WithReason form "%1: %2 (%3)": the text, then the operation's
 * words, then the reason. QT_TRANSLATE_NOOP is only defined where it is not already, and then it
 * yields the bare string. The strings stay marked for the translation collector, while the text
 * built here is always English.
 */
#include "TMessage.h"

#include <cstddef>
#include <iterator>

// The name the collector of the window's translations looks for; this
// library itself has no translations.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace {

// Pairs an id with its English form, which may hold %1 to %9.
struct Form {
    MessageId id;
    const char* text;
};

// Searched linearly and the first matching id is used. An id that is missing falls back to "%1" in
// MessageForm instead of failing.
constexpr Form Forms[] = {
    {MessageId::Verbatim, "%1"},
    {MessageId::FileNotFound, QT_TRANSLATE_NOOP("Messages", "File not found")},
    {MessageId::InvalidFilename, QT_TRANSLATE_NOOP("Messages", "Invalid filename")},
    {MessageId::TooManyOpenFiles, QT_TRANSLATE_NOOP("Messages", "Too many open files")},
    {MessageId::FileAccessDenied, QT_TRANSLATE_NOOP("Messages", "File access denied")},
    {MessageId::ReadBeyondEndOfFile, QT_TRANSLATE_NOOP("Messages", "Read beyond end of file")},
    {MessageId::DiskFull, QT_TRANSLATE_NOOP("Messages", "Disk full")},
    {MessageId::InvalidNumericInput, QT_TRANSLATE_NOOP("Messages", "Invalid numeric input")},
    {MessageId::IoError, QT_TRANSLATE_NOOP("Messages", "I/O error %1")},
    {MessageId::ClosedFile, QT_TRANSLATE_NOOP("Messages", "I/O error 6: the file is closed")},
    {MessageId::FileInUse,
     QT_TRANSLATE_NOOP("Messages", "I/O error 32: another program has the file open")},
    {MessageId::SameFile, QT_TRANSLATE_NOOP("Messages", "I/O error 32: the source and the "
                                                        "destination are the same file")},
    {MessageId::ChangedWhileRead,
     QT_TRANSLATE_NOOP("Messages", "I/O error 32: another program changed the file while it was "
                                   "read")},
    {MessageId::LockFailed,
     QT_TRANSLATE_NOOP("Messages", "I/O error 33: the file cannot be locked")},
    {MessageId::BrokenPipe,
     QT_TRANSLATE_NOOP("Messages", "I/O error 109: the program reading the pipe has closed it")},
    {MessageId::FileTooLarge,
     QT_TRANSLATE_NOOP("Messages", "I/O error 223: the file would exceed the size limit")},
    {MessageId::DeviceError,
     QT_TRANSLATE_NOOP("Messages", "I/O error 1117: the device reported an input/output error")},
    {MessageId::LinkLoop,
     QT_TRANSLATE_NOOP("Messages", "I/O error 1921: the symbolic links form a loop")},
    {MessageId::PermissionDenied, QT_TRANSLATE_NOOP("Messages", "Permission denied")},
    {MessageId::InTemporaryFolder, QT_TRANSLATE_NOOP("Messages", "%1 in the temporary folder %2")},
    {MessageId::ResourceNotFound, QT_TRANSLATE_NOOP("Messages", "Resource %1 not found")},
    {MessageId::CodePageNotAvailable,
     QT_TRANSLATE_NOOP("Messages", "Code page %1 is not available")},
    {MessageId::CannotCreateFile, QT_TRANSLATE_NOOP("Messages", "Cannot create file %1")},
    {MessageId::StreamWriteError, QT_TRANSLATE_NOOP("Messages", "Stream write error")},
    {MessageId::PhraseTableDamaged, QT_TRANSLATE_NOOP("Messages", "The phrase table is damaged")},
    {MessageId::TextAfterEndMark,
     QT_TRANSLATE_NOOP("Messages", "The text of %1 ends at the end-of-file mark (Ctrl+Z) at byte "
                                   "offset %2; the bytes after it were not converted.")},
    {MessageId::CannotCreateFolder, QT_TRANSLATE_NOOP("Messages", "Cannot create %1")},
    {MessageId::FileNameTooLong, QT_TRANSLATE_NOOP("Messages", "File name too long")},
    {MessageId::SuffixHoldsSlash,
     QT_TRANSLATE_NOOP("Messages", "The suffix should not contain \"/\".")},
    {MessageId::ChooseDestinationFolder,
     QT_TRANSLATE_NOOP("Messages", "Please choose a destination folder.")},
    {MessageId::ChooseSourceFile, QT_TRANSLATE_NOOP("Messages", "Please choose a source file.")},
    {MessageId::ChooseDestinationFile,
     QT_TRANSLATE_NOOP("Messages", "Please choose a destination file.")},
    {MessageId::NotAFile, QT_TRANSLATE_NOOP("Messages", "%1 is not a file.")},
    {MessageId::DestinationIsSourceFolder,
     QT_TRANSLATE_NOOP("Messages", "The destination folder should not be the source folder.")},
    {MessageId::DestinationInsideSourceFolder,
     QT_TRANSLATE_NOOP("Messages",
                       "The destination folder should not be inside the source folder %1.")},
    {MessageId::SourceFolderInsideDestination,
     QT_TRANSLATE_NOOP("Messages",
                       "The source folder %1 should not be inside the destination folder.")},
    {MessageId::DestinationIsListedSource,
     QT_TRANSLATE_NOOP("Messages", "The destination of %1 is %2, one of the files to convert; "
                                   "nothing was converted.")},
    {MessageId::SharedDestination,
     QT_TRANSLATE_NOOP("Messages",
                       "%1 and %2 have the same destination %3; nothing was converted.")},
    {MessageId::OldTextPutBack,
     QT_TRANSLATE_NOOP("Messages",
                       "left half written by a stopped conversion; its old text was put back")},
    {MessageId::OldTextKeptIn,
     QT_TRANSLATE_NOOP("Messages", "left half written; its old text is kept in %1")},
    {MessageId::OldTextOfAnother,
     QT_TRANSLATE_NOOP("Messages", "holds the old text of a file that a stopped conversion left "
                                   "half written")},
    {MessageId::OneFileNotConverted, QT_TRANSLATE_NOOP("Messages", "1 file was not converted: %1")},
    {MessageId::FilesNotConverted,
     QT_TRANSLATE_NOOP("Messages", "%1 files were not converted, the first of them %2")},
    {MessageId::NotConverted, QT_TRANSLATE_NOOP("Messages", "not converted")},
    {MessageId::OneUnmapped,
     QT_TRANSLATE_NOOP("Messages", "1 character without counterpart became two spaces")},
    {MessageId::Unmapped,
     QT_TRANSLATE_NOOP("Messages", "%1 characters without counterpart became two spaces")},
    {MessageId::WrongInput, QT_TRANSLATE_NOOP("Messages", "looks like %1, not %2; not converted")},
    {MessageId::ConvertWrongInput,
     QT_TRANSLATE_NOOP("Messages", "%1 looks like %2, not %3. Convert it anyway?")},
    {MessageId::ConvertWrongInputs,
     QT_TRANSLATE_NOOP("Messages", "These files look like other text than %1:\n%2\nConvert them "
                                   "anyway?")},
    {MessageId::BatchCount,
     QT_TRANSLATE_NOOP("Messages", "Converted: %1, left out: %2, failed: %3.")},
    {MessageId::BatchCountLine,
     QT_TRANSLATE_NOOP("Messages", "%1 converted, %2 left out, %3 failed")},
    {MessageId::OneFileLeftOut, QT_TRANSLATE_NOOP("Messages", "1 file left out:")},
    {MessageId::FilesLeftOut,
     QT_TRANSLATE_NOOP("Messages", "%1 files left out, the first of them:")},
    {MessageId::OneFileFailed, QT_TRANSLATE_NOOP("Messages", "1 file failed:")},
    {MessageId::FilesFailed, QT_TRANSLATE_NOOP("Messages", "%1 files failed, the first of them:")},
    {MessageId::WrongInputFrom,
     QT_TRANSLATE_NOOP("Messages", "looks like %1 from byte %2, not %3; not converted")},
    {MessageId::WrongOutputFrom,
     QT_TRANSLATE_NOOP("Messages",
                       "looks like %1 from byte %2, not %3; the output from there on is garbled")},
    {MessageId::WithReason, QT_TRANSLATE_NOOP("Messages", "%1: %2 (%3)")},
    {MessageId::OpeningForReading, QT_TRANSLATE_NOOP("Messages", "cannot open for reading")},
    {MessageId::OpeningForWriting, QT_TRANSLATE_NOOP("Messages", "cannot open for writing")},
    {MessageId::Reading, QT_TRANSLATE_NOOP("Messages", "cannot read")},
    {MessageId::Writing, QT_TRANSLATE_NOOP("Messages", "cannot write")},
    {MessageId::Closing, QT_TRANSLATE_NOOP("Messages", "cannot close")},
    {MessageId::CreatingFolder, QT_TRANSLATE_NOOP("Messages", "cannot create the folder")},
    {MessageId::ReadingFolder, QT_TRANSLATE_NOOP("Messages", "cannot read the folder")},
    {MessageId::FinishingFile, QT_TRANSLATE_NOOP("Messages", "cannot finish writing")},
    {MessageId::OneFileWithNote, QT_TRANSLATE_NOOP("Messages", "1 file converted with a note:")},
    {MessageId::FilesWithNotes,
     QT_TRANSLATE_NOOP("Messages", "%1 files converted with a note, the first of them:")},
};

} // namespace

// Linear search over the forms. An unlisted id shows its first argument, or the literal "%1" when
// it has no arguments, because FillIn leaves an unmatched placeholder as it stands.
const char* MessageForm(MessageId id) {
    for (const Form& form : Forms) {
        if (form.id == id)
            return form.text;
    }
    return "%1";
}

// Works through the form in a single pass and appends each argument as it is. The inserted text is
// never scanned again, so a "%2" inside a reason or a file name appears literally.
ByteString FillIn(std::string_view form, const std::vector<ByteString>& arguments) {
    ByteString text;
    text.reserve(form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        // At the last character next is '\0', so a form ending in a bare "%" copies the "%"
        // unchanged.
        const char next = i + 1 < form.size() ? form[i + 1] : '\0';
        // Only one digit counts as a placeholder: "%10" gives the first argument followed by "0",
        // and "%0" is copied as text.
        if (form[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            // A placeholder without an argument is kept as text: "%3" with two arguments stays
            // "%3".
            if (index < arguments.size()) {
                text += arguments[index];
                // Skips the digit, which is part of the placeholder just filled.
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

TMessage TMessage::Because(MessageId operation, ByteString reason) const {
    // Works on a copy, so the message it is called on keeps no operation and no reason.
    TMessage message = *this;
    message.FOperation = operation;
    message.FReason = std::move(reason);
    return message;
}

ByteString TMessage::Text() const {
    const ByteString text = FillIn(MessageForm(FId), FArguments);
    // Without an operation the message is only its filled form, and any reason is ignored.
    if (!FOperation)
        return text;
    // For example, FileAccessDenied with OpeningForWriting and "Read-only file system" gives "File
    // access denied: cannot open for writing (Read-only file system)".
    return FillIn(MessageForm(MessageId::WithReason), {text, MessageForm(*FOperation), FReason});
}
