/*
 * Builds the texts the user is shown after a conversion. ErrorText picks its text by the
 * exception's type, adding the file name and, for a stopped batch, the files not converted.
 * SummaryText starts with the counts and then lists the left-out files, the failed files and the
 * files with notes, each grouped by kind. Kinds groups notes whose messages have equal id and
 * arguments, keeping them in the order they first appear, each with its count and first file.
 */
#include "RunMessages.h"

#include "EBatchStopped.h"
#include "EInOutError.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "TBatchRunner.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

TMessage NotConvertedMessage(const std::vector<ByteString>& sources) {
    // One source names that file; for several, for example three, the message takes "3" and the
    // first name.
    if (sources.size() == 1)
        return TMessage(MessageId::OneFileNotConverted, {sources.front()});
    return TMessage(MessageId::FilesNotConverted,
                    {std::to_string(sources.size()), sources.front()});
}

// A kind of file left out or failed: why, how many, and the first of them.
struct SummaryKind {
    TMessage why;
    std::size_t count;
    ByteString first;
};

std::vector<SummaryKind> Kinds(const std::vector<BatchSummary::Note>& notes) {
    std::vector<SummaryKind> kinds;
    for (const BatchSummary::Note& note : notes) {
        // Two notes are of one kind only when id and arguments both match; the search is linear,
        // so the time grows with the number of notes times the number of kinds.
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const SummaryKind& k) {
            return k.why.Id() == note.why.Id() && k.why.Arguments() == note.why.Arguments();
        });
        if (kind == kinds.end())
            kinds.push_back({note.why, 1, note.fileName});
        else
            ++kind->count;
    }
    return kinds;
}

// Each kind: how many, then the first file, then why.
QString KindsText(const std::vector<BatchSummary::Note>& notes, MessageId one, MessageId several) {
    QString text;
    for (const SummaryKind& kind : Kinds(notes)) {
        // A kind of one file takes the message without a count, and a larger kind takes its count
        // as the argument.
        const TMessage count =
            kind.count == 1 ? TMessage(one) : TMessage(several, {std::to_string(kind.count)});
        // A blank line before each kind parts it from the text above.
        text += "\n\n" + MessageText(count) + "\n" + ScreenText(kind.first) + "\n" +
                MessageText(kind.why);
    }
    return text;
}

} // namespace

QString FileMessage(const TMessage& message, const ByteString& fileName) {
    const QString text = MessageText(message);
    // An empty name gives the message alone, with no line for a file.
    return fileName.empty() ? text : text + "\n" + ScreenText(ShownName(fileName));
}

QString ErrorText(const std::exception& error) {
    // The types are tried in this order, and the first that matches decides the text; any other
    // exception shows what() as it stands.
    if (const auto* stopped = dynamic_cast<const EBatchStopped*>(&error)) {
        const QString text = FileMessage(stopped->Value(), stopped->FileName());
        if (stopped->NotConverted().empty())
            return text;
        return text + "\n" + MessageText(NotConvertedMessage(stopped->NotConverted()));
    }
    if (const auto* failed = dynamic_cast<const EInOutError*>(&error))
        return FileMessage(failed->Value(), failed->FileName());
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return MessageText(own->Value());
    return ScreenText(error.what());
}

QString SummaryText(const BatchSummary& summary) {
    // The three counts come first, for example 5 converted, 2 left out and 0 failed; each list of
    // kinds that follows adds nothing when it is empty.
    return MessageText(TMessage(MessageId::BatchCount, {std::to_string(summary.converted),
                                                        std::to_string(summary.leftOut.size()),
                                                        std::to_string(summary.failed.size())})) +
           KindsText(summary.leftOut, MessageId::OneFileLeftOut, MessageId::FilesLeftOut) +
           KindsText(summary.failed, MessageId::OneFileFailed, MessageId::FilesFailed) +
           KindsText(summary.notes, MessageId::OneFileWithNote, MessageId::FilesWithNotes);
}
