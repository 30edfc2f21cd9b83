// Conversions off the window's thread: the window during a run, its progress,
// Cancel and Escape, and closing the window while a file is converted. The
// source is a named pipe, so that the conversion waits for it at a known
// place.
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TConversionRun.h"
#include "TPipeSource.h"
#include "TestFiles.h"

#include "TDirectoryEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// How much the pipe takes before its writer has to go on; the run's tests wait for this many
// bytes.
constexpr std::size_t FirstPart = TPipeSource::FirstPart;

// GB2312 lines (机器) with CR LF, `size` bytes long.
ByteString GbText(std::size_t size) {
    // GbLine is repeated until there is enough, then the text is cut to exactly `size`, even
    // mid-line, since only sizes are compared.
    ByteString text;
    while (text.size() < size)
        text += GbLine.toStdString();
    text.resize(size);
    return text;
}

class RunTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        // A named pipe in the test's folder, made after FormTest's own SetUp.
        pipe = std::make_unique<TPipeSource>(Path("pipe").toStdString());
    }

    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Status() const { return Control<QLabel>("StatusLb")->text(); }
    // The form's TConversionRun child, whose watch counts the bytes passed.
    TConversionRun* Run() const { return form->findChild<TConversionRun*>(); }

    // Starts the button's run and waits until it has converted the pipe's
    // first part and waits for more.
    void StartAndWaitAtThePipe(const char* button = "GBBig5Bn") const {
        // Written before the click, so the run finds the first part at once.
        pipe->Write(GbText(FirstPart));
        QTest::mouseClick(Control(button), Qt::LeftButton);
        // Once the first part has passed, the run blocks reading the pipe, so it stays running
        // until the test writes again or cancels.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Run()->Watch().BytesPassed() >= FirstPart; },
                                    RunMilliseconds));
        ASSERT_TRUE(form->Running());
    }

    void ConvertThePipeOnTheFilePage(const QString& dest) const {
        OpenPage("FileTabSheet");
        Control<QLineEdit>("SourceFileEdit")->setText(Path("pipe"));
        Control<QLineEdit>("DestinationFileEdit")->setText(dest);
        StartAndWaitAtThePipe();
    }

    // The conversion takes one more part, and then meets the end.
    void FinishThePipe() const {
        // 4096 more bytes and then the end of the pipe, so a finished run writes FirstPart + 4096
        // bytes.
        pipe->Write(GbText(4096));
        pipe->Close();
    }

    // What the folder holds besides the pipe and the sources.
    QStringList Made(const QString& subfolder = {}) const {
        // Hidden entries are listed too, so a hidden temporary file left behind would show up.
        QStringList names =
            QDir(Path(subfolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("pipe");
        names.removeAll("a.txt");
        names.removeAll("c.txt");
        return names;
    }

    QTemporaryDir folder;
    std::unique_ptr<TPipeSource> pipe;
};

TEST_F(RunTest, ProgressAndCancelShowOnlyWhileARunGoesOn) {
    auto* progress = Control<QProgressBar>("ProgressBar");
    auto* cancel = Control("CancelButton");
    // Hidden before any run.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancel->isEnabled());
    // The status names the source while the run waits at the pipe.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Converting pipe"; }))
        << Status().toStdString();
    FinishThePipe();
    WaitForTheRun();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_TRUE(Status().startsWith("Accomplished in ")) << Status().toStdString();
    // Every byte reached the destination: the first part plus the 4096 that follow.
    EXPECT_EQ(ReadFile(Path("out.txt")).size(), static_cast<qsizetype>(FirstPart + 4096));
}

TEST_F(RunTest, EscapeCancelsAndNoDestinationIsLeft) {
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    // Escape sent to the window works like Cancel, which is disabled once pressed.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(Control("CancelButton")->isEnabled()) << "Escape did not press Cancel";
    FinishThePipe();
    WaitForTheRun();
    EXPECT_TRUE(Status().startsWith("Cancelled after ")) << Status().toStdString();
    // Nor a temporary file.
    EXPECT_EQ(Made(), QStringList());
}

TEST_F(RunTest, ACancelledConversionLeavesAnExistingDestinationAsItWas) {
    WriteFile(Path("out.txt"), "the old text\r\n");
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    QTest::mouseClick(Control("CancelButton"), Qt::LeftButton);
    FinishThePipe();
    WaitForTheRun();
    // The old contents stay, and no other file appears beside it.
    EXPECT_EQ(ReadFile(Path("out.txt")), "the old text\r\n");
    EXPECT_EQ(Made(), QStringList({"out.txt"}));
}

// The pipe's writer stays open and silent: nothing but Cancel ends the run.
TEST_F(RunTest, CancelEndsARunThatWaitsForASilentPipe) {
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    QTest::mouseClick(Control("CancelButton"), Qt::LeftButton);
    WaitForTheRun();
    EXPECT_TRUE(Status().startsWith("Cancelled after ")) << Status().toStdString();
    EXPECT_EQ(Made(), QStringList());
}

TEST_F(RunTest, TheWindowAnswersDuringARunAndTakesNoSecondOne) {
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    // Every control that could start or change a run is disabled while one goes on.
    for (const char* name :
         {"GBBig5Bn", "Big5ToGBBn", "CharsetCheckbox", "PhraseCheckbox", "LocalWordsCheckbox",
          "CrLfCheckbox", "SourceFileButton", "DestinationFileEdit", "DestinationFileButton"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
    // Close stays enabled so that the window can still be closed during a run.
    EXPECT_TRUE(Control("CloseButton")->isEnabled());
    // A click on a convert button starts nothing, now or later.
    QTest::mouseClick(Control("GBBig5Bn"), Qt::LeftButton);
    // Files dropped meanwhile are not taken.
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(Path("other.txt"))});
    // A drag entering the source field is refused while the run goes on.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Control("SourceFileEdit"), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Pages switch, and the window resizes.
    OpenPage("MemoTabSheet");
    EXPECT_TRUE(Control("MemoEdit")->isVisible());
    const QSize larger = form->size() + QSize(200, 100);
    form->resize(larger);
    // Waited for, since the new size may be applied only after later events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == larger; }));
    OpenPage("FileTabSheet");
    FinishThePipe();
    WaitForTheRun();
    EXPECT_TRUE(Control("GBBig5Bn")->isEnabled());
    EXPECT_TRUE(Control("DestinationFileEdit")->isEnabled());
    EXPECT_EQ(ReadFile(Path("out.txt")).size(), static_cast<qsizetype>(FirstPart + 4096));
    // Lets the events that end the run be handled before Running is checked.
    QApplication::processEvents();
    EXPECT_FALSE(form->Running());
}

TEST_F(RunTest, ACancelledBatchSaysHowManyFilesWereConverted) {
    WriteFile(Path("a.txt"), GbLine);
    WriteFile(Path("c.txt"), GbLine);
    OpenPage("FilesTabSheet");
    // The pipe is the second of three files, so the run stops inside file 2: a.txt is done and
    // c.txt is not started.
    Control<QComboBox>("FilenameComboBox")->addItems({Path("a.txt"), Path("pipe"), Path("c.txt")});
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
    Control<TDirectoryEdit>("DestinationFolderEdit")->setText(Path("out"));
    StartAndWaitAtThePipe();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status() == "Converting file 2 of 3: pipe"; }))
        << Status().toStdString();
    QTest::mouseClick(Control("CancelButton"), Qt::LeftButton);
    FinishThePipe();
    WaitForTheRun();
    EXPECT_TRUE(Status().startsWith("Cancelled: 1 of 3 files converted in "))
        << Status().toStdString();
    EXPECT_EQ(ReadFile(Path("out/a.txt")), Big5Line);
    // Only a.txt's result is in "out"; no partial output is left from the pipe or from c.txt.
    EXPECT_EQ(Made("out"), QStringList());
}

TEST_F(RunTest, ALongProgressIsCutInTheMiddleSoThatItsEndStaysInSight) {
    // 12 × 12 characters plus "end.txt" makes a name of 151 characters, before the folder path is
    // even added.
    const QString name = Path(QString("a long name ").repeated(12) + "end.txt");
    // Replaces the fixture's pipe with one at the long name.
    pipe = std::make_unique<TPipeSource>(name.toStdString());
    OpenPage("FilesTabSheet");
    Control<QComboBox>("FilenameComboBox")->addItem(name);
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
    Control<TDirectoryEdit>("DestinationFolderEdit")->setText(Path("out"));
    StartAndWaitAtThePipe();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().startsWith("Converting file"); }))
        << Status().toStdString();
    EXPECT_TRUE(Status().endsWith("end.txt")) << Status().toStdString();
    // U+2026, the ellipsis, marks where the middle of the text was cut.
    EXPECT_TRUE(Status().contains(QChar(0x2026))) << "the line is too short for the whole text";
    FinishThePipe();
    WaitForTheRun();
}

TEST_F(RunTest, ClosingDuringARunAsksWhetherToCancelIt) {
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    ShownBox question;
    // No leaves both the window and the run as they were.
    AnswerNextBox(question, QMessageBox::No);
    form->close();
    ASSERT_TRUE(question.shown);
    EXPECT_EQ(question.text, "A conversion is under way. Cancel it and close the window?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Running());
    // Yes cancels the run, but the window waits for the run to stop before it closes.
    AnswerNextBox(question, QMessageBox::Yes);
    form->close();
    // Closed once the run has stopped.
    EXPECT_TRUE(form->isVisible());
    FinishThePipe();
    WaitForTheRun();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }));
    EXPECT_EQ(Made(), QStringList());
}

TEST_F(RunTest, YesToTheCloseQuestionClosesAlsoWhenTheRunEndedMeanwhile) {
    ConvertThePipeOnTheFilePage(Path("out.txt"));
    // The answer runs inside the box's own loop. It lets the run end before clicking Yes, so close
    // has to cope with a run that is already over.
    AnswerNextModal(IsMessageBox, [this](QWidget* modal) {
        FinishThePipe();
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->Running(); }, RunMilliseconds));
        QTest::mouseClick(qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes),
                          Qt::LeftButton);
    });
    form->close();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isVisible(); }));
    EXPECT_EQ(ReadFile(Path("out.txt")).size(), static_cast<qsizetype>(FirstPart + 4096));
}

TEST_F(RunTest, ALargeMemoConvertsOffTheWindowsThread) {
    OpenPage("MemoTabSheet");
    auto* memo = Control<QPlainTextEdit>("MemoEdit");
    // More than a megabyte of UTF-8.
    memo->setPlainText(QString("机器树木\n").repeated(90000));
    QTest::mouseClick(Control("GBBig5Bn"), Qt::LeftButton);
    // Checked right after the click. A run on the window's thread would already be over here.
    EXPECT_TRUE(form->Running()) << "converted on the window's thread";
    // The memo is read-only during the run and is writable again once the run ends.
    EXPECT_TRUE(memo->isReadOnly());
    WaitForTheRun();
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QString("機器樹木\n").repeated(90000));
    EXPECT_TRUE(Status().startsWith("Accomplished in ")) << Status().toStdString();
}

} // namespace
