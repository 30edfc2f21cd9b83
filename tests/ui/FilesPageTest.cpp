/*
 * Tests the batch page: sources are gathered in FilenameComboBox, typed, picked or listed from a
 * folder through patterns, and the destination is either each source's own folder with a suffix
 * put before the extension, or another folder. One click converts the whole list, after which the
 * tests read the files written, the summary box shown for failures and notes, and the status
 * label's text and warning look. Checks that refuse a run happen before any file is written and
 * leave the status as it was, which several tests prove by setting it to "before" first. The
 * fixture opens FilesTabSheet and makes texts/, where ListSources writes every relative name.
 */
#include "FormFixture.h"
#include "ModalAnswer.h"
#include "TestFiles.h"

#include "TDirectoryEdit.h"
#include "TStatusLabel.h"
#include "TUnprivileged.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <fstream>
#include <sstream>

namespace {

class FilesPageTest : public FormTest {
  protected:
    void SetUp() override {
        FormTest::SetUp();
        OpenPage("FilesTabSheet");
        // ListSources writes into texts/, so the folder must exist before any test body runs; a
        // failed mkdir ends the test there.
        ASSERT_TRUE(QDir(folder.path()).mkdir("texts"));
    }

    QString Path(const QString& name) const { return folder.filePath(name); }
    QString Text(const QString& name) const { return Path("texts/" + name); }

    // Writes GB2312 sources into texts/ and lists them, in order.
    void ListSources(const QStringList& names) const {
        QStringList paths;
        for (const QString& name : names) {
            // A name starting with '/' is listed as given and not written, which lets a test list
            // a missing file or a system file that fails when read.
            if (!name.startsWith('/')) {
                WriteFile(Text(name), GbLine);
                paths << Text(name);
            } else {
                paths << name;
            }
        }
        // addItems appends, so the order of names passed in is the order in which the batch
        // converts them.
        Control<QComboBox>("FilenameComboBox")->addItems(paths);
    }

    void UseSameFolder(const QString& suffix = {}) const {
        // The visible tab of DestinationPageControl chooses the destination mode; an empty suffix
        // leaves the page's default one.
        Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("SameTabSheet"));
        Control<QLineEdit>("SuffixEdit")->setText(suffix);
    }

    void UseOtherFolder(const QString& field) const {
        Control<QTabWidget>("DestinationPageControl")->setCurrentWidget(Control("OtherTabSheet"));
        Control<TDirectoryEdit>("DestinationFolderEdit")->setText(field);
    }

    QString Status() const { return Control<QLabel>("StatusLb")->text(); }
    void SetStatus(const QString& text) const { Control<QLabel>("StatusLb")->setText(text); }

    QTemporaryDir folder;
};

TEST_F(FilesPageTest, SameFolderWithTheDefaultSuffixes) {
    // The suffix goes before the last extension, and at the end of a name that has none, as
    // readme_gb shows.
    ListSources({"a.htm", "b.txt", "readme"});
    UseSameFolder();
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Text("a_gb.htm")), Big5Line);
    EXPECT_EQ(ReadFile(Text("b_gb.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Text("readme_gb")), Big5Line);
    EXPECT_EQ(ReadFile(Text("a.htm")), GbLine);
    EXPECT_TRUE(Status().startsWith("Accomplished in")) << Status().toStdString();

    // The opposite direction on the same list uses _big5 as its default suffix instead.
    Click("Big5ToGBBn");
    EXPECT_TRUE(QFile::exists(Text("a_big5.htm")));
}

// A batch of traditional UTF-8 files read as Big5: the question offers to
// read them as UTF-8, and that answer converts them so, into GB18030 as the
// Write as box, set with the keyboard, says; the emoji is kept. Written as
// OpenCC's tw2s writes it.
TEST_F(FilesPageTest, ReadAsUtf8AndWriteAsGb18030) {
    WriteFile(Text("a.txt"), "頭髮乾淨的幹部😀\n");
    WriteFile(Text("b.txt"), "頭髮乾淨的幹部😀\n");
    Control<QComboBox>("FilenameComboBox")->addItems({Text("a.txt"), Text("b.txt")});
    // _gb is given outright, since the Big5-to-GB direction would otherwise use _big5 as its
    // default.
    UseSameFolder("_gb");
    QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), Control("FilesWriteAsComboBox"));
    // Two Down presses from the starting entry reach GB18030 in the Write as box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(Control<QComboBox>("FilesWriteAsComboBox")->currentText(), "GB18030");
    bool offered = false;
    AnswerNextModal(IsMessageBox, [&](QWidget* modal) {
        auto* button = modal->findChild<QAbstractButton*>("ReadAsUtf8Button");
        offered = button != nullptr;
        if (offered)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            static_cast<QMessageBox*>(modal)->reject();
    });
    Click("Big5ToGBBn");
    ASSERT_TRUE(offered);
    const QByteArray gb18030 =
        "\xCD\xB7\xB7\xA2\xB8\xC9\xBE\xBB\xB5\xC4\xB8\xC9\xB2\xBF\x94\x39\xFC\x36\n";
    EXPECT_EQ(ReadFile(Text("a_gb.txt")), gb18030);
    EXPECT_EQ(ReadFile(Text("b_gb.txt")), gb18030);
    EXPECT_TRUE(Status().startsWith("Accomplished in")) << Status().toStdString();
}

TEST_F(FilesPageTest, SameFolderWithATypedSuffix) {
    ListSources({"a.htm"});
    // Spaces around the typed suffix are dropped: "  -tw " gives a-tw.htm.
    UseSameFolder("  -tw ");
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Text("a-tw.htm")), Big5Line);
}

TEST_F(FilesPageTest, CharsetRewriteFollowsEachSourcesExtension) {
    ListSources({"a.htm", "b.txt"});
    // Overwrites both listed files with a charset line; only the .htm source gets big5 in its
    // output, while the .txt one keeps gb2312 though the box is ticked.
    WriteFile(Text("a.htm"), "charset=gb2312\r\n");
    WriteFile(Text("b.txt"), "charset=gb2312\r\n");
    Control<QCheckBox>("CharsetCheckbox")->setChecked(true);
    UseSameFolder();
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Text("a_gb.htm")), "charset=big5\r\n");
    EXPECT_EQ(ReadFile(Text("b_gb.txt")), "charset=gb2312\r\n");
}

TEST_F(FilesPageTest, ATypedFileNameConfirmedWithEnterJoinsTheList) {
    ListSources({"a.txt"});
    WriteFile(Text("typed.txt"), GbLine);
    auto* list = Control<QComboBox>("FilenameComboBox");
    list->setEditText(Text("typed.txt"));
    // Return in the combo's line edit adds the typed name once the file exists, raising the count
    // from 1 to 2.
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list->count(), 2);
    // What names no file is left out.
    list->setEditText(Text("missing.txt"));
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(list->count(), 2);
    UseSameFolder();
    Click("GBBig5Bn");
    EXPECT_TRUE(QFile::exists(Text("a_gb.txt")));
    EXPECT_TRUE(QFile::exists(Text("typed_gb.txt")));
}

// Files keep their own names in the other folder, with no suffix added.
TEST_F(FilesPageTest, OtherFolderKeepsTheNames) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("out"));
    ListSources({"a.htm", "b.txt"});
    UseOtherFolder(Path("out"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("out/a.htm")), Big5Line);
    EXPECT_EQ(ReadFile(Path("out/b.txt")), Big5Line);
    EXPECT_TRUE(Status().startsWith("Accomplished in"));
}

TEST_F(FilesPageTest, MissingOtherFolderIsCreatedAtOneLevel) {
    ListSources({"a.txt"});
    // The folder new does not exist yet; one missing level is made by the run.
    UseOtherFolder(Path("new"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("new/a.txt")), Big5Line);
}

TEST_F(FilesPageTest, OtherFolderThatCannotBeCreatedStopsBeforeTheRun) {
    ListSources({"a.txt"});
    // Two levels are missing here, so the run stops with a message instead of creating both.
    UseOtherFolder(Path("missing/new"));
    SetStatus("before");
    ShownBox message;
    AnswerNextBox(message);
    Click("GBBig5Bn");
    EXPECT_EQ(message.text, "Cannot create " + Path("missing/new") + "/");
    // This message comes before the wait cursor is set, unlike a failure met during a single-file
    // run.
    EXPECT_FALSE(message.waitCursor);
    EXPECT_FALSE(QFile::exists(Path("missing")));
    EXPECT_EQ(Status(), "before");
}

TEST_F(FilesPageTest, SourceFolderInOtherLetterCaseIsAnotherFolder) {
    // This system tells TEXTS from texts: a new folder, made by the run.
    ListSources({"a.txt", "b.txt"});
    UseOtherFolder(Path("TEXTS"));
    Click("GBBig5Bn");
    EXPECT_EQ(ReadFile(Path("TEXTS/a.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Text("a.txt")), GbLine);
    EXPECT_TRUE(Status().startsWith("Accomplished in"));
}

TEST_F(FilesPageTest, TrailingSlashIsStillTheSourceFolder) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("elsewhere"));
    WriteFile(Path("elsewhere/b.txt"), GbLine);
    // One source is in texts/ and one is elsewhere; the destination names the first one's folder,
    // so the whole batch is refused and b.txt is not written into texts/.
    ListSources({"a.txt", Path("elsewhere/b.txt")});
    UseOtherFolder(Path("texts") + "/");
    SetStatus("before");
    ShownBox message;
    AnswerNextBox(message);
    Click("GBBig5Bn");
    // texts// is not texts/ by name, but it is the same folder.
    EXPECT_EQ(message.text, "The destination folder should not be the source folder.");
    EXPECT_FALSE(message.waitCursor);
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(ReadFile(Text("a.txt")), GbLine);
    EXPECT_FALSE(QFile::exists(Text("b.txt")));
}

TEST_F(FilesPageTest, EmptyFolderFieldAsksForAFolder) {
    ListSources({"a.txt"});
    // An empty folder field; afterwards texts/ still holds only a.txt, counted as one file.
    UseOtherFolder("");
    SetStatus("before");
    ShownBox message;
    AnswerNextBox(message);
    Click("GBBig5Bn");
    EXPECT_EQ(message.text, "Please choose a destination folder.");
    EXPECT_EQ(Status(), "before");
    EXPECT_EQ(QDir(Path("texts")).entryList(QDir::Files).size(), 1);
}

TEST_F(FilesPageTest, MissingSourceIsToldAtTheEndAndTheBatchGoesOn) {
    // gone.txt is given by its full path, so ListSources lists it without writing it and it is
    // missing when the run reaches it.
    ListSources({"a.txt", Text("gone.txt"), "c.txt"});
    UseSameFolder();
    ShownBox summary;
    AnswerNextBox(summary);
    Click("GBBig5Bn");
    // The counts come first, then a blank line, then the failure with its count, the file and the
    // reason.
    EXPECT_EQ(summary.text, "Converted: 2, left out: 0, failed: 1.\n\n1 file failed:\n" +
                                Text("gone.txt") +
                                "\nFile not found: cannot open for reading (No such file or "
                                "directory)");
    EXPECT_TRUE(QFile::exists(Text("a_gb.txt")));
    EXPECT_FALSE(QFile::exists(Text("gone_gb.txt")));
    EXPECT_EQ(ReadFile(Text("c_gb.txt")), Big5Line);
    // The counts first, never "Accomplished".
    EXPECT_TRUE(Status().startsWith("Finished with errors: 2 of 3 files converted in "))
        << Status().toStdString();
}

// A source the batch cannot read: made at `path` in a folder of the user
// "nobody" when run as root.
struct Unreadable {
    const char* name;
    // Creates the unreadable source at the given path.
    void (*make)(const QString& path);
};

// Two ways a listed b.txt cannot be read: it is a folder, or it is a file whose permission bits
// are all cleared.
const Unreadable UnreadableSources[] = {
    {"a folder named like a text file", [](const QString& path) { QDir().mkdir(path); }},
    {"a file its user may not read",
     [](const QString& path) {
         WriteFile(path, GbLine);
         TUnprivileged::GiveAway(QFile::encodeName(path).constData());
         QFile::setPermissions(path, {});
     }},
};

TEST_F(FilesPageTest, AFileThatCannotBeReadIsToldAndTheOthersConvert) {
    for (const Unreadable& unreadable : UnreadableSources) {
        SCOPED_TRACE(unreadable.name);
        // A fresh folder for each case, so outputs left by the first case cannot be mistaken for
        // the second's.
        const QTemporaryDir texts;
        const auto path = [&](const QString& name) { return texts.filePath(name); };
        // The folder and the readable sources are handed to GiveAway as well, so the only
        // difference left between the three sources is what make did to b.txt.
        TUnprivileged::GiveAway(QFile::encodeName(texts.path()).constData());
        for (const char* name : {"a.txt", "c.txt"}) {
            WriteFile(path(name), GbLine);
            TUnprivileged::GiveAway(QFile::encodeName(path(name)).constData());
        }
        unreadable.make(path("b.txt"));
        auto* list = Control<QComboBox>("FilenameComboBox");
        // Cleared because each case lists the paths in its own folder.
        list->clear();
        list->addItems({path("a.txt"), path("b.txt"), path("c.txt")});
        UseSameFolder();
        ShownBox summary;
        AnswerNextBox(summary);
        {
            // Root reads any file.
            const TUnprivileged nobody;
            Click("GBBig5Bn");
        }
        // Only the start is compared, since the reason after the path differs between the folder
        // and the permission case.
        EXPECT_TRUE(summary.text.startsWith(
            "Converted: 2, left out: 0, failed: 1.\n\n1 file failed:\n" + path("b.txt") + "\n"))
            << summary.text.toStdString();
        EXPECT_EQ(ReadFile(path("a_gb.txt")), Big5Line);
        EXPECT_EQ(ReadFile(path("c_gb.txt")), Big5Line);
        EXPECT_FALSE(QFile::exists(path("b_gb.txt")));
        EXPECT_TRUE(Status().startsWith("Finished with errors: 2 of 3 files converted in "))
            << Status().toStdString();
    }
}

TEST_F(FilesPageTest, AFailedRunLooksOtherThanAnAccomplishedOne) {
    auto* status = Control<TStatusLabel>("StatusLb");
    // The background of an accomplished run's status, compared with the label's active palette.
    const QColor green(0xC0, 0xDC, 0xC0);
    const auto background = [status] {
        return status->palette().color(QPalette::Active, status->backgroundRole());
    };
    ListSources({"a.txt", Text("gone.txt")});
    UseSameFolder();
    ShownBox summary;
    AnswerNextBox(summary);
    Click("GBBig5Bn");
    EXPECT_TRUE(status->Warning());
    EXPECT_NE(background(), green);
    EXPECT_GT(status->indent(), 0) << "no room for the warning icon";
    // Removing gone.txt leaves only a.txt, so the second run succeeds and must restore the green
    // background and clear Warning.
    Control<QComboBox>("FilenameComboBox")->removeItem(1);
    Click("GBBig5Bn");
    EXPECT_TRUE(Status().startsWith("Accomplished in ")) << Status().toStdString();
    EXPECT_FALSE(status->Warning());
    EXPECT_EQ(background(), green);
}

TEST_F(FilesPageTest, ADestinationThatIsAListedSourceRefusesTheBatch) {
    // Converted twice with every file picked again: a.txt would overwrite a_gb.txt.
    ListSources({"a.txt", "a_gb.txt"});
    UseSameFolder();
    ShownBox message;
    AnswerNextBox(message);
    Click("GBBig5Bn");
    EXPECT_EQ(message.text, "The destination of " + Text("a.txt") + " is " + Text("a_gb.txt") +
                                ", one of the files to convert; nothing was converted.");
    // a_gb.txt keeps the GB line ListSources wrote, and texts/ still holds just the two listed
    // files.
    EXPECT_EQ(ReadFile(Text("a_gb.txt")), GbLine);
    EXPECT_EQ(QDir(Path("texts")).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(Status().startsWith("Stopped by an error: 0 of 2 files converted in "))
        << Status().toStdString();
}

TEST_F(FilesPageTest, ErrorInsideOneFileIsToldAtTheEndAndTheBatchGoesOn) {
    // Reading this file fails after it has been opened.
    ListSources({"a.txt", "/proc/self/mem", "c.txt"});
    UseOtherFolder(Path("out"));
    ShownBox summary;
    QString statusMeanwhile;
    // Records the status while the summary box is up: it still shows the last file's progress, so
    // the final status is set only after the box closes.
    AnswerNextModal(IsMessageBox, [&](QWidget* box) {
        statusMeanwhile = Status();
        summary.shown = true;
        summary.text = static_cast<QMessageBox*>(box)->text();
        // Return closes the box through its default button.
        QTest::keyClick(box, Qt::Key_Return);
    });
    Click("GBBig5Bn");
    EXPECT_TRUE(summary.shown);
    // The counts, then each kind: how many, the first file, the message.
    EXPECT_EQ(summary.text,
              "Converted: 2, left out: 0, failed: 1.\n\n1 file failed:\n"
              "/proc/self/mem\nI/O error 1117: the device reported an input/output error: "
              "cannot read (Input/output error)");
    EXPECT_EQ(statusMeanwhile, "Converting file 3 of 3: c.txt");
    EXPECT_EQ(ReadFile(Path("out/a.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Path("out/c.txt")), Big5Line);
    EXPECT_TRUE(Status().startsWith("Finished with errors: 2 of 3 files converted in "))
        << Status().toStdString();
    EXPECT_TRUE(Status().endsWith(" seconds")) << Status().toStdString();
}

TEST_F(FilesPageTest, ANoteIsToldAndIsNoFailure) {
    ListSources({"a.txt", "c.txt"});
    // Bytes after an end-of-file mark, which are not converted.
    WriteFile(Text("a.txt"), GbLine + "\x1A" + "after");
    UseSameFolder();
    ShownBox summary;
    AnswerNextBox(summary);
    Click("GBBig5Bn");
    EXPECT_EQ(summary.text, "Converted: 2, left out: 0, failed: 0.\n\n"
                            "1 file converted with a note:\n" +
                                Text("a.txt") + "\nThe text of " + Text("a.txt") +
                                " ends at the end-of-file mark (Ctrl+Z) at byte offset 6; the "
                                "bytes after it were not converted.");
    EXPECT_EQ(ReadFile(Text("a_gb.txt")), Big5Line);
    EXPECT_EQ(ReadFile(Text("c_gb.txt")), Big5Line);
    EXPECT_TRUE(Status().startsWith("Accomplished in")) << Status().toStdString();
}

// A tree under tree/: nested text files, a name that does not match, a
// hidden folder, a link to a folder.
void MakeTree(const QTemporaryDir& folder) {
    // Besides the matching files, the tree holds d.doc, which no default pattern matches,
    // .hidden/e.txt, and link, a symbolic link to elsewhere/, whose f.txt lies outside the tree.
    QDir root(folder.path());
    for (const char* path : {"tree/sub/deeper", "tree/.hidden", "elsewhere"})
        ASSERT_TRUE(root.mkpath(path));
    for (const char* name : {"tree/b.txt", "tree/a.htm", "tree/sub/a.htm", "tree/sub/deeper/c.TXT",
                             "tree/sub/d.doc", "tree/.hidden/e.txt", "elsewhere/f.txt"})
        WriteFile(folder.filePath(name), GbLine);
    ASSERT_TRUE(QFile::link(folder.filePath("elsewhere"), folder.filePath("tree/link")));
}

// Item texts of the combo in list order.
QStringList Listed(QComboBox* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    return names;
}

TEST_F(FilesPageTest, AFolderListsItsTextFilesAndIsMirrored) {
    MakeTree(folder);
    // old.txt is listed first to show that adding a folder replaces the list rather than appending
    // to it.
    ListSources({"old.txt"});
    auto* patterns = Control<QLineEdit>("PatternsEdit");
    EXPECT_EQ(patterns->text(),
              "*.txt;*.htm;*.html;*.shtml;*.xml;*.css;*.js;*.srt;*.ass;*.ssa;*.lrc;*.csv;*.ini");
    AnswerNextFileDialog(Path("tree"));
    Click("FolderButton");
    auto* list = Control<QComboBox>("FilenameComboBox");
    // Files of a folder come before those of its subfolders, sorted by name; c.TXT matches *.txt
    // regardless of case, while d.doc, the hidden folder and the link are skipped.
    EXPECT_EQ(Listed(list), QStringList({Path("tree/a.htm"), Path("tree/b.txt"),
                                         Path("tree/sub/a.htm"), Path("tree/sub/deeper/c.TXT")}));
    // Adding a folder opens the list's popup, which the tests close with hidePopup before going
    // on.
    EXPECT_TRUE(list->view()->isVisible()) << "the list drops down";
    list->hidePopup();

    UseOtherFolder(Path("out"));
    Click("GBBig5Bn");
    EXPECT_TRUE(Status().startsWith("Accomplished in")) << Status().toStdString();
    // The other folder mirrors the tree's subfolders.
    for (const char* name : {"a.htm", "b.txt", "sub/a.htm", "sub/deeper/c.TXT"})
        EXPECT_EQ(ReadFile(Path("out/") + name), Big5Line) << name;
    EXPECT_FALSE(QFile::exists(Path("out/sub/d.doc")));
    EXPECT_FALSE(QFile::exists(Path("out/link")));
    EXPECT_FALSE(QFile::exists(Path("out/.hidden")));
}

TEST_F(FilesPageTest, AFolderConvertsBesideItsSources) {
    MakeTree(folder);
    AnswerNextFileDialog(Path("tree"));
    Click("FolderButton");
    Control<QComboBox>("FilenameComboBox")->hidePopup();
    UseSameFolder();
    Click("GBBig5Bn");
    // One name in two folders, each beside its own.
    EXPECT_EQ(ReadFile(Path("tree/a_gb.htm")), Big5Line);
    EXPECT_EQ(ReadFile(Path("tree/sub/a_gb.htm")), Big5Line);
    EXPECT_EQ(ReadFile(Path("tree/sub/deeper/c_gb.TXT")), Big5Line);
    EXPECT_FALSE(QFile::exists(Path("tree/.hidden/e_gb.txt")));
    EXPECT_FALSE(QFile::exists(Path("elsewhere/f_gb.txt")));
}

TEST_F(FilesPageTest, EditedPatternsChooseTheFolderFiles) {
    MakeTree(folder);
    // Spaces around patterns are trimmed and matching ignores case, so *.DOC finds d.doc and b.*
    // finds only b.txt.
    Control<QLineEdit>("PatternsEdit")->setText(" *.DOC ; b.* ");
    AnswerNextFileDialog(Path("tree"));
    Click("FolderButton");
    auto* list = Control<QComboBox>("FilenameComboBox");
    EXPECT_EQ(Listed(list), QStringList({Path("tree/b.txt"), Path("tree/sub/d.doc")}));
    list->hidePopup();
}

TEST_F(FilesPageTest, AFolderWithoutMatchingFilesIsTold) {
    MakeTree(folder);
    Control<QLineEdit>("PatternsEdit")->setText("*.md");
    ShownBox box;
    AnswerNextFileDialog(Path("tree"));
    // Two answers are queued: the folder dialog first, then the box telling that nothing matched.
    AnswerNextBox(box);
    Click("FolderButton");
    EXPECT_EQ(box.text, "No file under these folders matches the patterns:\n" + Path("tree"));
    EXPECT_EQ(Control<QComboBox>("FilenameComboBox")->count(), 0);
}

TEST_F(FilesPageTest, AnOtherFolderInsideTheAddedFolderIsRefused) {
    MakeTree(folder);
    AnswerNextFileDialog(Path("tree"));
    Click("FolderButton");
    Control<QComboBox>("FilenameComboBox")->hidePopup();
    // The destination lies under the added tree; the run is refused before that folder is made.
    UseOtherFolder(Path("tree/sub/out"));
    SetStatus("before");
    ShownBox message;
    AnswerNextBox(message);
    Click("GBBig5Bn");
    EXPECT_EQ(message.text, "The destination folder should not be inside the source folder " +
                                Path("tree") + ".");
    EXPECT_EQ(Status(), "before");
    EXPECT_FALSE(QFile::exists(Path("tree/sub/out")));
}

TEST_F(FilesPageTest, AFolderFileWhoseNameIsNoUtf8ConvertsUnderItsOwnName) {
    // 文 in GB2312: the name of a file unpacked from an old archive.
    const std::string tree = Path("tree").toStdString();
    ASSERT_TRUE(QDir(folder.path()).mkdir("tree"));
    // Written with std::ofstream so the name's bytes go to the file system as they stand.
    std::ofstream(tree + "/\xCE\xC4.txt", std::ios::binary) << GbLine.toStdString();
    AnswerNextFileDialog(Path("tree"));
    Click("FolderButton");
    Control<QComboBox>("FilenameComboBox")->hidePopup();
    UseSameFolder();
    QStringList told;
    QTimer boxes;
    // Polls every 10 ms for a modal message box, records its text and rejects it, so any box the
    // run raises shows up in the check below instead of blocking the click.
    QObject::connect(&boxes, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->reject();
        }
    });
    boxes.start(10);
    Click("GBBig5Bn");
    boxes.stop();
    EXPECT_EQ(told.join("\n").toStdString(), "");
    std::ostringstream converted;
    // Read back by the raw name, with the suffix added before .txt.
    converted << std::ifstream(tree + "/\xCE\xC4_gb.txt", std::ios::binary).rdbuf();
    EXPECT_EQ(converted.str(), Big5Line.toStdString());
}

TEST_F(FilesPageTest, CancelledFolderChoiceKeepsTheList) {
    ListSources({"a.txt"});
    CancelNextFileDialog();
    Click("FolderButton");
    EXPECT_EQ(Control<QComboBox>("FilenameComboBox")->count(), 1);
}

TEST_F(FilesPageTest, EmptyListSaysThereWasNothingToConvert) {
    UseSameFolder();
    Click("GBBig5Bn");
    EXPECT_EQ(Status(), "Nothing to convert: the list is empty");
    SetStatus("before");
    // With another folder chosen, the empty list still stops the run first, so the missing folder
    // new is not created.
    UseOtherFolder(Path("new"));
    Click("GBBig5Bn");
    EXPECT_FALSE(QDir(Path("new")).exists());
    EXPECT_EQ(Status(), "Nothing to convert: the list is empty");
}

TEST_F(FilesPageTest, SourcesArePickedWithTheOpenDialogInItsOrder) {
    WriteFile(Text("b.txt"), GbLine);
    WriteFile(Text("a.txt"), GbLine);
    // Opened in their folder: Qt's dialog takes names quoted together as
    // names in its own folder too, and it remembers the last folder of any
    // test before.
    form->findChild<QFileDialog*>("OpenDialog")->setDirectory(Text(""));
    // Two names, each quoted, in one answer; b comes first, and the list keeps that order rather
    // than sorting.
    AnswerNextFileDialog("\"" + Text("b.txt") + "\" \"" + Text("a.txt") + "\"");
    Click("SourceFilesButton");
    auto* list = Control<QComboBox>("FilenameComboBox");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), Text("b.txt"));
    EXPECT_EQ(list->itemText(1), Text("a.txt"));
    // The first picked name becomes the current item.
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_TRUE(list->view()->isVisible()) << "the list drops down";
    EXPECT_EQ(list->view()->sizeHintForRow(0), 17);
    list->hidePopup();
    // After picking several files, the shared OpenDialog is back in single-file mode, as the File
    // page's dialog test expects.
    EXPECT_EQ(form->findChild<QFileDialog*>("OpenDialog")->fileMode(), QFileDialog::ExistingFile);
}

TEST_F(FilesPageTest, CancelledOpenDialogKeepsTheList) {
    ListSources({"a.txt"});
    CancelNextFileDialog();
    Click("SourceFilesButton");
    EXPECT_EQ(Control<QComboBox>("FilenameComboBox")->count(), 1);
    // The single-file mode is restored on cancel too.
    EXPECT_EQ(form->findChild<QFileDialog*>("OpenDialog")->fileMode(), QFileDialog::ExistingFile);
}

} // namespace
