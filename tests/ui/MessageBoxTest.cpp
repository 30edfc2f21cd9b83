/*
 * Checks what message boxes show and how errors that escape a click handler are reported. Each
 * test arms AnswerNextBox before the call that opens a box: the box runs its own event loop and
 * blocks that call, so the answer has to come from inside that loop. Ordinary messages appear
 * under the application title with no icon and one button. TApplication::ErrorText adds a full
 * stop after a last byte above ".". An exception thrown by a slot becomes a critical box, and the
 * window keeps taking clicks afterwards.
 */
#include "ModalAnswer.h"

#include "Exception.h"
#include "MessageBox.h"
#include "TApplication.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(MessageBoxTest, ShowsTheMessageUnderTheApplicationTitleWithOnlyOk) {
    ShownBox box;
    AnswerNextBox(box);
    ShowMessageBox(TMessage(MessageId::FileNotFound));
    // If no box opened, the fields below hold only their defaults, so the test stops here.
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Quendrel");
    EXPECT_EQ(box.text, "File not found");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttonCount, 1);
}

TEST(MessageBoxTest, ShowsTheLocalesText) {
    ShownBox box;
    AnswerNextBox(box);
    // The argument is set into the message whole, CJK characters included.
    ShowMessageBox(TMessage(MessageId::CannotCreateFile, {"/tmp/機器"}));
    EXPECT_EQ(box.text, "Cannot create file /tmp/機器");
}

struct FullStopCase {
    const char* message;
    const char* shown;
};

// A full stop follows a last byte above ".".
const FullStopCase FullStops[] = {
    {"File not found", "File not found."},
    {"I/O error 32", "I/O error 32."},
    {"Ends with a stop.", "Ends with a stop."},
    {"Ends with a bracket)", "Ends with a bracket)"},
    {"Ends with a comma,", "Ends with a comma,"},
    {"A folder/", "A folder/."},
    {"", ""},
};

TEST(DefaultErrorHandlerTest, AddsAFullStopAfterALetterOrDigit) {
    // "/" is 0x2F, just above "." (0x2E), so it gets a stop; "," (0x2C) and ")" (0x29) are below
    // it and get none. An empty message stays empty.
    for (const FullStopCase& c : FullStops)
        EXPECT_EQ(TApplication::ErrorText(c.message), c.shown) << c.message;
}

// A button whose click raises `error`, in a window of its own.
template <typename Error>
std::unique_ptr<QPushButton> FailingButton(const Error& error, int& clicks) {
    auto button = std::make_unique<QPushButton>("Fail");
    // The error is captured by copy, so it outlives this function. The counter is captured by
    // reference, so the test's `clicks` must outlive the button.
    QObject::connect(button.get(), &QPushButton::clicked, [error, &clicks] {
        ++clicks;
        throw error;
    });
    button->show();
    return button;
}

TEST(DefaultErrorHandlerTest, ShowsAnEscapedErrorAndTheApplicationGoesOn) {
    int clicks = 0;
    const auto button = FailingButton(Exception(TMessage(MessageId::StreamWriteError)), clicks);
    ShownBox first;
    AnswerNextBox(first);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    ASSERT_TRUE(first.shown);
    EXPECT_EQ(first.title, "Quendrel");
    // The message has no stop of its own; the handler adds one.
    EXPECT_EQ(first.text, "Stream write error.");
    EXPECT_EQ(first.icon, QMessageBox::Critical);
    EXPECT_EQ(first.buttonCount, 1);

    // A second click also reaches the handler, which shows the first error did not end the
    // application's event loop.
    ShownBox second;
    AnswerNextBox(second);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_TRUE(second.shown);
    EXPECT_EQ(clicks, 2);
}

TEST(DefaultErrorHandlerTest, CatchesStandardErrorsToo) {
    int clicks = 0;
    // A standard exception, not just the program's own Exception, goes through the same handler
    // and gets the same full stop.
    const auto button = FailingButton(std::runtime_error("Out of range"), clicks);
    ShownBox box;
    AnswerNextBox(box);
    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(box.text, "Out of range.");
}

} // namespace
