#pragma once

#include <QLocale>
#include <QString>

#include <cstddef>

// "Accomplished in %.3f seconds", with the locale's decimal separator.
QString AccomplishedText(double seconds, const QLocale& locale = QLocale());

// Told after the elapsed time when characters without counterpart became two
// spaces; empty when none did.
QString UnmappedNote(std::size_t unmapped);

// The memo was saved into `fileName` in `encoding`; `replaced` characters
// became "?".
QString SavedText(const QString& fileName, const QString& encoding, std::size_t replaced);

// How a run ended that did not convert everything, after `seconds`; for a
// batch, the counts first: "Finished with errors: 2 of 5 files converted in
// 1.250 seconds".
enum class RunEnd {
    Stopped,   // by an error
    Errors,    // not every file converted
    Cancelled, // by the user
};
QString EndText(RunEnd end, double seconds, const QLocale& locale = QLocale());
QString BatchEndText(RunEnd end, std::size_t converted, std::size_t count, double seconds,
                     const QLocale& locale = QLocale());
// A Files page run with an empty list.
QString NothingToConvertText();

// Which file of a batch is being converted.
QString ProgressText(std::size_t number, std::size_t count, const QString& fileName);
// The one file, or the memo, being converted.
QString ConvertingText(const QString& name);
// Told after the progress once a run has gone on a while: about how long it
// has left, in seconds, or in minutes from a minute and a half on.
QString TimeLeftNote(double seconds);
// `progress` followed by that note; the note alone, as a sentence of its own,
// when there is no progress text (the memo's).
QString WithTimeLeft(const QString& progress, double seconds);
