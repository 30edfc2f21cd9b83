#pragma once

#include <QLocale>
#include <QString>

class QApplication;

// Names the application ("Quendrel", its desktop entry "quendrel"), gives its
// windows the program's icon and its dialogs the room a desktop needs, and
// loads the translation the user's language asks for.
void PrepareApplication(QApplication& application);

// The translation for a user of `language`: "zh_CN" for Simplified Chinese,
// "zh_TW" for Traditional Chinese, none (empty) for any other language.
QString TranslationName(const QLocale& language);

// Loads the program's translation `name` (see TranslationName) and Qt's own
// for its dialogs, where installed; none when `name` is empty. Replaces the
// translation loaded before.
void LoadTranslation(QApplication& application, const QString& name);

// The files among the program's arguments (`arguments` without the program's
// name; Qt has taken its own options): all of them, past a first "--".
QStringList FileArguments(const QStringList& arguments);

// Creates the main window with the files `arguments` name and runs the event
// loop until it closes; returns the process's exit status. A window that
// cannot be created (a code table that cannot be opened) is reported and
// gives a non-zero status.
int RunProgram(const QStringList& arguments = {});
