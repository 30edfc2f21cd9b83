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

// A run that an error ended, after `seconds`.
QString StoppedText(double seconds, const QLocale& locale = QLocale());
// A run whose files did not all convert, after `seconds`.
QString ErrorsText(double seconds, const QLocale& locale = QLocale());
// A run the user cancelled, after `seconds`.
QString CancelledText(double seconds, const QLocale& locale = QLocale());
// How much of a batch was done: "; 2 of 5 files converted".
QString BatchNote(std::size_t converted, std::size_t count);
// A Files page run with an empty list.
QString NothingToConvertText();

// Which file of a batch is being converted.
QString ProgressText(std::size_t number, std::size_t count, const QString& fileName);
// The one file, or the memo, being converted.
QString ConvertingText(const QString& name);
// Told after the progress once a run has gone on a while: about how long it
// has left, in seconds, or in minutes from a minute and a half on.
QString TimeLeftNote(double seconds);
