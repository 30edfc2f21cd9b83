#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

constexpr const char* Context = "Messages";

// The messages of the conversion and of the file runtime, which know no
// translation: each pattern, and the text the translations know it by, with
// %1 and %2 for the parts the pattern captures.
struct MessageForm {
    const char* pattern;
    const char* text;
};

const MessageForm MessageForms[] = {
    {R"(^I/O error (\d+)$)", QT_TRANSLATE_NOOP("Messages", "I/O error %1")},
    {R"(^Cannot create file (.*)$)", QT_TRANSLATE_NOOP("Messages", "Cannot create file %1")},
    {R"(^Cannot create (.*)$)", QT_TRANSLATE_NOOP("Messages", "Cannot create %1")},
    {R"(^Resource (.*) not found$)", QT_TRANSLATE_NOOP("Messages", "Resource %1 not found")},
    {R"(^Code page (.*) is not available$)",
     QT_TRANSLATE_NOOP("Messages", "Code page %1 is not available")},
    {R"(^The suffix should not contain "/"\.$)",
     QT_TRANSLATE_NOOP("Messages", "The suffix should not contain \"/\".")},
    {R"(^The destination of (.*) is (.*), one of the files to convert; nothing was converted\.$)",
     QT_TRANSLATE_NOOP("Messages", "The destination of %1 is %2, one of the files to convert; "
                                   "nothing was converted.")},
    {R"(^(.*) and (.*) have the same destination (.*); nothing was converted\.$)",
     QT_TRANSLATE_NOOP("Messages",
                       "%1 and %2 have the same destination %3; nothing was converted.")},
    {R"(^The destination folder should not be inside the source folder (.*)\.$)",
     QT_TRANSLATE_NOOP("Messages",
                       "The destination folder should not be inside the source folder %1.")},
    {R"(^The source folder (.*) should not be inside the destination folder\.$)",
     QT_TRANSLATE_NOOP("Messages",
                       "The source folder %1 should not be inside the destination folder.")},
    {R"(^Converted: (\d+), left out: (\d+), failed: (\d+)\.$)",
     QT_TRANSLATE_NOOP("Messages", "Converted: %1, left out: %2, failed: %3.")},
    {R"(^(\d+) files left out, the first of them:$)",
     QT_TRANSLATE_NOOP("Messages", "%1 files left out, the first of them:")},
    {R"(^(\d+) files failed, the first of them:$)",
     QT_TRANSLATE_NOOP("Messages", "%1 files failed, the first of them:")},
    {R"(^1 file was not converted: (.*)$)",
     QT_TRANSLATE_NOOP("Messages", "1 file was not converted: %1")},
    {R"(^(\d+) files were not converted, the first of them (.*)$)",
     QT_TRANSLATE_NOOP("Messages", "%1 files were not converted, the first of them %2")},
    {R"(^The text of (.*) ends at the end-of-file mark \(Ctrl\+Z\) at byte offset (\d+); the )"
     R"(bytes after it were not converted\.$)",
     QT_TRANSLATE_NOOP("Messages", "The text of %1 ends at the end-of-file mark (Ctrl+Z) at byte "
                                   "offset %2; the bytes after it were not converted.")},
};

// Messages that stand as they are; the translations know them word for word.
[[maybe_unused]] const char* const WholeMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "File not found"),
    QT_TRANSLATE_NOOP("Messages", "Invalid filename"),
    QT_TRANSLATE_NOOP("Messages", "Too many open files"),
    QT_TRANSLATE_NOOP("Messages", "File access denied"),
    QT_TRANSLATE_NOOP("Messages", "Read beyond end of file"),
    QT_TRANSLATE_NOOP("Messages", "Disk full"),
    QT_TRANSLATE_NOOP("Messages", "Invalid numeric input"),
    QT_TRANSLATE_NOOP("Messages", "Stream write error"),
    QT_TRANSLATE_NOOP("Messages", "Please choose a destination folder."),
    QT_TRANSLATE_NOOP("Messages", "The destination folder should not be the source folder."),
    QT_TRANSLATE_NOOP("Messages", "1 file left out:"),
    QT_TRANSLATE_NOOP("Messages", "1 file failed:"),
};

} // namespace

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

QString ScreenText(const ByteString& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

QString LineText(const QString& text) {
    for (const MessageForm& form : MessageForms) {
        const QRegularExpressionMatch match = QRegularExpression(form.pattern).match(text);
        if (!match.hasMatch())
            continue;
        QString translated = QCoreApplication::translate(Context, form.text);
        for (int part = 1; part <= match.lastCapturedIndex(); ++part)
            translated = translated.arg(match.captured(part));
        return translated;
    }
    return QCoreApplication::translate(Context, text.toUtf8().constData());
}

} // namespace

QString MessageText(const ByteString& message) {
    // A message may name its file on a line of its own: each line is
    // translated as it stands.
    QStringList lines = ScreenText(message).split('\n');
    for (QString& line : lines)
        line = LineText(line);
    return lines.join('\n');
}

void ShowMessageBox(const ByteString& message) {
    // No parent: the box centres on the screen, not on the window.
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), MessageText(message), QMessageBox::Ok);
    box.setObjectName("MessageBox");
    box.exec();
}
