/*
 * Catches any std::exception that escapes an event handler and shows it in a modal critical box,
 * so the program keeps running and the event counts as not handled.
 */
#include "TApplication.h"

#include "Exception.h"
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return false;
}

void TApplication::ShowException(const std::exception& error) {
    const ByteString message = error.what();
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own != nullptr ? MessageText(own->Value()) : ScreenText(message);
    // The translated period is added exactly when ErrorText would add one: the message is not
    // empty and its last byte sorts above '.'. So "Cannot open" gains one, while "Done." and
    // "(code 5)" do not.
    if (ErrorText(message) != message)
        text += QCoreApplication::translate("Messages", ".");
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    box.setObjectName("ErrorBox");
    box.exec();
}

ByteString TApplication::ErrorText(const ByteString& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}
