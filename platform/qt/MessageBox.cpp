#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QStringList>

#include <optional>

QString ApplicationTitle() {
    return QCoreApplication::applicationName();
}

QString ScreenText(const ByteString& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

// The kinds of text that the input check names (TInputCheck::KindName), for
// the translations to hold.
[[maybe_unused]] constexpr const char* TextKinds[] = {
    QT_TRANSLATE_NOOP("TextKinds", "UTF-8 text"),
    QT_TRANSLATE_NOOP("TextKinds", "GB2312 text"),
    QT_TRANSLATE_NOOP("TextKinds", "Big5 text"),
    QT_TRANSLATE_NOOP("TextKinds", "binary data"),
};

// Which argument of a message, if any, is such a kind.
std::optional<std::size_t> KindArgument(MessageId id) {
    if (id == MessageId::WrongInput || id == MessageId::WrongInputFrom ||
        id == MessageId::WrongOutputFrom)
        return 0;
    if (id == MessageId::ConvertWrongInput)
        return 1;
    return std::nullopt;
}

// Which argument of a message, if any, is another message's English text.
std::optional<std::size_t> MessageArgument(MessageId id) {
    if (id == MessageId::InTemporaryFolder)
        return 0;
    return std::nullopt;
}

} // namespace

QString KindText(const ByteString& kind) {
    return QCoreApplication::translate("TextKinds", kind.c_str());
}

namespace {

QString FormText(MessageId id) {
    return QCoreApplication::translate(MessageContext.data(), MessageForm(id));
}

// Filled in one pass, as the English text is: an argument holding "%2"
// stays as it is.
QString FillIn(const QString& form, const QStringList& arguments) {
    QString text;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar next = i + 1 < form.size() ? form[i + 1] : QChar();
        if (form[i] == '%' && next >= '1' && next <= '9') {
            const qsizetype index = next.unicode() - '1';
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

} // namespace

QString MessageText(const TMessage& message) {
    const std::optional<std::size_t> kindArgument = KindArgument(message.Id());
    const std::optional<std::size_t> messageArgument = MessageArgument(message.Id());
    QStringList arguments;
    for (std::size_t i = 0; i < message.Arguments().size(); ++i) {
        const ByteString& argument = message.Arguments()[i];
        if (i == kindArgument)
            arguments << KindText(argument);
        else if (i == messageArgument)
            arguments << QCoreApplication::translate(MessageContext.data(), argument.c_str());
        else
            arguments << ScreenText(argument);
    }
    const QString text = FillIn(FormText(message.Id()), arguments);
    if (!message.Operation())
        return text;
    // The system's reason comes in the language the system gives it.
    return FillIn(FormText(MessageId::WithReason),
                  {text, FormText(*message.Operation()), ScreenText(message.Reason())});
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
