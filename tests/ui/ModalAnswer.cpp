/*
 * Answers modal windows from inside the event loops that run them. A timer owned by the
 * application polls every 10 ms for a visible active modal widget that was not already open and
 * that the filter accepts, then hands it to the answer once. After 1000 polls, about ten seconds,
 * it fails the test instead. Message boxes are recorded and then clicked. File dialogs get a name
 * and Return, or Escape. Callers arm an answer before the call that blocks.
 */
#include "ModalAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// 10 ms × 1000 polls gives a window about ten seconds to appear.
constexpr int PollMilliseconds = 10;
constexpr int MaxPolls = 1000;

// Closes a window the test could not answer, so that its event loop ends.
void Dismiss(QWidget* modal) {
    // Rejecting a QDialog ends its exec loop; other widgets are closed instead.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

} // namespace

void AnswerNextModal(std::function<void(QWidget* modal)> answer) {
    AnswerNextModal([](QWidget*) { return true; }, std::move(answer));
}

void AnswerNextModal(std::function<bool(QWidget* modal)> wanted,
                     std::function<void(QWidget* modal)> answer) {
    // Taken now, so that a window already open is never answered. QPointer turns null once that
    // window is destroyed, so a new widget at the same address is not taken for it.
    const QPointer<QWidget> open = QApplication::activeModalWidget();
    // Parented to the application so it outlives this call; deleteLater frees it once it is done.
    auto* timer = new QTimer(qApp);
    // The connected lambda copies its captures and cannot change them, so the count is kept in
    // shared memory instead.
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != open && modal->isVisible() && wanted(modal)) {
            // The timer stops before the answer runs, because the answer may spin event loops
            // itself (clicks, qWaitFor), and a live timer could then answer the same window twice.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (++*polls == MaxPolls) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "No modal window opened";
        }
    });
    timer->start(PollMilliseconds);
}

bool IsMessageBox(QWidget* modal) {
    return qobject_cast<QMessageBox*>(modal) != nullptr;
}

// Accepts a window with either of the two name fields that AnswerNextFileDialog fills in.
bool HasNameField(QWidget* modal) {
    return modal->findChild<QLineEdit*>("fileNameEdit") != nullptr ||
           modal->findChild<QLineEdit*>("DirectoryNameEdit") != nullptr;
}

void AnswerNextBox(ShownBox& shown, int button) {
    AnswerNextModal(IsMessageBox, [&shown, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "not a message box: " << modal->metaObject()->className();
            return Dismiss(modal);
        }
        // Recorded before the click, which closes the box.
        shown.shown = true;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttonCount = static_cast<int>(box->buttons().size());
        const QCursor* cursor = QApplication::overrideCursor();
        // Counts only an override cursor of the wait or busy shape; with no override cursor this
        // is false.
        shown.waitCursor = cursor != nullptr &&
                           (cursor->shape() == Qt::WaitCursor || cursor->shape() == Qt::BusyCursor);
        // The int is taken as a StandardButton; button() gives null when the box lacks that
        // button.
        QAbstractButton* target = box->button(static_cast<QMessageBox::StandardButton>(button));
        if (target == nullptr) {
            ADD_FAILURE() << "the box has no such button";
            return Dismiss(modal);
        }
        QTest::mouseClick(target, Qt::LeftButton);
    });
}

void AnswerNextFileDialog(const QString& name) {
    AnswerNextModal(HasNameField, [name](QWidget* modal) {
        // The file name field is preferred; the folder name field is used only when it is absent.
        auto* edit = modal->findChild<QLineEdit*>("fileNameEdit");
        if (edit == nullptr)
            edit = modal->findChild<QLineEdit*>("DirectoryNameEdit");
        if (edit == nullptr) {
            ADD_FAILURE() << "no name field in " << modal->metaObject()->className();
            return Dismiss(modal);
        }
        edit->setText(name);
        // Return accepts the dialog with the typed name.
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

void CancelNextFileDialog() {
    // Escape sent to the dialog closes it unanswered.
    AnswerNextModal(HasNameField, [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
}
