// Files given to the program on its command line, or by a file manager's
// "Open with".
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include "IconvText.h"
#include "Program.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

// Fixture files: two GB lines, twenty lines of Big5 prose, and one file two folder levels down.
class CommandLineFilesTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        WriteFile(Path("gb.txt"), GbLine + GbLine);
        // Traditional prose in Big5, as iconv writes it.
        const ByteString big5 =
            IconvText("這是我們的中文文字，它們看起來像是大五碼的文字。\r\n", "BIG5");
        WriteFile(Path("big5.htm"), QByteArray::fromStdString(big5).repeated(20));
        ASSERT_TRUE(QDir(folder.path()).mkpath("folder/sub"));
        WriteFile(Path("folder/sub/c.txt"), GbLine);
    }

    QString Path(const QString& name) const { return folder.filePath(name); }
    QString OpenPage() const {
        return Control<QTabWidget>("PageControl")->currentWidget()->objectName();
    }
    QString Text(const char* field) const { return Control<QLineEdit>(field)->text(); }
    QStringList Listed() const {
        auto* list = Control<QComboBox>("FilenameComboBox");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }

    QTemporaryDir folder;
};

// A single file opens the File page and proposes a destination beside it with the "_gb" suffix;
// converting writes the Big5 lines there.
TEST_F(CommandLineFilesTest, OneFileIsTheFilePagesSourceWithADestinationBesideIt) {
    form->OpenFiles({Path("gb.txt")});
    EXPECT_EQ(OpenPage(), "FileTabSheet");
    EXPECT_EQ(Text("SourceFileEdit"), Path("gb.txt"));
    EXPECT_EQ(Text("DestinationFileEdit"), Path("gb_gb.txt"));
    // And it converts.
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("gb_gb.txt")), Big5Line + Big5Line);
}

// The Big5 content makes the proposed suffix "_big5" rather than the "_gb" that gb.txt gets.
TEST_F(CommandLineFilesTest, TheProposedNameFollowsWhatTheTextLooksLike) {
    form->OpenFiles({Path("big5.htm")});
    EXPECT_EQ(Text("DestinationFileEdit"), Path("big5_big5.htm"));
}

// A destination already in the field is not replaced by the proposed one.
TEST_F(CommandLineFilesTest, ADestinationAlreadyChosenStays) {
    Control<QLineEdit>("DestinationFileEdit")->setText(Path("mine.txt"));
    form->OpenFiles({Path("gb.txt")});
    EXPECT_EQ(Text("DestinationFileEdit"), Path("mine.txt"));
}

// A folder expands to the files beneath it at any depth, after the files given before it.
TEST_F(CommandLineFilesTest, SeveralFilesAndFoldersAreTheFilesPagesList) {
    form->OpenFiles({Path("gb.txt"), Path("folder")});
    EXPECT_EQ(OpenPage(), "FilesTabSheet");
    EXPECT_EQ(Listed(), QStringList({Path("gb.txt"), Path("folder/sub/c.txt")}));
    // The list shows its first file, not dropped down over the page.
    auto* list = Control<QComboBox>("FilenameComboBox");
    EXPECT_EQ(list->currentText(), Path("gb.txt"));
    EXPECT_FALSE(list->view()->isVisible());
    // A second call replaces the list rather than adding to it.
    form->OpenFiles({Path("folder")});
    EXPECT_EQ(Listed(), QStringList({Path("folder/sub/c.txt")}));
}

TEST_F(CommandLineFilesTest, NamesAreTakenFromTheCurrentFolder) {
    const QString before = QDir::currentPath();
    // The relative name is resolved against the current folder when OpenFiles runs, which is why
    // the folder is restored only after the call.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    form->OpenFiles({"gb.txt"});
    QDir::setCurrent(before);
    EXPECT_EQ(Text("SourceFileEdit"), Path("gb.txt"));
}

TEST_F(CommandLineFilesTest, WhatIsNotAFileIsTold) {
    ShownBox box;
    AnswerNextBox(box);
    form->OpenFiles({Path("missing.txt")});
    // The message box is waited for, since it may be shown only after OpenFiles has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown; }));
    // The missing name is reported and nothing becomes the source.
    EXPECT_EQ(box.text, "These are not files and were left out:\n" + Path("missing.txt"));
    EXPECT_EQ(Text("SourceFileEdit"), "");
}

TEST(FileArgumentsTest, EveryArgumentPastAFirstDoubleDash) {
    EXPECT_EQ(FileArguments({}), QStringList());
    EXPECT_EQ(FileArguments({"a.txt", "b.txt"}), QStringList({"a.txt", "b.txt"}));
    // Only the first "--" is dropped; everything after it, even a leading dash or another "--", is
    // a file name.
    EXPECT_EQ(FileArguments({"--", "-a.txt", "--"}), QStringList({"-a.txt", "--"}));
}

} // namespace
