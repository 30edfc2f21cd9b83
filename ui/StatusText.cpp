/*
 * Builds the status line's texts, each a translatable form in the StatusText context with its
 * placeholders filled by QString::arg. The forms for a run that ended short are looked up by
 * RunEnd. Every time in seconds goes through one helper, so all forms show it alike. The notes
 * begin with their own separator, so they can be appended to another text.
 */
#include "StatusText.h"

#include <QCoreApplication>

namespace {

// The forms of EndText and BatchEndText, in the order of RunEnd.
constexpr const char* EndForms[] = {
    QT_TRANSLATE_NOOP("StatusText", "Stopped by an error after %1 seconds"),
    QT_TRANSLATE_NOOP("StatusText", "Finished with errors in %1 seconds"),
    QT_TRANSLATE_NOOP("StatusText", "Cancelled after %1 seconds"),
};
// Both arrays are indexed by static_cast<int>(RunEnd): Stopped 0, Errors 1, Cancelled 2. A new
// RunEnd value needs a form at the same place in each array.
constexpr const char* BatchEndForms[] = {
    QT_TRANSLATE_NOOP("StatusText", "Stopped by an error: %1 of %2 files converted in %3 seconds"),
    QT_TRANSLATE_NOOP("StatusText", "Finished with errors: %1 of %2 files converted in %3 seconds"),
    QT_TRANSLATE_NOOP("StatusText", "Cancelled: %1 of %2 files converted in %3 seconds"),
};

QString Seconds(double seconds, const QLocale& locale) {
    QLocale numbers = locale;
    // Without group separators, 1234.5 in an English locale shows as 1234.500 rather than
    // 1,234.500; there are always three decimals.
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return numbers.toString(seconds, 'f', 3);
}

} // namespace

QString AccomplishedText(double seconds, const QLocale& locale) {
    return QCoreApplication::translate("StatusText", "Accomplished in %1 seconds")
        .arg(Seconds(seconds, locale));
}

QString EndText(RunEnd end, double seconds, const QLocale& locale) {
    // QT_TRANSLATE_NOOP only marks the forms for extraction; the lookup happens here, under the
    // same context.
    return QCoreApplication::translate("StatusText", EndForms[static_cast<int>(end)])
        .arg(Seconds(seconds, locale));
}

QString BatchEndText(RunEnd end, std::size_t converted, std::size_t count, double seconds,
                     const QLocale& locale) {
    return QCoreApplication::translate("StatusText", BatchEndForms[static_cast<int>(end)])
        .arg(converted)
        .arg(count)
        .arg(Seconds(seconds, locale));
}

QString NothingToConvertText() {
    return QCoreApplication::translate("StatusText", "Nothing to convert: the list is empty");
}

QString SavedText(const QString& fileName, const QString& encoding, std::size_t replaced) {
    const QString saved = QCoreApplication::translate("StatusText", "Saved in %1: %2");
    // %1 is the encoding and %2 the file, so the result reads like "Saved in CP936: memo.txt".
    if (replaced == 0)
        return saved.arg(encoding, fileName);
    // One character takes the singular form; any other count is filled in, so 3 gives "; 3
    // characters became "?"".
    const QString note =
        replaced == 1 ? QCoreApplication::translate("StatusText", "; 1 character became \"?\"")
                      : QCoreApplication::translate("StatusText", "; %1 characters became \"?\"")
                            .arg(replaced);
    return saved.arg(encoding, fileName) + note;
}

QString UnmappedNote(std::size_t unmapped) {
    if (unmapped == 0)
        return {};
    // The singular form keeps the one case grammatical; zero returns the empty string, so callers
    // can append the note unconditionally.
    if (unmapped == 1)
        return QCoreApplication::translate("StatusText",
                                           "; 1 character without counterpart became two spaces");
    return QCoreApplication::translate("StatusText",
                                       "; %1 characters without counterpart became two spaces")
        .arg(unmapped);
}

QString ProgressText(std::size_t number, std::size_t count, const QString& fileName) {
    return QCoreApplication::translate("StatusText", "Converting file %1 of %2: %3")
        .arg(number)
        .arg(count)
        .arg(fileName);
}

QString ConvertingText(const QString& name) {
    return QCoreApplication::translate("StatusText", "Converting %1").arg(name);
}

QString TimeLeftNote(double seconds) {
    // From 90 seconds on, the note counts minutes rounded to the nearest one: 90 s gives 1.5 +
    // 0.5, cut to 2 minutes, while 89.4 s gives 89 seconds.
    constexpr double MinutesFrom = 90;
    if (seconds < MinutesFrom)
        return QCoreApplication::translate("StatusText", "; about %1 seconds left")
            .arg(static_cast<long>(seconds + 0.5));
    return QCoreApplication::translate("StatusText", "; about %1 minutes left")
        .arg(static_cast<long>(seconds / 60 + 0.5));
}

QString WithTimeLeft(const QString& progress, double seconds) {
    const QString note = TimeLeftNote(seconds);
    if (!progress.isEmpty())
        return progress + note;
    // Each language's note starts with its one separator character.
    QString alone = note.mid(1).trimmed();
    // The check guards an empty note before indexing. Upper-casing the first character makes the
    // note a sentence: "; about 5 seconds left" becomes "About 5 seconds left".
    if (!alone.isEmpty())
        alone[0] = alone[0].toUpper();
    return alone;
}
