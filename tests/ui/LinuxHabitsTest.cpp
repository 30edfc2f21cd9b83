// The window's line ends, and its question before text of the wrong kind is
// converted.
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TDirectoryEdit.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// A paragraph of prose in UTF-8, clearly more than a short line.
const QByteArray Utf8Prose =
    "我们在这里讨论的是一个很重要的问题：如何把文件从一种编码转换成另一种编码，"
    "而不会丢失任何字符。这个程序可以帮助你完成这项工作。\n";

// Adds to FormTest's shown window a temporary folder that holds every file a test writes, so tests
// never touch files outside it.
class LinuxHabitsTest : public FormTest {
  protected:
    // The absolute path of `name` inside the test's folder; the file does not need to exist yet.
    QString Path(const QString& name) const { return folder.filePath(name); }

    // Fills the single-file page's two name fields and clicks `button`. Click waits until the run
    // ends, so the destination can be read as soon as this returns.
    void ConvertFilePage(const QString& source, const QString& dest, const char* button) {
        OpenPage("FileTabSheet");
        Control<QLineEdit>("SourceFileEdit")->setText(source);
        Control<QLineEdit>("DestinationFileEdit")->setText(dest);
        Click(button);
    }

    // Created with the fixture before SetUp runs, and removed together with its contents when the
    // fixture is destroyed after the test.
    QTemporaryDir folder;
};

// The first run leaves the CR LF box unticked, so the output keeps the LF and the missing last
// line end just as they were read. The second run, with the box ticked, turns the LF into CR LF
// and also ends the last line with CR LF.
TEST_F(LinuxHabitsTest, LineEndsAsReadUnlessTheBoxIsTicked) {
    // 机器 LF 机器 without a last line end.
    const QByteArray gb = "\xBB\xFA\xC6\xF7\n\xBB\xFA\xC6\xF7";
    WriteFile(Path("lf.txt"), gb);
    ConvertFilePage(Path("lf.txt"), Path("as-read.txt"), "GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("as-read.txt")), "\xBE\xF7\xBE\xB9\n\xBE\xF7\xBE\xB9");

    auto* box = Control<QCheckBox>("CrLfCheckbox");
    // The ampersand in the caption marks the box's shortcut letter.
    EXPECT_EQ(box->text(), "&Windows line ends (CR LF)");
    // A fresh window starts unticked because SetUp cleared the kept settings.
    EXPECT_FALSE(box->isChecked());
    box->setChecked(true);
    ConvertFilePage(Path("lf.txt"), Path("crlf.txt"), "GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("crlf.txt")), "\xBE\xF7\xBE\xB9\r\n\xBE\xF7\xBE\xB9\r\n");
}

// The same UTF-8 file is offered to both directions. Each question names the source encoding its
// button expects: GB2312 for GBBig5Bn and Big5 for Big5ToGBBn.
TEST_F(LinuxHabitsTest, FilePageAsksBeforeConvertingTextOfTheWrongKind) {
    WriteFile(Path("a.txt"), Utf8Prose);
    // No, the default: nothing is written.
    ShownBox question;
    // The answer is armed before the click, because the question comes up while the click's run is
    // still going.
    AnswerNextBox(question, QMessageBox::No);
    ConvertFilePage(Path("a.txt"), Path("out.txt"), "GBBig5Bn");
    // ASSERT ends the test here if no question came, since the checks below would then say
    // nothing.
    ASSERT_TRUE(question.shown);
    EXPECT_EQ(question.text,
              Path("a.txt") + " looks like UTF-8 text, not GB2312. Convert it anyway?");
    // Answering No leaves no destination at all, not even an empty file.
    EXPECT_FALSE(QFile::exists(Path("out.txt")));
    // Yes: converted as any text.
    AnswerNextBox(question, QMessageBox::Yes);
    ConvertFilePage(Path("a.txt"), Path("out.txt"), "Big5ToGBBn");
    EXPECT_EQ(question.text,
              Path("a.txt") + " looks like UTF-8 text, not Big5. Convert it anyway?");
    EXPECT_TRUE(QFile::exists(Path("out.txt")));
}

// Two UTF-8 files and one GB file are converted on the several-files page. The single question
// lists only the two that do not look like GB2312.
TEST_F(LinuxHabitsTest, ABatchAsksOnceForAllItsFilesOfTheWrongKind) {
    WriteFile(Path("a.txt"), Utf8Prose);
    WriteFile(Path("b.txt"), Utf8Prose);
    WriteFile(Path("c.txt"), GbLine);
    OpenPage("FilesTabSheet");
    Control<QComboBox>("FilenameComboBox")->addItems({Path("a.txt"), Path("b.txt"), Path("c.txt")});
    // SameTabSheet writes each result beside its source. The expected names show the suffix _gb
    // inserted before the extension.
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("SameTabSheet"));
    // One question for both; no: only c.txt is converted, and no other box.
    ShownBox question;
    AnswerNextBox(question, QMessageBox::No);
    Click("GBBig5Bn");
    ASSERT_TRUE(question.shown);
    // The files are listed in the combo box's order, one line each, with the kind the check found.
    EXPECT_EQ(question.text, "These files look like other text than GB2312:\n" + Path("a.txt") +
                                 ": UTF-8 text\n" + Path("b.txt") +
                                 ": UTF-8 text\nConvert them anyway?");
    EXPECT_FALSE(QFile::exists(Path("a_gb.txt")));
    EXPECT_FALSE(QFile::exists(Path("b_gb.txt")));
    // c.txt really is GB text, so it is converted whatever the answer to the question.
    EXPECT_EQ(ReadFile(Path("c_gb.txt")), Big5Line);
    // Yes: all three.
    AnswerNextBox(question, QMessageBox::Yes);
    // The run asks again, so the earlier No was not remembered from one run to the next.
    Click("GBBig5Bn");
    EXPECT_TRUE(QFile::exists(Path("a_gb.txt")));
    EXPECT_TRUE(QFile::exists(Path("b_gb.txt")));
}

TEST_F(LinuxHabitsTest, TheWindowsSummaryOfABatchNamesNoCommandLineOption) {
    WriteFile(Path("a.txt"), Utf8Prose);
    // A file whose reading fails inside its conversion: the batch goes on to
    // its end and tells the files left out too.
    OpenPage("FilesTabSheet");
    // a.txt will be refused at the question, and the second entry fails when it is read. The
    // summary should tell of both.
    Control<QComboBox>("FilenameComboBox")->addItems({Path("a.txt"), "/proc/self/mem"});
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
    Control<TDirectoryEdit>("DestinationFolderEdit")->setText(Path("out"));
    // No to the question, then the summary of what was not converted.
    ShownBox summary;
    // This handler arms the summary's handler before it clicks No. The summary box opens as a
    // result of that click, while this handler is still running.
    AnswerNextModal(IsMessageBox, [&summary](QWidget* question) {
        AnswerNextBox(summary);
        qobject_cast<QMessageBox*>(question)->button(QMessageBox::No)->click();
    });
    Click("GBBig5Bn");
    ASSERT_TRUE(summary.shown);
    // Only the line about a.txt is checked exactly; the failing file's line is not compared.
    EXPECT_TRUE(
        summary.text.contains(Path("a.txt") + "\nlooks like UTF-8 text, not GB2312; not converted"))
        << summary.text.toStdString();
    // No text starting with two dashes appears, so the window's summary never points the user to a
    // command line option.
    EXPECT_FALSE(summary.text.contains("--")) << summary.text.toStdString();
}

// 8 copies of the 22-character piece plus ".txt" make a 180-character name, which is far wider
// than the status label.
TEST_F(LinuxHabitsTest, ATooLongStatusIsElidedWithTheWholeTextAsTooltip) {
    const QString name = QString("a-very-long-file-name-").repeated(8) + ".txt";
    WriteFile(Path(name), GbLine);
    ConvertFilePage(Path(name), Path("out.txt"), "GBBig5Bn");
    OpenPage("MemoTabSheet");
    Control<QPlainTextEdit>("MemoEdit")->setPlainText("机");
    // Saved into the long name: the status names it.
    AnswerNextFileDialog(Path(name + ".saved"));
    Click("SaveButton");
    auto* status = Control<QLabel>("StatusLb");
    // Cut at its end: its start, which tells what happened, stays.
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    // The tooltip holds the whole status, and that status ends with the saved file's full path.
    EXPECT_TRUE(status->toolTip().endsWith(name + ".saved")) << status->toolTip().toStdString();
    // The shortened text fits the label's current width in the label's own font.
    EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

// Each empty field brings its own message naming that field.
TEST_F(LinuxHabitsTest, AnEmptyNameFieldIsToldByItsName) {
    WriteFile(Path("gb.txt"), GbLine);
    ShownBox message;
    AnswerNextBox(message);
    ConvertFilePage("", Path("out.txt"), "GBBig5Bn");
    EXPECT_EQ(message.text, "Please choose a source file.");
    AnswerNextBox(message);
    ConvertFilePage(Path("gb.txt"), "", "GBBig5Bn");
    EXPECT_EQ(message.text, "Please choose a destination file.");
    // Neither run created out.txt; in the second run the destination field was empty.
    EXPECT_FALSE(QFile::exists(Path("out.txt")));
}

// The source field takes no typing, so its base colour matches the window colour. The editable
// destination field keeps a base colour distinct from the window's.
TEST_F(LinuxHabitsTest, AFieldThatTakesNoTypingLooksReadOnly) {
    auto* source = Control<QLineEdit>("SourceFileEdit");
    ASSERT_TRUE(source->isReadOnly());
    EXPECT_EQ(source->palette().color(QPalette::Base), source->palette().color(QPalette::Window));
    auto* dest = Control<QLineEdit>("DestinationFileEdit");
    EXPECT_NE(dest->palette().color(QPalette::Base), dest->palette().color(QPalette::Window));
}

// The settings are changed through the controls, then the window is destroyed and a new one is
// built. Nothing is cleared in between, so the new window must read back what the old one kept.
TEST_F(LinuxHabitsTest, TheWindowKeepsItsSettingsBetweenRuns) {
    for (const char* box :
         {"CharsetCheckbox", "PhraseCheckbox", "LocalWordsCheckbox", "CrLfCheckbox"})
        Control<QCheckBox>(box)->setChecked(true);
    Control<QLineEdit>("SuffixEdit")->setText("_tw");
    Control<TDirectoryEdit>("DestinationFolderEdit")->setText(Path("out"));
    OpenPage("FilesTabSheet");
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
    form.reset();

    // The second window is never shown; Control still finds its children.
    form = std::make_unique<TForm1>();
    for (const char* box :
         {"CharsetCheckbox", "PhraseCheckbox", "LocalWordsCheckbox", "CrLfCheckbox"})
        EXPECT_TRUE(Control<QCheckBox>(box)->isChecked()) << box;
    EXPECT_EQ(Control<QLineEdit>("SuffixEdit")->text(), "_tw");
    EXPECT_EQ(Control<TDirectoryEdit>("DestinationFolderEdit")->text(), Path("out"));
    EXPECT_EQ(Control<QTabWidget>("PageControl")->currentWidget()->objectName(), "FilesTabSheet");
    EXPECT_EQ(Control<QTabWidget>("DestinationPageControl")->currentWidget()->objectName(),
              "OtherTabSheet");
    // In the tests' own folder, not the user's.
    EXPECT_TRUE(TForm1::Settings().fileName().startsWith(QDir::tempPath()))
        << TForm1::Settings().fileName().toStdString();
}

} // namespace

namespace {

// What the settings file holds on the disk now.
QString SettingsOnDisk() {
    // Reads the file itself rather than going through the settings object, so it shows only what
    // has reached the disk. A missing or unopenable file gives an empty string, which contains no
    // expected line, and the wait then times out.
    QFile file(TForm1::Settings().fileName());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Each change must reach the disk while the window stays open. qWaitFor polls for up to its
// default five seconds, because the write may come later than the change.
TEST_F(LinuxHabitsTest, SettingsAreWrittenAsTheyChange) {
    const QTemporaryDir texts;
    // a.txt exists so the open dialog can pick it. Its folder is what the OpenDialog1 section is
    // expected to keep.
    WriteFile(texts.filePath("a.txt"), GbLine);
    // Each change, and what the file on the disk then holds.
    const std::vector<std::pair<std::function<void()>, QStringList>> changes = {
        {[&] { Control<QCheckBox>("CrLfCheckbox")->setChecked(true); }, {"crlf=true"}},
        {[&] { Control<QCheckBox>("CharsetCheckbox")->setChecked(true); }, {"charset=true"}},
        {[&] { OpenPage("FilesTabSheet"); }, {"page=FilesTabSheet"}},
        {[&] { Control<QLineEdit>("SuffixEdit")->setText("_tw"); }, {"suffix=_tw"}},
        {[&] { Control<QLineEdit>("PatternsEdit")->setText("*.md"); }, {"patterns=*.md"}},
        {[&] { Control<QComboBox>("FilesWriteAsComboBox")->setCurrentIndex(2); },
         {"filesWriteAs=gb18030"}},
        {[&] { Control<QComboBox>("ReadAsComboBox")->setCurrentIndex(1); }, {"fileReadAs=utf-8"}},
        {[&] {
             // Both destination controls change in one step, and both keys are then awaited.
             Control<QTabWidget>("DestinationPageControl")
                 ->setCurrentWidget(Control("OtherTabSheet"));
             Control<TDirectoryEdit>("DestinationFolderEdit")->setText(Path("out"));
         },
         {"filesVariant=OtherTabSheet", "destinationFolder=" + Path("out")}},
        {[&] {
             OpenPage("FileTabSheet");
             // The file dialog's answer is armed before the click that opens it.
             AnswerNextFileDialog(texts.filePath("a.txt"));
             Click("SourceFileButton");
         },
         {"[OpenDialog1]\nfolder=" + texts.path()}},
        {[&] {
             OpenPage("MemoTabSheet");
             AnswerNextFileDialog(texts.filePath("memo.txt"));
             Click("SaveButton");
         },
         {"[MemoSaveDialog]\nfolder=" + texts.path()}},
    };
    // SCOPED_TRACE labels any failure with the lines that change should have written.
    for (const auto& [change, written] : changes) {
        SCOPED_TRACE(written.join(", ").toStdString());
        change();
        for (const QString& line : written)
            EXPECT_TRUE(QTest::qWaitFor([&] { return SettingsOnDisk().contains(line); }))
                << SettingsOnDisk().toStdString();
    }
    // Where the window stands, too.
    form->resize(form->size() + QSize(50, 30));
    // The snapshot is taken after the resize. The wait then needs the file to change once more, so
    // the window's geometry is written too.
    const QByteArray before = SettingsOnDisk().toUtf8();
    EXPECT_TRUE(QTest::qWaitFor([&] { return SettingsOnDisk().toUtf8() != before; }));
}

TEST_F(LinuxHabitsTest, EditedPatternsAreKeptBetweenRuns) {
    Control<QLineEdit>("PatternsEdit")->setText("*.md");
    form.reset();
    form = std::make_unique<TForm1>();
    EXPECT_EQ(Control<QLineEdit>("PatternsEdit")->text(), "*.md");
}

// Only two of the four lists are changed. The other two must stay at index 0, so each page's list
// is kept on its own and not shared.
TEST_F(LinuxHabitsTest, ReadAsAndWriteAsAreKeptBetweenRuns) {
    Control<QComboBox>("ReadAsComboBox")->setCurrentIndex(1);
    Control<QComboBox>("FilesWriteAsComboBox")->setCurrentIndex(2);
    form.reset();
    form = std::make_unique<TForm1>();
    EXPECT_EQ(Control<QComboBox>("ReadAsComboBox")->currentText(), "UTF-8");
    EXPECT_EQ(Control<QComboBox>("WriteAsComboBox")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("FilesReadAsComboBox")->currentIndex(), 0);
    EXPECT_EQ(Control<QComboBox>("FilesWriteAsComboBox")->currentIndex(), 2);
}

} // namespace
