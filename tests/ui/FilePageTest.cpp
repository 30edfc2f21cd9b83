/*
 * Drives the single-file page of the form through its controls: each test types or picks a source
 * and a destination path in a temporary folder, clicks a conversion button, then checks the bytes
 * written, the status label and any message box the run showed. The fixture opens FileTabSheet
 * before each test, and the helpers reach every control by its object name, so renaming a control
 * in the form breaks these tests. Answers for modal boxes and file dialogs are registered before
 * the click that raises them, and what they recorded is checked only after that click returns.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

class FilePageTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPage("FileTabSheet");
    }

    // Every file name a test uses goes through here, so all reads and writes stay inside folder.
    QString Path(const QString& name) const { return folder.filePath(name); }
    void SetSource(const QString& name) const {
        Control<QLineEdit>("SourceFileEdit")->setText(name);
    }
    void SetDestination(const QString& name) const {
        Control<QLineEdit>("DestinationFileEdit")->setText(name);
    }
    QString Status() const { return Control<QLabel>("StatusLb")->text(); }

    // Each test gets its own empty folder, removed with the fixture, so files written by one test
    // never reach another.
    QTemporaryDir folder;
};

// Converts two GB lines into Big5, then feeds that output back through the opposite button, so
// both directions are checked against the same pair of line constants.
TEST_F(FilePageTest, ConvertsTheSourceIntoTheDestination) {
    WriteFile(Path("gb.txt"), GbLine + GbLine);
    SetSource(Path("gb.txt"));
    SetDestination(Path("big5.txt"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("big5.txt")), Big5Line + Big5Line);
    EXPECT_TRUE(Status().startsWith("Accomplished in"));
    SetSource(Path("big5.txt"));
    SetDestination(Path("back.txt"));
    Click("Big5ToGBBn");
    EXPECT_EQ(ReadFile(Path("back.txt")), GbLine + GbLine);
}

// Source and destination name one file; writing the destination would replace the source being
// read, so the click must show an error box and leave the file's bytes as they were.
TEST_F(FilePageTest, SameFileAsSourceAndDestinationIsReportedAndLeftAlone) {
    WriteFile(Path("gb.txt"), GbLine);
    SetSource(Path("gb.txt"));
    SetDestination(Path("gb.txt"));
    ShownBox error;
    // Registered before the click, since the box appears while the click is being handled.
    AnswerNextBox(error);
    Click("GBBig5Bn");
    ASSERT_TRUE(error.shown);
    EXPECT_EQ(error.title, "Quendrel");
    EXPECT_EQ(error.icon, QMessageBox::NoIcon);
    EXPECT_TRUE(error.waitCursor) << "the box comes while the wait cursor is set";
    EXPECT_EQ(ReadFile(Path("gb.txt")), GbLine);
    // The failed run says it stopped, with the time of the work alone.
    EXPECT_TRUE(Status().startsWith("Stopped by an error after ")) << Status().toStdString();
}

TEST_F(FilePageTest, DestinationInAMissingFolderIsReportedAndNothingIsCreated) {
    WriteFile(Path("gb.txt"), GbLine);
    SetSource(Path("gb.txt"));
    // Only the last folder of the destination is missing; the final check shows that the page does
    // not create folders for a single destination.
    SetDestination(Path("missing/big5.txt"));
    ShownBox error;
    AnswerNextBox(error);
    Click("GBBig5Bn");
    EXPECT_TRUE(error.shown);
    EXPECT_FALSE(error.text.isEmpty());
    EXPECT_FALSE(QFile::exists(Path("missing")));
}

TEST_F(FilePageTest, MissingSourceIsReported) {
    SetSource(Path("none.txt"));
    SetDestination(Path("big5.txt"));
    ShownBox error;
    AnswerNextBox(error);
    Click("GBBig5Bn");
    // The message as it always read with what failed and why, then the file
    // it is about.
    EXPECT_EQ(error.text, "File not found: cannot open for reading (No such file or directory)\n" +
                              Path("none.txt"));
    // No destination file appears when the source cannot be opened.
    EXPECT_FALSE(QFile::exists(Path("big5.txt")));
}

// Wrong text after the start: nothing is put in place, and the message says
// from where, as on the command line.
TEST_F(FilePageTest, WrongTextFurtherOnIsNotPutInPlace) {
    QByteArray text;
    for (int line = 1; line <= 2000; ++line)
        text += "Line " + QByteArray::number(line) + " of the English part, nothing but ASCII.\n";
    const qsizetype from = text.size();
    for (int line = 0; line < 100; ++line)
        text += "\xE6\x88\x91\xE4\xBB\xAC\xE5\x9C\xA8\xE8\xBF\x99\xE9\x87\x8C\n"; // UTF-8
    WriteFile(Path("late.txt"), text);
    WriteFile(Path("old.txt"), "the old text\n");
    // Run once with a destination that does not exist and once with one that does, so the test
    // covers both a new file not being created and an old one keeping its text.
    for (const char* dest : {"new.txt", "old.txt"}) {
        SCOPED_TRACE(dest);
        SetSource(Path("late.txt"));
        SetDestination(Path(dest));
        ShownBox error;
        AnswerNextBox(error);
        Click("GBBig5Bn");
        EXPECT_EQ(error.text, "looks like UTF-8 text from byte " + QString::number(from) +
                                  ", not GB2312; not converted");
        EXPECT_TRUE(Status().startsWith("Stopped by an error after ")) << Status().toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("new.txt")));
    EXPECT_EQ(ReadFile(Path("old.txt")), "the old text\n");
}

// Simplified UTF-8 into traditional UTF-8, the boxes set with the keyboard:
// Alt and their letters, then the arrow key. Written as OpenCC's s2tw writes
// it.
TEST_F(FilePageTest, Utf8FileConvertsToTraditionalUtf8) {
    WriteFile(Path("s.txt"), "这里的头发，干净的干部\n");
    SetSource(Path("s.txt"));
    SetDestination(Path("t.txt"));
    for (const auto& [letter, box] :
         {std::pair{Qt::Key_E, "ReadAsComboBox"}, std::pair{Qt::Key_T, "WriteAsComboBox"}}) {
        // Alt with E and then with T moves focus to the Read as and Write as boxes; one Down press
        // must land on UTF-8, so UTF-8 sits right after each box's starting entry.
        QTest::keyClick(form.get(), letter, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), Control(box));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(Control<QComboBox>(box)->currentText(), "UTF-8");
    }
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("t.txt")), QByteArray("這裡的頭髮，乾淨的幹部\n"));
    EXPECT_TRUE(Status().startsWith("Accomplished in")) << Status().toStdString();
}

// A UTF-8 file read as GB: the question offers to read it as UTF-8, and
// that answer converts it so, into Big5 as the Write as box says.
TEST_F(FilePageTest, ReadAsUtf8AnswersTheWrongInputQuestion) {
    WriteFile(Path("s.txt"), "这里的头发\n");
    SetSource(Path("s.txt"));
    SetDestination(Path("t.txt"));
    QString question;
    bool offered = false;
    // The handler clicks the offered button when it exists and otherwise rejects the box, so a
    // missing button ends the modal loop instead of hanging the test and is then caught by the
    // assertion on offered.
    AnswerNextModal(IsMessageBox, [&](QWidget* modal) {
        auto* box = static_cast<QMessageBox*>(modal);
        question = box->text();
        auto* button = box->findChild<QAbstractButton*>("ReadAsUtf8Button");
        offered = button != nullptr;
        if (offered)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            box->reject();
    });
    Click("GBBig5Bn");
    ASSERT_TRUE(offered) << question.toStdString();
    EXPECT_TRUE(question.contains("looks like UTF-8 text, not GB2312")) << question.toStdString();
    EXPECT_EQ(ReadFile(Path("t.txt")), QByteArray("\xB3o\xB8\xCC\xAA\xBA\xC0Y\xBEv\n"));
    // Big5 text is asked about without it.
    WriteFile(Path("b.txt"), QByteArray("\xB3o\xB8\xCC\xAA\xBA\xC0Y\xBEv\xA1A\xB0\xAE\xB2b"
                                        "\xAA\xBA\xB7F\xB3\xA1\n")
                                 .repeated(3));
    SetSource(Path("b.txt"));
    // Set to true first so that the final check fails unless the handler actually ran and found no
    // button.
    offered = true;
    AnswerNextModal(IsMessageBox, [&](QWidget* modal) {
        offered = modal->findChild<QAbstractButton*>("ReadAsUtf8Button") != nullptr;
        static_cast<QMessageBox*>(modal)->reject();
    });
    Click("GBBig5Bn");
    EXPECT_FALSE(offered);
}

// One row of the charset table: file names inside the test folder, whether CharsetCheckbox is
// ticked, and whether the destination should come out with its charset rewritten.
struct CharsetCase {
    const char* source;
    const char* destination;
    bool ticked;
    bool rewritten;
};

// The source's extension decides, never the destination's.
const CharsetCase CharsetCases[] = {
    {"page.html", "page.txt", true, true},    {"page.HTM", "page.txt", true, true},
    {"page.txt", "page.html", true, false},   {"page.html", "page2.html", false, false},
    {"page.shtml", "page.html", true, false},
};

TEST_F(FilePageTest, CharsetRewriteFollowsTheSourcesExtension) {
    for (const CharsetCase& c : CharsetCases) {
        // The same meta line is written for every row; .html and .HTM sources get the rewrite when
        // ticked, while .txt and .shtml sources keep gb2312 even with the box ticked, whatever the
        // destination is called.
        WriteFile(Path(c.source), "<meta charset=gb2312>\r\n");
        SetSource(Path(c.source));
        SetDestination(Path(c.destination));
        Control<QCheckBox>("CharsetCheckbox")->setChecked(c.ticked);
        Click("GBBig5Bn");
        const QByteArray expected =
            c.rewritten ? "<meta charset=big5>\r\n" : "<meta charset=gb2312>\r\n";
        EXPECT_EQ(ReadFile(Path(c.destination)), expected) << c.source << " -> " << c.destination;
    }
}

TEST_F(FilePageTest, SourceIsPickedWithTheOpenDialog) {
    WriteFile(Path("gb.txt"), GbLine);
    AnswerNextFileDialog(Path("gb.txt"));
    Click("SourceFileButton");
    EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(), Path("gb.txt"));
}

TEST_F(FilePageTest, CancelledOpenDialogChangesNothing) {
    // Not a file path, only a marker that a cancelled dialog must leave in the field.
    SetSource("kept");
    CancelNextFileDialog();
    Click("SourceFileButton");
    EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(), "kept");
}

TEST_F(FilePageTest, DestinationIsPickedWithTheSaveDialogWhichAddsTxt) {
    // The dialog is answered with a name that has no extension; the expected field shows the save
    // dialog's default suffix added.
    AnswerNextFileDialog(Path("out"));
    Click("DestinationFileButton");
    EXPECT_EQ(Control<QLineEdit>("DestinationFileEdit")->text(), Path("out.txt"));
}

TEST_F(FilePageTest, SaveDialogAsksBeforeAnExistingFileIsChosen) {
    WriteFile(Path("old.txt"), "old");
    ShownBox question;
    AnswerNextFileDialog(Path("old.txt"));
    // Answers the overwrite question with Yes; picking the name only fills the field, so the old
    // file still holds its text afterwards.
    AnswerNextBox(question, QMessageBox::Yes);
    Click("DestinationFileButton");
    EXPECT_TRUE(question.shown);
    EXPECT_EQ(Control<QLineEdit>("DestinationFileEdit")->text(), Path("old.txt"));
    EXPECT_EQ(ReadFile(Path("old.txt")), "old");
}

TEST_F(FilePageTest, OpenDialogOffersTheFourFilters) {
    auto* dialog = form->findChild<QFileDialog*>("OpenDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // The filter box is a child widget of Qt's own dialog, which can be found here because the
    // native dialog is turned off.
    auto* shown = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(shown, nullptr);
    const QStringList expected{"All text files", "text (*.txt)", "HTML (*.htm, *.html, *.xml)",
                               "All files (*.*)"};
    QStringList labels;
    for (int i = 0; i < shown->count(); ++i)
        labels << shown->itemText(i);
    EXPECT_EQ(labels, expected);
    // The box shows each filter without its final pattern list, so the HTML label lists three
    // extensions while its filter also matches *.xsl.
    EXPECT_EQ(dialog->nameFilters().value(0),
              "All text files (*.txt *.htm *.html *.ini *.java *.pas *.c *.cpp)");
    EXPECT_EQ(dialog->nameFilters().value(2),
              "HTML (*.htm, *.html, *.xml) (*.htm *.html *.xml *.xsl)");
}

TEST_F(FilePageTest, SaveDialogAddsTxtAndAsksBeforeOverwriting) {
    auto* dialog = form->findChild<QFileDialog*>("SaveDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    // Overwrite confirmation stays on; that is the question the earlier save-dialog test answers
    // with Yes.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
}

} // namespace
