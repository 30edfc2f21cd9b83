/*
 * Checks how the window meets the desktop: its icon sizes and the packaged desktop entry, message
 * boxes wide enough to show their caption and text, and the file dialog's columns, sidebar and
 * completion list. Each dialog check runs inside a callback given to AnswerNextModal, which must
 * also close the modal so that the triggering call returns.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include "MessageBox.h"
#include "TDialogFitter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeView>

namespace {

// Upper bound for each wait on the file dialog, whose model lists folders in the background.
constexpr int WaitMilliseconds = 5000;

TEST_F(FormTest, WindowCarriesTheProgramsIconAndItsDesktopEntrysName) {
    const QIcon icon = form->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Each size must be one the icon actually holds, not one scaled to order.
    for (const int size : {48, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // The entry is read from the source tree, named after the desktop file name the application
    // reports.
    const QString entry = QString(QUENDREL_SOURCE_DIR) + "/packaging/" +
                          QGuiApplication::desktopFileName() + ".desktop";
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    QSettings desktop(entry, QSettings::IniFormat);
    EXPECT_EQ(desktop.value("Desktop Entry/Icon").toString(), "quendrel");
    // Files a file manager opens with it are handed over, as names.
    EXPECT_EQ(desktop.value("Desktop Entry/Exec").toString(), "quendrel %F");
    // The MIME types line is checked on the raw file lines, as exact text with its trailing
    // semicolon.
    QFile lines(entry);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_TRUE(
        QString::fromUtf8(lines.readAll()).split('\n').contains("MimeType=text/plain;text/html;"));
}

// From a short word to a long path with no blanks at which the label could wrap.
const char* const Messages[] = {
    "OK",
    "File not found",
    "The destination folder should not be the source folder.",
    "Cannot create /a/folder/with/a/rather/long/name/that/has/no/blanks/in/it/at/all/",
};

TEST(MessageBoxWidthTest, CaptionAndTextShowWhole) {
    for (const char* message : Messages) {
        bool seen = false;
        // The callback measures the shown box, then presses Return so that ShowMessageBox returns;
        // `seen` proves the callback ran at all.
        AnswerNextModal(IsMessageBox, [&](QWidget* modal) {
            seen = true;
            auto* box = qobject_cast<QMessageBox*>(modal);
            const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            // The box must be at least as wide as its caption needs, and the label wide and tall
            // enough for its wrapped text.
            EXPECT_GE(box->width(), TDialogFitter::CaptionWidth(*box)) << message;
            EXPECT_GE(label->width(), label->minimumSizeHint().width()) << message;
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << message;
            QTest::keyClick(box, Qt::Key_Return);
        });
        ShowMessageBox(message);
        EXPECT_TRUE(seen) << message;
    }
}

class FileDialogTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPage("FileTabSheet");
        WriteFile(folder.filePath("a rather long file name for a text.txt"), GbLine);
        WriteFile(folder.filePath("b.htm"), GbLine);
    }

    QTemporaryDir folder;
};

// Waits until the dialog lists the folder's files.
QTreeView* ListedFolder(QFileDialog* dialog, const QString& folder) {
    dialog->setDirectory(folder);
    auto* tree = dialog->findChild<QTreeView*>("treeView");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    const auto listed = [&] { return model->rowCount(model->index(folder)) >= 2; };
    EXPECT_TRUE(QTest::qWaitFor(listed, WaitMilliseconds));
    QTest::qWait(100);
    return tree;
}

TEST_F(FileDialogTest, ColumnsShowTheirTextsWhole) {
    bool checked = false;
    AnswerNextModal(HasNameField, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QTreeView* tree = ListedFolder(dialog, folder.path());
        const QHeaderView* header = tree->header();
        const QFontMetrics metrics = tree->fontMetrics();
        const QModelIndex parent = tree->rootIndex();
        for (int row = 0; row < tree->model()->rowCount(parent); ++row) {
            // Column 0 is skipped; each other column must be wide enough for every text shown in
            // it.
            for (int column = 1; column < header->count(); ++column) {
                const QString text = tree->model()->index(row, column, parent).data().toString();
                EXPECT_LE(metrics.horizontalAdvance(text), header->sectionSize(column))
                    << text.toStdString();
            }
        }
        // The columns together must fit the viewport, and the widest sidebar entry must fit the
        // sidebar.
        EXPECT_LE(header->length(), tree->viewport()->width()) << "columns run past the view";
        const auto* sidebar = dialog->findChild<QListView*>("sidebar");
        EXPECT_LE(sidebar->sizeHintForColumn(0), sidebar->viewport()->width());
        checked = true;
        // Escape closes the dialog so that the click below returns.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Click("SourceFileButton");
    EXPECT_TRUE(checked);
}

TEST_F(FileDialogTest, CompletionListClosesWithTheDialog) {
    QAbstractItemView* popup = nullptr;
    AnswerNextModal(HasNameField, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ListedFolder(dialog, folder.path());
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        popup = edit->completer()->popup();
        // A prefix of the long name should open the completion popup, which is kept for the check
        // after the dialog has closed.
        QTest::keyClicks(edit, folder.filePath("a rather"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, WaitMilliseconds))
            << "no completion list";
        QTest::keyClicks(edit, " long file name for a text.txt");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    Click("SourceFileButton");
    // The popup is dereferenced below, so a null one must stop the test.
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(),
              folder.filePath("a rather long file name for a text.txt"));
    // Events are processed for 50 ms so that a late hide of the popup is seen.
    QTest::qWait(50);
    EXPECT_FALSE(popup->isVisible()) << "the completion list stayed open";
}

} // namespace
