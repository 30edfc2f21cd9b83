#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

QString ScreenText(const ByteString& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QString MessageText(const TMessage& message) {
    const QString form =
        QCoreApplication::translate(MessageContext.data(), MessageForm(message.Id()));
    // Filled in one pass, as the English text is: an argument holding "%2"
    // stays as it is.
    QString text;
    const std::vector<ByteString>& arguments = message.Arguments();
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar next = i + 1 < form.size() ? form[i + 1] : QChar();
        if (form[i] == '%' && next >= '1' && next <= '9') {
            const auto index = static_cast<std::size_t>(next.unicode() - '1');
            if (index < arguments.size()) {
                text += ScreenText(arguments[index]);
                ++i;
                continue;
            }
        }
        text += form[i];
    }
    return text;
}

void ShowMessageBox(const QString& text) {
    // No parent: the box centres on the screen, not on the window.
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok);
    box.setObjectName("MessageBox");
    box.exec();
}

void ShowMessageBox(const TMessage& message) {
    ShowMessageBox(MessageText(message));
}
