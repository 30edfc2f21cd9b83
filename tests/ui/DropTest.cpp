/*
 * Simulates dropping file URLs from outside the program by sending a drag-enter event and then a
 * drop event directly to a widget, and checks what each page does. The File page takes the first
 * file as its source, the Files page replaces its list and expands dropped folders, and other
 * pages only say where to drop. Items that are not files are left out and named in a message box,
 * which ShownBox and AnswerNextBox capture.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

namespace {

class DropTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        for (const char* name : {"a.txt", "b.htm", "c.txt"})
            WriteFile(Path(name), GbLine);
        ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    // Drags `urls` from outside onto the middle of `target` and drops them
    // there, as the desktop delivers it; returns whether the drop was taken.
    bool Drop(QWidget* target, const QList<QUrl>& urls) const {
        // sendEvent delivers synchronously, so mime data on the stack outlives both events.
        QMimeData data;
        data.setUrls(urls);
        const QPoint middle = target->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the enter never gets the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    QList<QUrl> Files(const QStringList& names) const {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << QUrl::fromLocalFile(Path(name));
        return urls;
    }

    QStringList Listed() const {
        auto* list = Control<QComboBox>("FilenameComboBox");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        return names;
    }

    QTemporaryDir folder;
};

// Anywhere on the File page: the first file becomes the source.
const char* const FilePageTargets[] = {"SourceFileEdit", "DestinationFileEdit",
                                       "DestinationFileButton", "FileTabSheet"};

TEST_F(DropTest, FilePageTakesTheFirstFileAsItsSource) {
    OpenPage("FileTabSheet");
    for (const char* target : FilePageTargets) {
        // Each round clears the source and types a destination, so each check sees only that
        // drop's effect and shows the drop leaves a typed destination alone.
        Control<QLineEdit>("SourceFileEdit")->clear();
        Control<QLineEdit>("DestinationFileEdit")->setText("typed.txt");
        // c.txt comes first, so the source is the first file dropped, not the first by name.
        EXPECT_TRUE(Drop(Control(target), Files({"c.txt", "a.txt"}))) << target;
        EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(), Path("c.txt")) << target;
        EXPECT_EQ(Control<QLineEdit>("DestinationFileEdit")->text(), "typed.txt") << target;
    }
}

TEST_F(DropTest, FilesPageReplacesItsListAsTheButtonDoes) {
    OpenPage("FilesTabSheet");
    auto* list = Control<QComboBox>("FilenameComboBox");
    // These entries must all be replaced; the dropped order is kept, not sorted.
    list->addItems({"/old/one.txt", "/old/two.txt"});
    EXPECT_TRUE(Drop(list, Files({"c.txt", "a.txt", "b.htm"})));
    EXPECT_EQ(Listed(), QStringList({Path("c.txt"), Path("a.txt"), Path("b.htm")}));
    EXPECT_EQ(list->currentIndex(), 0);
    // After a drop the list is left dropped down, unlike after OpenFiles, so it is closed before
    // converting.
    EXPECT_TRUE(list->view()->isVisible()) << "the list is not dropped down";
    list->hidePopup();
    // The dropped list converts.
    Click("GBBig5Bn");
    // a.txt is converted beside itself, with the default "_gb" suffix.
    EXPECT_EQ(ReadFile(Path("a_gb.txt")), Big5Line);
}

TEST_F(DropTest, WhatIsNotAFileIsLeftOutAndTold) {
    OpenPage("FilesTabSheet");
    ShownBox box;
    AnswerNextBox(box);
    // A missing file and a web address are both left out, yet the drop is still taken for the one
    // real file.
    QList<QUrl> urls = Files({"a.txt", "missing.txt"});
    urls << QUrl("https://example.org/page.htm");
    EXPECT_TRUE(Drop(Control("FilenameComboBox"), urls));
    EXPECT_EQ(Listed(), QStringList({Path("a.txt")}));
    Control<QComboBox>("FilenameComboBox")->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown; }));
    // The items left out are listed in the order they were dropped.
    EXPECT_EQ(box.text, "These are not files and were left out:\n" + Path("missing.txt") +
                            "\nhttps://example.org/page.htm");
}

// A dropped folder gives only files matching the patterns: f.bin, files in the hidden folder and
// the folder reached through the symlink are not listed. An empty folder is reported, and the list
// keeps the dropped order.
TEST_F(DropTest, FilesPageListsTheFilesOfADroppedFolder) {
    OpenPage("FilesTabSheet");
    QDir root(folder.path());
    ASSERT_TRUE(root.mkpath("folder/sub/.hidden"));
    ASSERT_TRUE(root.mkpath("linked"));
    for (const char* name : {"folder/d.txt", "folder/sub/e.htm", "folder/sub/f.bin",
                             "folder/sub/.hidden/g.txt", "linked/h.txt"})
        WriteFile(Path(name), GbLine);
    ASSERT_TRUE(QFile::link(Path("linked"), Path("folder/link")));
    ASSERT_TRUE(root.mkpath("empty"));
    ShownBox box;
    AnswerNextBox(box);
    // Dropped on the patterns field too, it goes to the list.
    EXPECT_TRUE(Drop(Control("PatternsEdit"), Files({"c.txt", "folder", "empty"})));
    EXPECT_EQ(Listed(),
              QStringList({Path("c.txt"), Path("folder/d.txt"), Path("folder/sub/e.htm")}));
    Control<QComboBox>("FilenameComboBox")->hidePopup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown; }));
    EXPECT_EQ(box.text, "No file under these folders matches the patterns:\n" + Path("empty"));
    // With another destination folder, paths below a dropped folder are kept: e.htm goes to
    // out/sub, while c.txt and d.txt land directly in out.
    Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
    Control<QLineEdit>("DestinationFolderEdit")->setText(Path("out"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("out/c.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Path("out/d.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Path("out/sub/e.htm")), Big5Line);
}

TEST_F(DropTest, FilePageTellsAFolderIsNotAFile) {
    OpenPage("FileTabSheet");
    ShownBox box;
    AnswerNextBox(box);
    // The folder is reported and the next file becomes the source.
    EXPECT_TRUE(Drop(Control("SourceFileEdit"), Files({"folder", "a.txt"})));
    EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(), Path("a.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown; }));
    EXPECT_EQ(box.text, "These are not files and were left out:\n" + Path("folder"));
}

TEST_F(DropTest, OtherPagesSayWhereFilesGo) {
    // On the Help and Memo pages a drop on a shared control is accepted only to show where files
    // go; nothing becomes the source or is listed.
    for (const char* page : {"HelpTabSheet", "MemoTabSheet"}) {
        OpenPage(page);
        ShownBox box;
        AnswerNextBox(box);
        // Beside the memo, on the window's own controls.
        EXPECT_TRUE(Drop(Control("CharsetCheckbox"), Files({"a.txt"}))) << page;
        EXPECT_TRUE(QTest::qWaitFor([&] { return box.shown; })) << page;
        EXPECT_EQ(box.text, "Drop files on the File or Files page.") << page;
    }
    EXPECT_EQ(Control<QLineEdit>("SourceFileEdit")->text(), "");
    EXPECT_TRUE(Listed().isEmpty());
}

TEST_F(DropTest, TextWithoutFilesIsNotTaken) {
    OpenPage("FileTabSheet");
    QMimeData data;
    data.setText("/some/typed/name.txt");
    // Plain text without URLs is refused already at drag enter, even when it looks like a path.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Control("SourceFileEdit"), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
