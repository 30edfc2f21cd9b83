#include "TMessage.h"

#include <cstddef>
#include <iterator>

// The name the collector of the window's translations looks for; this
// library itself has no translations.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace {

struct Form {
    MessageId id;
    const char* text;
};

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
    {MessageId::SuffixHoldsSlash,
     QT_TRANSLATE_NOOP("Messages", "The suffix should not contain \"/\".")},
    {MessageId::ChooseDestinationFolder,
     QT_TRANSLATE_NOOP("Messages", "Please choose a destination folder.")},
    {MessageId::DestinationIsSourceFolder,
     QT_TRANSLATE_NOOP("Messages", "The destination folder should not be the source folder.")},
    {MessageId::DestinationIsListedSource,
     QT_TRANSLATE_NOOP("Messages", "The destination of %1 is %2, one of the files to convert; "
                                   "nothing was converted.")},
    {MessageId::SharedDestination,
     QT_TRANSLATE_NOOP("Messages",
                       "%1 and %2 have the same destination %3; nothing was converted.")},
    {MessageId::OneFileNotConverted, QT_TRANSLATE_NOOP("Messages", "1 file was not converted: %1")},
    {MessageId::FilesNotConverted,
     QT_TRANSLATE_NOOP("Messages", "%1 files were not converted, the first of them %2")},
    {MessageId::NotConverted, QT_TRANSLATE_NOOP("Messages", "not converted")},
    {MessageId::OneUnmapped,
     QT_TRANSLATE_NOOP("Messages", "1 character without counterpart became two spaces")},
    {MessageId::Unmapped,
     QT_TRANSLATE_NOOP("Messages", "%1 characters without counterpart became two spaces")},
};

} // namespace

const char* MessageForm(MessageId id) {
    for (const Form& form : Forms) {
        if (form.id == id)
            return form.text;
    }
    return "%1";
}

ByteString FillIn(std::string_view form, const std::vector<ByteString>& arguments) {
    ByteString text;
    text.reserve(form.size());
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char next = i + 1 < form.size() ? form[i + 1] : '\0';
        if (form[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next - '1');
            if (index < arguments.size()) {
                text += arguments[index];
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

ByteString TMessage::Text() const {
    return FillIn(MessageForm(FId), FArguments);
}
