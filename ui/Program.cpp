/*
 * Prepares the application and runs its main window. PrepareApplication names the application,
 * sets its icon, installs the dialog fitter and loads the translation chosen by the desktop's
 * first language. LoadTranslation first removes and deletes translators found by their object
 * name, then installs the program's own and Qt's, keeping each only if it loads. RunProgram
 * installs the signal cleanup and the notice teller before any window exists. A window whose
 * constructor throws is reported and gives status 1; otherwise the window is shown, given the file
 * arguments, and the event loop runs.
 */
#include "Program.h"

#include "FileNames.h"
#include "Main.h"
#include "MessageBox.h"
#include "TApplication.h"
#include "TDialogFitter.h"
#include "TNotices.h"
#include "TSignalCleanup.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

QIcon ProgramIcon() {
    QIcon icon;
    // Three sizes from the resources, so the desktop can pick the one nearest to what it draws.
    for (const int size : {48, 128, 256})
        icon.addFile(QString(":/icons/quendrel-%1.png").arg(size), QSize(size, size));
    return icon;
}

// The language the user reads: the first of the desktop's languages.
QLocale UserLanguage() {
    const QStringList languages = QLocale::system().uiLanguages();
    // uiLanguages may be empty; the system locale is used then.
    return languages.isEmpty() ? QLocale::system() : QLocale(languages.front());
}

} // namespace

QString TranslationName(const QLocale& language) {
    if (language.language() != QLocale::Chinese)
        return {};
    // A Chinese locale in Traditional script, such as zh-Hant-TW, gives "zh_TW"; any other Chinese
    // locale gives "zh_CN".
    return language.script() == QLocale::TraditionalHanScript ? "zh_TW" : "zh_CN";
}

void LoadTranslation(QApplication& application, const QString& name) {
    // The object name marks the translators made below, as children of the application, so a later
    // call finds and replaces them.
    for (QTranslator* loaded : application.findChildren<QTranslator*>("QuendrelTranslation")) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
    }
    if (name.isEmpty())
        return;
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The program's file comes from the resource folder ":/i18n", Qt's from its installed
    // translations folder.
    const std::pair<QString, QString> files[] = {{"quendrel_" + name, ":/i18n"},
                                                 {"qtbase_" + name, qtFolder}};
    for (const auto& [file, folder] : files) {
        auto* translator = new QTranslator(&application);
        translator->setObjectName("QuendrelTranslation");
        // A translator that does not load is deleted, so only installed ones stay behind as
        // children for the next call to find.
        if (translator->load(file, folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void PrepareApplication(QApplication& application) {
    application.setApplicationName("Quendrel");
    // Docks and Wayland compositors match the window to quendrel.desktop.
    QGuiApplication::setDesktopFileName("quendrel");
    QApplication::setWindowIcon(ProgramIcon());
    application.installEventFilter(new TDialogFitter(&application));
    LoadTranslation(application, TranslationName(UserLanguage()));
}

QStringList FileArguments(const QStringList& arguments) {
    QStringList files = arguments;
    // Only a first "--" is removed: ["--", "-x.txt"] gives ["-x.txt"], while a "--" later in the
    // list stays a file name.
    if (!files.isEmpty() && files.front() == "--")
        files.removeFirst();
    return files;
}

int RunProgram(const QStringList& arguments) {
    // Stopped mid-conversion, it leaves no file half written behind.
    TSignalCleanup::Install();
    // A file put back from what a stopped run left is told in a box.
    TNotices::SetTeller([](const ByteString& fileName, const TMessage& message) {
        ShowMessageBox(MessageText(message) + "\n" + ScreenText(ShownName(fileName)));
    });
    std::unique_ptr<TForm1> form;
    try {
        // The constructor throws when a converter's code table cannot be opened.
        form = std::make_unique<TForm1>();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
        return 1;
    }
    // Shown first, so that any message from OpenFiles, queued on a zero-delay timer, comes after
    // the window is up.
    form->show();
    form->OpenFiles(FileArguments(arguments));
    return QApplication::exec();
}
