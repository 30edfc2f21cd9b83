/*
 * Drives the memo page: text that is set, typed or pasted into the editor is converted by the two
 * direction buttons and saved through a file dialog into the test's temporary folder. MemoTest
 * opens the page in SetUp and keeps the editor, with helpers for typing, converting and saving.
 * The tables pair inputs with expected results. Many tests rest on the encoding the memo holds,
 * which is the desktop's until a conversion and the conversion's target afterwards; it decides the
 * bytes written and the status line. Dialogs and boxes are answered by handlers armed before the
 * click that opens them.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TFileSizeLimit.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

#include <string>

namespace {

class MemoTest : public FormTest {
  protected:
    // FormTest::SetUp must run first, since it builds the window that OpenPage and Control search.
    void SetUp() override {
        FormTest::SetUp();
        OpenPage("MemoTabSheet");
        memo = Control<QPlainTextEdit>("MemoEdit");
    }

    // Types `text` as an input method commits it.
    void Type(const QString& text) const {
        // A commit string inserts at the caret, as an input method does, where SetText replaces
        // the whole text.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(memo, &typed);
    }
    // setPlainText also clears the editor's undo history, so each SetText starts a fresh history.
    void SetText(const QString& text) const { memo->setPlainText(text); }
    QString Text() const { return memo->toPlainText(); }
    QString Status() const { return Control<QLabel>("StatusLb")->text(); }
    void ToBig5() const { Click("GBBig5Bn"); }
    void ToGb() const { Click("Big5ToGBBn"); }

    // Saves the memo through the save dialog into a new file `fileName` of
    // the test's folder and returns the file's bytes.
    QByteArray Save(const QString& fileName = "memo.txt") const {
        const QString name = folder.filePath(fileName);
        AnswerNextFileDialog(name);
        Click("SaveButton");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    QPlainTextEdit* memo = nullptr;
    QTemporaryDir folder;
};

struct Known {
    const char* from;
    const char* to;
};

// Characters whose counterparts every reader of either script knows.
const Known ToBig5Cases[] = {{"机", "機"}, {"树", "樹"}, {"机器 树木", "機器 樹木"}};
// 臺 to 台 is a traditional form whose simplified form is a different, common character.
const Known ToGbCases[] = {{"機", "机"}, {"樹", "树"}, {"臺", "台"}, {"臺灣的樹", "台湾的树"}};

// Every case starts with SetText, so no result carries over into the next case.
TEST_F(MemoTest, ConvertsSimplifiedToTraditional) {
    for (const Known& known : ToBig5Cases) {
        SetText(known.from);
        ToBig5();
        EXPECT_EQ(Text(), QString(known.to)) << known.from;
    }
}

TEST_F(MemoTest, ConvertsTraditionalToSimplified) {
    for (const Known& known : ToGbCases) {
        SetText(known.from);
        ToGb();
        EXPECT_EQ(Text(), QString(known.to)) << known.from;
    }
}

// The ASCII line and the empty line come through both directions unchanged.
TEST_F(MemoTest, ConvertsBackToWhatItWas) {
    SetText("机器\n树木\n\nASCII text\n");
    ToBig5();
    EXPECT_EQ(Text(), "機器\n樹木\n\nASCII text\n");
    ToGb();
    EXPECT_EQ(Text(), "机器\n树木\n\nASCII text\n");
}

// "机\n树\n台" is three blocks. Repeated conversions must neither merge lines nor add an empty last
// block.
TEST_F(MemoTest, ConvertingAgainKeepsTheLineCount) {
    SetText("机\n树\n台");
    ToBig5();
    // The count after the first conversion is the one all later runs must keep.
    const int lines = memo->blockCount();
    for (int i = 0; i < 3; ++i) {
        ToGb();
        EXPECT_EQ(memo->blockCount(), lines);
        ToBig5();
        EXPECT_EQ(memo->blockCount(), lines);
    }
    EXPECT_FALSE(Text().endsWith("\n"));
}

// Text with and without a last line break must both keep their ending.
TEST_F(MemoTest, TheTextEndsAsItDid) {
    SetText("机\n树");
    ToBig5();
    EXPECT_EQ(Text(), "機\n樹");
    SetText("机\n树\n");
    ToBig5();
    EXPECT_EQ(Text(), "機\n樹\n");
}

// An empty memo still counts as a run and reports its time.
TEST_F(MemoTest, EmptyMemoStaysEmpty) {
    ToBig5();
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Status().startsWith("Accomplished in"));
}

// 60 copies of five characters give 300 characters, far wider than the memo.
TEST_F(MemoTest, LongWrappedParagraphStaysOneParagraph) {
    const QString paragraph = QString("机器树木 ").repeated(60);
    SetText(paragraph);
    // The memo shows it on several lines.
    ASSERT_GT(memo->document()->firstBlock().layout()->lineCount(), 1);
    ToBig5();
    // Soft wraps on screen must not become line breaks in the converted text.
    ASSERT_EQ(memo->blockCount(), 1);
    EXPECT_EQ(memo->document()->firstBlock().text(), QString("機器樹木 ").repeated(60));
}

TEST_F(MemoTest, LongParagraphIsNotCut) {
    const QString paragraph = QString("机").repeated(5000); // 10000 bytes in GB2312
    SetText(paragraph);
    ToBig5();
    EXPECT_EQ(Text(), QString("機").repeated(5000));
}

// The text is built by user edits: typing, Return, typing. After the conversion, one Ctrl+Z must
// restore all of it, and one Ctrl+Y must redo the conversion as a single step.
TEST_F(MemoTest, OneUndoBringsTheTextBack) {
    Type("机器");
    // Puts the caret at the end so the Return breaks the line after the typed word.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    Type("树");
    ToBig5();
    ASSERT_EQ(Text(), "機器\n樹");
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "机器\n树");
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Text(), "機器\n樹");
}

// The CR LF box applies to memo saves as well as file conversions.
TEST_F(MemoTest, SaveWritesTheConvertersBytesWithCrLf) {
    Control<QCheckBox>("CrLfCheckbox")->setChecked(true);
    SetText("机器\n树");
    ToBig5();
    // 機器 and 樹 in Big5; the text ended without a break, and so does the file.
    EXPECT_EQ(Save().toStdString(), "\xBE\xF7\xBE\xB9\r\n\xBE\xF0");
}

TEST_F(MemoTest, CharactersWithoutCounterpartStayAsTheyAre) {
    // 丂 is 0x81 0x40 in CP936, beyond GB2312, and Big5 has no form of it.
    SetText("丂机 a");
    ToBig5();
    EXPECT_EQ(Text(), "丂機 a");
    // Keeping such a character is not reported as missing a counterpart.
    EXPECT_FALSE(Status().contains("counterpart")) << Status().toStdString();
    ToGb();
    EXPECT_EQ(Text(), "丂机 a");
}

// The expected bytes are the literal's own bytes, as in the save-before-conversion case below. So
// undo brings back the encoding held before the conversion, as well as the text.
TEST_F(MemoTest, SaveAfterUndoWritesTheTextAsItWas) {
    SetText("abc 机");
    ToBig5();
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Text(), "abc 机");
    EXPECT_EQ(Save(), QByteArray("abc 机"));
}

TEST_F(MemoTest, SaveBeforeAnyConversionWritesTheDesktopsEncoding) {
    SetText("机器\nabc");
    EXPECT_EQ(Save(), QByteArray("机器\nabc"));
}

// The empty line and the last line break are written in both line-end styles.
TEST_F(MemoTest, SaveEndsLinesWithLfUnlessTheBoxIsTicked) {
    SetText("机\n\n树\n");
    ToBig5();
    // 機 and 樹 in Big5.
    EXPECT_EQ(Save("lf.txt").toStdString(), "\xBE\xF7\n\n\xBE\xF0\n");
    Control<QCheckBox>("CrLfCheckbox")->setChecked(true);
    EXPECT_EQ(Save("crlf.txt").toStdString(), "\xBE\xF7\r\n\r\n\xBE\xF0\r\n");
}

// 樹 typed after the conversion is written in Big5 together with the rest of the text.
TEST_F(MemoTest, EditedTextIsSavedInTheCodePageTheMemoHolds) {
    SetText("机");
    ToBig5();
    memo->moveCursor(QTextCursor::End);
    Type("樹");
    EXPECT_EQ(Save().toStdString(), "\xBE\xF7\xBE\xF0");
}

// Text as users paste it: both scripts, GBK, CP950 and HKSCS characters, and
// characters neither side holds.
const struct {
    const char* button;
    const char* text;
    const char* converted;
} MixedTexts[] = {
    {"GBBig5Bn", "头发 繁體字", "頭髮 繁體字"},
    {"GBBig5Bn", "机😀x한", "機😀x한"},
    {"Big5ToGBBn", "我们 樹😀", "我们 树😀"},
    {"Big5ToGBBn", "恒粧 嘅 體", "恒粧 嘅 体"},
};

// Emoji, Hangul and characters beyond either script stay as they are. The status reports no "?"
// and no missing counterpart, so no character was lost.
TEST_F(MemoTest, MixedTextKeepsEveryCharacter) {
    for (const auto& c : MixedTexts) {
        SetText(c.text);
        Click(c.button);
        EXPECT_EQ(Text(), QString(c.converted)) << c.text;
        EXPECT_FALSE(Status().contains("?")) << Status().toStdString();
        EXPECT_FALSE(Status().contains("counterpart")) << Status().toStdString();
    }
}

// The whole status line must match, with three decimals. The second run's line replaces the first,
// not added to it.
TEST_F(MemoTest, StatusLineTellsTheElapsedTimeAndIsReplacedEachRun) {
    const QRegularExpression accomplished(R"(^Accomplished in \d+\.\d{3} seconds$)");
    SetText("机");
    ToBig5();
    EXPECT_TRUE(accomplished.match(Status()).hasMatch()) << Status().toStdString();
    ToGb();
    EXPECT_TRUE(accomplished.match(Status()).hasMatch()) << Status().toStdString();
}

// The German locale writes a decimal comma. The default is set back right after the run so later
// tests see the C locale.
TEST_F(MemoTest, StatusLineUsesTheUsersDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetText("机");
    ToBig5();
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(
        QRegularExpression(R"(^Accomplished in \d+,\d{3} seconds$)").match(Status()).hasMatch())
        << Status().toStdString();
}

// The Paste, Select all, Copy and Clear buttons all go through the system clipboard, with Unicode
// text both ways.
TEST_F(MemoTest, ClipboardCarriesUnicodeText) {
    QApplication::clipboard()->setText("樹木");
    Click("PasteButton");
    EXPECT_EQ(Text(), "樹木");
    ToGb();
    Click("SelectAllButton");
    Click("CopyButton");
    EXPECT_EQ(QApplication::clipboard()->text(), "树木");
    Click("ClearButton");
    EXPECT_EQ(Text(), "");
}

// What a clipboard may hold that is no text: nothing at all, or an image.
const struct {
    const char* name;
    // Builds what the clipboard should hold; null stands for an empty clipboard, which the test
    // makes by clearing.
    QMimeData* (*make)();
} NoText[] = {
    {"empty", [] { return static_cast<QMimeData*>(nullptr); }},
    {"no formats", [] { return new QMimeData; }},
    {"an image",
     [] {
         auto* data = new QMimeData;
         // Only the eight signature bytes are set, and only under image/png, so there is no text
         // format at all.
         data->setData("image/png", QByteArray("\x89PNG\r\n\x1A\n", 8));
         return data;
     }},
};

// Pasting is tried three ways: the button, Ctrl+V and Shift+Insert. None may change the text, and
// canPaste must report false.
TEST_F(MemoTest, PasteWithoutTextOnTheClipboardChangesNothing) {
    for (const auto& clipboard : NoText) {
        SCOPED_TRACE(clipboard.name);
        SetText("abc");
        memo->moveCursor(QTextCursor::End);
        // setMimeData takes ownership of data, so the test never deletes it.
        if (QMimeData* data = clipboard.make())
            QApplication::clipboard()->setMimeData(data);
        else
            QApplication::clipboard()->clear();
        Click("PasteButton");
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(Text(), "abc");
        EXPECT_FALSE(memo->canPaste());
    }
    // Text again: pasted as before.
    QApplication::clipboard()->setText("机");
    // The caret is still at the end, so the paste is added after "abc".
    QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(Text(), "abc机");
}

TEST_F(MemoTest, PasteGoesAtTheCaretOverTheSelection) {
    SetText("abcd");
    QTextCursor cursor = memo->textCursor();
    // Selects positions 1 to 3, that is "bc", which the paste replaces: "a" + "机" + "d".
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QApplication::clipboard()->setText("机");
    Click("PasteButton");
    EXPECT_EQ(Text(), "a机d");
}

struct SavedEncoding {
    const char* text;
    const char* direction; // the button clicked before saving, if any
    const char* encoding;
    const char* bytes;
};

// The memo holds the desktop's encoding until a conversion, then the
// conversion's target.
const SavedEncoding SavedEncodings[] = {
    {"机 abc", nullptr, "UTF-8", "机 abc"},
    {"机", "GBBig5Bn", "Big5", "\xBE\xF7"},
    {"機", "Big5ToGBBn", "GB2312", "\xBB\xFA"},
    // 粧 has no simplified form; GBK holds it.
    {"粧", "Big5ToGBBn", "GBK", "\xBB\x92"},
};

// Each row saves into a file named after its encoding. The status must name that encoding and the
// file's path.
TEST_F(MemoTest, StatusLineSaysWhichEncodingWasWritten) {
    for (const SavedEncoding& c : SavedEncodings) {
        SetText(c.text);
        if (c.direction != nullptr)
            Click(c.direction);
        const QString name = QString(c.encoding) + ".txt";
        EXPECT_EQ(Save(name).toStdString(), c.bytes) << c.text;
        EXPECT_EQ(Status(), QString("Saved in %1: %2").arg(c.encoding, folder.filePath(name)))
            << c.text;
    }
}

// Simplified characters Big5 does not have: 这, 们, 说.
const char* const NotInBig5 = "这是我们说的";

// The conversion makes the memo hold Big5. Clearing and pasting keep that, so the save tries Big5
// for characters it cannot write.
TEST_F(MemoTest, SaveAsksBeforeCharactersBecomeQuestionMarks) {
    SetText("机");
    ToBig5();
    Click("ClearButton");
    QApplication::clipboard()->setText(NotInBig5);
    Click("PasteButton");
    const QString name = folder.filePath("memo.txt");
    ShownBox question;
    AnswerNextBox(question, QMessageBox::Save);
    AnswerNextFileDialog(name);
    Click("SaveButton");
    ASSERT_TRUE(question.shown);
    EXPECT_EQ(question.title, "Quendrel");
    EXPECT_EQ(question.text, "3 characters cannot be written in Big5; the first is \"这\". Save "
                             "the file in UTF-8, which holds every character, or with \"?\" in "
                             "their place?");
    // With Save chosen, each of the three characters becomes "?" in its place; the others are
    // written in Big5.
    EXPECT_EQ(ReadFile(name), QByteArray("?\xAC\x4F\xA7\xDA??\xAA\xBA"));
    EXPECT_EQ(Status(), "Saved in Big5: " + name + "; 3 characters became \"?\"");
}

// The one-character wording differs from the plural: the character is named after a colon, and the
// question ends "in its place".
TEST_F(MemoTest, SaveNamesTheOneCharacterItCannotWrite) {
    SetText("樹");
    ToGb();
    memo->moveCursor(QTextCursor::End);
    Type("😀");
    ShownBox question;
    AnswerNextBox(question, QMessageBox::Save);
    const QByteArray saved = Save();
    EXPECT_EQ(question.text, "1 character cannot be written in GBK: \"😀\". Save the file in "
                             "UTF-8, which holds every character, or with \"?\" in its place?");
    EXPECT_EQ(saved, QByteArray("\xCA\xF7?"));
    EXPECT_TRUE(Status().endsWith("; 1 character became \"?\"")) << Status().toStdString();
}

// Cancel writes no file and leaves the status as it was before the click.
TEST_F(MemoTest, CancelledQuestionWritesNothing) {
    SetText("机");
    ToBig5();
    memo->moveCursor(QTextCursor::End);
    Type(NotInBig5);
    const QString before = Status();
    ShownBox question;
    AnswerNextBox(question, QMessageBox::Cancel);
    AnswerNextFileDialog(folder.filePath("memo.txt"));
    Click("SaveButton");
    EXPECT_TRUE(question.shown);
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_EQ(Status(), before);
}

TEST_F(MemoTest, SaveThatCannotCreateItsFileReportsIt) {
    // The folder "missing" does not exist, so the file cannot be created.
    const QString name = folder.filePath("missing/memo.txt");
    ShownBox error;
    AnswerNextFileDialog(name);
    AnswerNextBox(error);
    Click("SaveButton");
    EXPECT_TRUE(error.shown);
    EXPECT_EQ(error.text, "Cannot create file " + name + ".");
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    // The window goes on working.
    SetText("机");
    ToBig5();
    EXPECT_EQ(Text(), "機");
}

TEST_F(MemoTest, CancelledSaveWritesNothing) {
    SetText("机");
    CancelNextFileDialog();
    Click("SaveButton");
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

} // namespace

namespace {

// Answers the next save dialog with the encoding at `encoding` of its list
// and the file `name`.
void AnswerSaveDialog(const QString& name, const QString& encoding) {
    // If the dialog has no encoding list, the failure is recorded and Escape closes the dialog so
    // the save ends. findText returns -1 for an unknown entry, and setCurrentIndex(-1) leaves
    // nothing chosen.
    AnswerNextModal(HasNameField, [=](QWidget* modal) {
        auto* list = modal->findChild<QComboBox*>("EncodingComboBox");
        if (list == nullptr) {
            ADD_FAILURE() << "no encoding to choose";
            return QTest::keyClick(modal, Qt::Key_Escape);
        }
        list->setCurrentIndex(list->findText(encoding));
        auto* edit = modal->findChild<QLineEdit*>("fileNameEdit");
        edit->setText(name);
        // Return in the name field accepts the dialog.
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

struct ChosenEncoding {
    const char* text;
    const char* direction; // clicked before saving, if any
    const char* offered;   // the dialog's choice when it opens
    const char* chosen;
    const char* bytes;
    const char* status; // the encoding the status line names
};

// The dialog offers what the memo holds; what the user chooses is written,
// as Python's codecs write it.
const ChosenEncoding ChosenEncodings[] = {
    {"樹木", nullptr, "UTF-8", "Big5", "\xBE\xF0\xA4\xEC", "Big5"},
    {"机器", nullptr, "UTF-8", "GB2312 / GBK", "\xBB\xFA\xC6\xF7", "GB2312"},
    {"机器", "GBBig5Bn", "Big5", "UTF-8", "機器", "UTF-8"},
    {"機器", "Big5ToGBBn", "GB2312 / GBK", "GB2312 / GBK", "\xBB\xFA\xC6\xF7", "GB2312"},
    // 丂 is beyond GB2312; the memo holds GBK since the conversion before.
    {"丂", nullptr, "GB2312 / GBK", "GB2312 / GBK", "\x81\x40", "GBK"},
};

// Each row opens the save dialog twice. The first time it only reads the offered choice and
// escapes, so nothing is written; the second time it saves with the chosen encoding.
TEST_F(MemoTest, SaveWritesTheEncodingChosenInItsDialog) {
    int saved = 0;
    for (const ChosenEncoding& c : ChosenEncodings) {
        SCOPED_TRACE(std::string(c.text) + " " + c.chosen);
        SetText(c.text);
        if (c.direction != nullptr)
            Click(c.direction);
        QString offered;
        AnswerNextModal(HasNameField, [&](QWidget* modal) {
            offered = modal->findChild<QComboBox*>("EncodingComboBox")->currentText();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Click("SaveButton");
        EXPECT_EQ(offered, c.offered);
        // The counter gives the rows saved1.txt, saved2.txt and so on, so no replace question
        // comes up.
        const QString name = folder.filePath(QString("saved%1.txt").arg(++saved));
        AnswerSaveDialog(name, c.chosen);
        Click("SaveButton");
        EXPECT_EQ(ReadFile(name).toStdString(), c.bytes);
        // Choosing "GB2312 / GBK" names GB2312 when the text fits it, and GBK for 丂, which does
        // not.
        EXPECT_EQ(Status(), QString("Saved in %1: %2").arg(c.status, name));
    }
}

// UTF-8 must be the question's default button. Taking it writes every character, and the status
// then has no "?" part.
TEST_F(MemoTest, TheQuestionOffersUtf8WhichKeepsEveryCharacter) {
    SetText("机");
    ToBig5();
    memo->moveCursor(QTextCursor::End);
    Type(NotInBig5);
    const QString name = folder.filePath("memo.txt");
    bool offered = false;
    AnswerNextModal(IsMessageBox, [&](QWidget* box) {
        auto* utf8 = box->findChild<QPushButton*>("Utf8Button");
        // The handler records whether the button exists and is the default before pressing it, and
        // escapes when the button is missing.
        offered = utf8 != nullptr && static_cast<QMessageBox*>(box)->defaultButton() == utf8;
        if (utf8 == nullptr)
            return QTest::keyClick(box, Qt::Key_Escape);
        QTest::mouseClick(utf8, Qt::LeftButton);
    });
    AnswerNextFileDialog(name);
    Click("SaveButton");
    EXPECT_TRUE(offered) << "UTF-8 is not the question's default";
    EXPECT_EQ(ReadFile(name), QByteArray("機这是我们说的"));
    EXPECT_EQ(Status(), "Saved in UTF-8: " + name);
}

struct FullDisk {
    const char* name;
    int lines; // of the memo: more than a megabyte is saved off the window's thread
};

// If the desktop's encoding is UTF-8, each line is 13 bytes: 2000 lines give 26000 bytes, and
// 90000 give 1170000 bytes, over a megabyte. Both are past the 16384-byte limit.
const FullDisk FullDisks[] = {{"a short memo", 2000}, {"a long memo", 90000}};

// The old file exists, so a replace question comes first. The failed write must leave the old
// content as it was.
TEST_F(MemoTest, SaveOntoAFullDiskReportsItAndLeavesTheOldText) {
    const QString name = folder.filePath("memo.txt");
    WriteFile(name, "the old text\n");
    for (const FullDisk& disk : FullDisks) {
        SCOPED_TRACE(disk.name);
        SetText(QString("机器树木\n").repeated(disk.lines));
        ShownBox error;
        AnswerNextFileDialog(name);
        // Yes to replacing the old file, then the error.
        AnswerNextModal(IsMessageBox, [&error](QWidget* replace) {
            AnswerNextBox(error);
            qobject_cast<QMessageBox*>(replace)->button(QMessageBox::Yes)->click();
        });
        {
            // Writes past 16 KB fail as on a full disk.
            const TFileSizeLimit limit(16 * 1024);
            // The long memo is saved off the window's thread, so the error can come after the
            // click returns; hence the wait. The limit ends with the block, before the old file is
            // read back.
            Click("SaveButton");
            EXPECT_TRUE(QTest::qWaitFor([&] { return error.shown; }));
        }
        ASSERT_TRUE(error.shown);
        EXPECT_TRUE(error.text.startsWith("Stream write error")) << error.text.toStdString();
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        // The old file still holds its old text after the failed save.
        EXPECT_EQ(ReadFile(name), "the old text\n");
    }
}

} // namespace
