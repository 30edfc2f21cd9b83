/*
 * Checks the main window as the user meets it: each control's page, kind, caption and tooltip, how
 * the controls line up in rows, that every caption fits, the order of the pages, the window's
 * least size and how it grows, its kept geometry and centring, the desktop font, the starting
 * states, the tab order and the Alt letters. The tables above the tests serve as the
 * specification, and each test walks its table against the live window of the FormTest fixture. A
 * hidden page is not laid out, so the tests bring a page forward with ShowPage before measuring
 * anything on it.
 */
#include "FormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One control as the window must have it: parent is the object name of its direct parent widget,
// kind is a class name it inherits, text is its caption (nullptr when not checked, empty when it
// must be empty), and hint is its tooltip, empty meaning none.
struct ExpectedControl {
    const char* name;
    const char* parent;
    const char* kind;
    const char* text;
    const char* hint;
};

// Every control of the window: its page, kind, caption and hint.
const char* const ReadAsHint = "The encoding the source is read in: the direction's own (GB for "
                               "GB to Big5, Big5 for Big5 to GB) or UTF-8";
const char* const WriteAsHint =
    "The encoding the result is written in: the direction's own, UTF-8, or GB18030, which holds "
    "every character, where GB is written (Big5 to GB)";

// A combo box's text is its current entry, so "GB or Big5" is the entry selected at start;
// PatternsEdit's text is the pattern list a new window starts with.
const ExpectedControl Controls[] = {
    {"PageControl", "Form1", "QTabWidget", nullptr, ""},
    {"Big5ToGBBn", "Form1", "QPushButton", "&Big5 to GB", ""},
    {"GBBig5Bn", "Form1", "QPushButton", "&GB to Big5", ""},
    {"CloseButton", "Form1", "QPushButton", "E&xit", ""},
    {"CharsetCheckbox", "Form1", "QCheckBox", "Modify &html charset",
     "Mark the html file with 'gb2312' or 'big5'."},
    {"PhraseCheckbox", "Form1", "QCheckBox", "Convert by ph&rase",
     "Convert whole words, so that a character with several counterparts becomes the one its "
     "word needs (头发 to 頭髮, not 頭發)."},
    {"LocalWordsCheckbox", "Form1", "QCheckBox", "Lo&cal words (软件 → 軟體)",
     "By phrase, write the words used where the text goes: Taiwan's for simplified text, the "
     "mainland's for traditional text."},
    {"CrLfCheckbox", "Form1", "QCheckBox", "&Windows line ends (CR LF)",
     "Write every line end as CR LF, as Windows programs expect; unticked, each line end is "
     "written as it was read."},
    {"StatusLb", "Form1", "QLabel", "", ""},
    {"AboutText", "HelpTabSheet", "QPlainTextEdit", nullptr, ""},
    {"MemoEdit", "MemoTabSheet", "QPlainTextEdit", nullptr, ""},
    {"CopyButton", "MemoTabSheet", "QPushButton", "C&opy", "Copy selected text to the clipboard"},
    {"PasteButton", "MemoTabSheet", "QPushButton", "&Paste", "Paste from the clipboard"},
    {"SelectAllButton", "MemoTabSheet", "QPushButton", "Select &All", ""},
    {"ClearButton", "MemoTabSheet", "QPushButton", "Cl&ear", ""},
    {"SaveButton", "MemoTabSheet", "QPushButton", "&Save", ""},
    {"SourceFileLabel", "FileTabSheet", "QLabel", "&Source file:", ""},
    {"DestinationFileLabel", "FileTabSheet", "QLabel", "&Destination file:", ""},
    {"SourceFileEdit", "FileTabSheet", "QLineEdit", "", "Click the right button to select a file"},
    {"SourceFileButton", "FileTabSheet", "QPushButton", "...", "Click to select a file"},
    {"DestinationFileEdit", "FileTabSheet", "QLineEdit", "",
     "Click the right button to select a file"},
    {"DestinationFileButton", "FileTabSheet", "QPushButton", "...", "Click to select a file"},
    {"SourceFilesLabel", "FilesTabSheet", "QLabel", "&Source files:", ""},
    {"DestinationFilesLabel", "FilesTabSheet", "QLabel", "Destination files:", ""},
    {"PatternsLabel", "FilesTabSheet", "QLabel", "&Patterns:", ""},
    {"FilenameComboBox", "FilesTabSheet", "QComboBox", "",
     "Click the right button to select files"},
    {"SourceFilesButton", "FilesTabSheet", "QPushButton", "...", "Click to select files"},
    {"FolderButton", "FilesTabSheet", "QPushButton", "F&older...",
     "Click to select a folder: every file under it whose name matches the patterns"},
    {"PatternsEdit", "FilesTabSheet", "QLineEdit",
     "*.txt;*.htm;*.html;*.shtml;*.xml;*.css;*.js;*.srt;*.ass;*.ssa;*.lrc;*.csv;*.ini",
     "The names of the files a folder adds, separated by ';'"},
    {"DestinationPageControl", "FilesTabSheet", "TButtonTabWidget", nullptr, ""},
    {"SuffixNoteLabel", "SameTabSheet", "QLabel",
     "The destination files will be like 'source_big5.txt' or 'source_gb.txt' by default.\n"
     "You may customize the suffix name.",
     ""},
    {"SuffixLabel", "SameTabSheet", "QLabel", "Suff&ix:", ""},
    {"SuffixEdit", "SameTabSheet", "QLineEdit", "", ""},
    {"DestinationFolderLabel", "OtherTabSheet", "QLabel", "&Destination folder", ""},
    {"DestinationFolderEdit", "OtherTabSheet", "TDirectoryEdit", "",
     "Click the right button to select a folder"},
    {"ReadAsLabel", "FileTabSheet", "QLabel", "R&ead as:", ""},
    {"ReadAsComboBox", "FileTabSheet", "QComboBox", "GB or Big5", ReadAsHint},
    {"WriteAsLabel", "FileTabSheet", "QLabel", "Wri&te as:", ""},
    {"WriteAsComboBox", "FileTabSheet", "QComboBox", "Big5 or GB", WriteAsHint},
    {"FilesReadAsLabel", "FilesTabSheet", "QLabel", "R&ead as:", ""},
    {"FilesReadAsComboBox", "FilesTabSheet", "QComboBox", "GB or Big5", ReadAsHint},
    {"FilesWriteAsLabel", "FilesTabSheet", "QLabel", "Wri&te as:", ""},
    {"FilesWriteAsComboBox", "FilesTabSheet", "QComboBox", "Big5 or GB", WriteAsHint},
};

// The caption a control shows, by kind: a button's or label's text, a line edit's content, or a
// combo box's current entry; any other kind gives an empty string, so a table row gives a text
// only for these kinds or leaves it nullptr.
QString TextOf(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    return {};
}

TEST_F(FormTest, EveryControlOnItsPageWithItsCaptionAndHint) {
    for (const ExpectedControl& expected : Controls) {
        // SCOPED_TRACE tags every failure below with the control's name.
        SCOPED_TRACE(expected.name);
        QWidget* control = Control(expected.name);
        ASSERT_NE(control, nullptr);
        // inherits goes by class name, so a subclass of the expected kind passes too; the actual
        // class is printed on failure.
        EXPECT_TRUE(control->inherits(expected.kind)) << control->metaObject()->className();
        ASSERT_NE(control->parentWidget(), nullptr);
        // Only the direct parent counts: a control set inside an extra container on its page fails
        // here.
        EXPECT_EQ(control->parentWidget()->objectName(), expected.parent);
        // nullptr skips the caption, for controls such as the tab widgets and the plain text
        // edits.
        if (expected.text != nullptr) {
            EXPECT_EQ(TextOf(control), expected.text);
        }
        // An empty hint means the control must have no tooltip at all.
        EXPECT_EQ(control->toolTip(), expected.hint);
    }
}

// The controls of each page as the eye reads them: rows from top to bottom,
// each from left to right.
struct ExpectedRows {
    const char* page;
    std::vector<std::vector<const char*>> rows;
};

// Form1 is the window itself, with the page control at the top and the two check boxes at the
// bottom; the destination row of the files page holds the inner page control, whose own pages have
// rows of their own.
const ExpectedRows Layout[] = {
    {"Form1",
     {{"PageControl"},
      {"StatusLb"},
      {"CharsetCheckbox", "Big5ToGBBn", "GBBig5Bn", "CloseButton"},
      {"PhraseCheckbox", "LocalWordsCheckbox"}}},
    {"HelpTabSheet", {{"AboutText"}}},
    {"MemoTabSheet",
     {{"MemoEdit"}, {"CopyButton", "PasteButton", "SelectAllButton", "ClearButton", "SaveButton"}}},
    {"FileTabSheet",
     {{"SourceFileLabel", "SourceFileEdit", "SourceFileButton"},
      {"DestinationFileLabel", "DestinationFileEdit", "DestinationFileButton"},
      {"ReadAsLabel", "ReadAsComboBox", "WriteAsLabel", "WriteAsComboBox"}}},
    {"FilesTabSheet",
     {{"SourceFilesLabel", "FilenameComboBox", "SourceFilesButton"},
      {"FilesReadAsLabel", "FilesReadAsComboBox", "FilesWriteAsLabel", "FilesWriteAsComboBox"},
      {"DestinationFilesLabel", "DestinationPageControl"}}},
    {"SameTabSheet", {{"SuffixNoteLabel"}, {"SuffixLabel", "SuffixEdit"}}},
    {"OtherTabSheet", {{"DestinationFolderLabel"}, {"DestinationFolderEdit"}}},
};

// Brings `page`, and the pages that hold it, to the front.
void ShowPage(const QWidget& form, QWidget* page) {
    // For each tab widget, walks from the page up through its ancestors, so an inner page brings
    // its outer page forward too; for the window itself no tab widget holds it, and nothing
    // changes.
    for (QTabWidget* pages : form.findChildren<QTabWidget*>())
        for (QWidget* widget = page; widget != nullptr; widget = widget->parentWidget())
            if (pages->indexOf(widget) >= 0)
                pages->setCurrentWidget(widget);
}

TEST_F(FormTest, ControlsInRowsWithoutOverlapInsideTheirPage) {
    for (const ExpectedRows& expected : Layout) {
        SCOPED_TRACE(expected.page);
        // The window itself stands for the Form1 page.
        QWidget* page = expected.page == std::string("Form1") ? form.get() : Control(expected.page);
        ShowPage(*form, page);
        // The rectangle stays null until the first row is placed, so the first row has nothing
        // above it to check.
        QRect rowAbove;
        for (const std::vector<const char*>& row : expected.rows) {
            QRect rowSpan;
            const QWidget* left = nullptr;
            for (const char* name : row) {
                const QWidget* control = Control(name);
                ASSERT_NE(control, nullptr);
                // geometry() is relative to the parent, which the controls test pins to this page,
                // so the page's own rect() is the frame to compare with.
                const QRect place = control->geometry();
                EXPECT_TRUE(page->rect().contains(place)) << name << " runs past its page";
                if (left != nullptr) {
                    // QRect::right() is left + width - 1, so + 1 is the first free column: a
                    // control ending at x 89 needs the next one to start at 90 or later.
                    EXPECT_GE(place.left(), left->geometry().right() + 1)
                        << name << " overlaps or precedes " << left->objectName().toStdString();
                    // The two vertical spans must overlap to count as one row; their tops need not
                    // be aligned.
                    EXPECT_TRUE(place.top() <= left->geometry().bottom() &&
                                left->geometry().top() <= place.bottom())
                        << name << " is not in the row of " << left->objectName().toStdString();
                }
                left = control;
                // Uniting with the null rectangle gives just the first place, so rowSpan grows to
                // cover the whole row.
                rowSpan = rowSpan.united(place);
            }
            if (!rowAbove.isNull()) {
                // The whole row must start below the lowest pixel of the row above.
                EXPECT_GT(rowSpan.top(), rowAbove.bottom())
                    << row.front() << " overlaps the row above";
            }
            rowAbove = rowSpan;
        }
    }
}

// A caption shows whole: a line's width, a button's text, the lines of a
// wrapped caption down to the last one's baseline. A page is laid out when
// it is shown.
TEST_F(FormTest, EveryCaptionFitsItsControl) {
    for (const ExpectedControl& expected : Controls) {
        QWidget* control = Control(expected.name);
        // The parent is the control's page, brought forward so that it is laid out before anything
        // is measured.
        ShowPage(*form, control->parentWidget());
        const auto* label = qobject_cast<const QLabel*>(control);
        const auto* button = qobject_cast<const QPushButton*>(control);
        // A wrapped label must be tall enough for its text wrapped at its current width; adding
        // the descent lets the last line be cut below its baseline.
        if (label != nullptr && label->wordWrap()) {
            EXPECT_GE(label->height() + label->fontMetrics().descent(),
                      label->heightForWidth(label->width()))
                << expected.name;
        } else if (button != nullptr) {
            // Only push buttons are measured by the width of their text; check boxes also need
            // room for their indicator, so they go by sizeHint together with the unwrapped labels.
            EXPECT_GE(button->width(),
                      button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width())
                << expected.name;
        } else if (label != nullptr || qobject_cast<const QCheckBox*>(control) != nullptr) {
            // Other kinds, such as edits and combo boxes, are not checked.
            EXPECT_GE(control->width(), control->sizeHint().width()) << expected.name;
        }
    }
}

struct ExpectedPage {
    const char* control;
    int index;
    const char* page;
    const char* caption;
};

// Each tab widget's pages by index, object name and caption.
const ExpectedPage Pages[] = {
    {"PageControl", 0, "HelpTabSheet", "Abo&ut"},
    {"PageControl", 1, "MemoTabSheet", "&Memo"},
    {"PageControl", 2, "FileTabSheet", "&File"},
    {"PageControl", 3, "FilesTabSheet", "Fi&les"},
    {"DestinationPageControl", 0, "SameTabSheet", "In the s&ame folder"},
    {"DestinationPageControl", 1, "OtherTabSheet", "I&n the other folder"},
};

TEST_F(FormTest, PagesInOrderWithTheFirstOpen) {
    for (const ExpectedPage& expected : Pages) {
        auto* pages = Control<QTabWidget>(expected.control);
        ASSERT_NE(pages, nullptr);
        // The page control must hold 4 pages and the destination control 2.
        EXPECT_EQ(pages->count(), expected.control == std::string("PageControl") ? 4 : 2);
        EXPECT_EQ(pages->widget(expected.index)->objectName(), expected.page);
        EXPECT_EQ(pages->tabText(expected.index), expected.caption);
        // Every tab widget starts on page 0, so the window opens on the about page with the
        // same-folder destination.
        EXPECT_EQ(pages->currentIndex(), 0) << expected.control;
    }
}

// The size the window always had is where it starts, and its least.
constexpr QSize LeastSize(597, 417);

TEST_F(FormTest, WindowStartsAtItsLeastSizeAndMaximises) {
    EXPECT_EQ(form->windowTitle(), "Quendrel");
    // One row taller than the bottom row of buttons needs: the phrase box.
    EXPECT_EQ(form->size(), LeastSize);
    // The least size equals the starting size, so the window can never be shrunk below the size it
    // opens at.
    EXPECT_EQ(form->minimumSize(), LeastSize);
    // More than four times the least size in each direction (over 2388 by 1668) stands for no
    // practical limit, which maximising needs.
    EXPECT_GT(form->maximumSize().width(), 4 * LeastSize.width());
    EXPECT_GT(form->maximumSize().height(), 4 * LeastSize.height());
    const Qt::WindowFlags flags = form->windowFlags();
    // All three title bar buttons are asked for, maximise included.
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

// Resizes the shown window and waits until its controls have their places.
void ResizeWindow(QWidget& form, const QSize& size) {
    // The window system may apply the resize later, so the size is waited for: asking for 300x200
    // must settle at 597x417, since expandedTo takes the larger of each side.
    form.resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.size() == size.expandedTo(LeastSize); }))
        << form.width() << "x" << form.height();
    // Runs the events the resize posted, so the layouts have placed the controls before the caller
    // measures them.
    QApplication::processEvents();
}

// A control that must take the extra room; taller marks those that must grow in height too, the
// others growing only in width.
struct Growing {
    const char* control;
    bool taller; // grows in height too
};

// What takes the room of a larger window, on each page.
const Growing GrowingControls[] = {
    {"AboutText", true},
    {"MemoEdit", true},
    {"SourceFileEdit", false},
    {"DestinationFileEdit", false},
    {"FilenameComboBox", false},
    {"PatternsEdit", false},
    {"DestinationPageControl", false},
    {"DestinationFolderEdit", false},
    {"StatusLb", false},
};

TEST_F(FormTest, MemoListAndFieldsGrowWithTheWindow) {
    // 300 by 200 more room: a growing control must gain at least 250 of the 300 in width and, when
    // taller, 150 of the 200 in height, leaving the rest to margins and other controls.
    const QSize larger = LeastSize + QSize(300, 200);
    for (const Growing& growing : GrowingControls) {
        SCOPED_TRACE(growing.control);
        QWidget* control = Control(growing.control);
        ShowPage(*form, control);
        // Each control starts from the least size, so its growth is measured from the same base
        // whatever the control before it left.
        ResizeWindow(*form, LeastSize);
        const QSize before = control->size();
        ResizeWindow(*form, larger);
        EXPECT_GE(control->width(), before.width() + 250);
        if (growing.taller) {
            EXPECT_GE(control->height(), before.height() + 150);
        }
        // Growing must not push a control outside its parent.
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
    }
    // Never smaller than it started.
    ResizeWindow(*form, QSize(300, 200));
    EXPECT_EQ(form->size(), LeastSize);
}

TEST_F(FormTest, SizeAndPlaceAreKeptBetweenRuns) {
    const QRect place(40, 30, 800, 560);
    // A place unlike the centred start, so that only kept settings can bring it back.
    form->setGeometry(place);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->geometry() == place; }));
    // The window is destroyed and a new one made; the new one must come back with the same
    // geometry.
    form.reset();
    form = std::make_unique<TForm1>();
    form->show();
    // Waits until the new window is on screen, when the geometry the window system gave it can be
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->geometry(), place);
}

TEST_F(FormTest, CentredOnTheScreen) {
    const QPoint screen = form->screen()->availableGeometry().center();
    const QPoint window = form->frameGeometry().center();
    // A Manhattan distance of at most 1 allows for the half pixel lost when an odd difference in
    // width or height is halved.
    EXPECT_LE((window - screen).manhattanLength(), 1) << window.x() << "," << window.y();
}

TEST_F(FormTest, TheDesktopsFontThroughout) {
    // The font the desktop gives the application, as the window's dialogs
    // have it; a font set on the window would be a serif of its own.
    const QFont desktop = QApplication::font();
    // Controls of several kinds and pages, each checked for the application's font.
    for (const char* name : {"MemoEdit", "Big5ToGBBn", "SuffixNoteLabel", "StatusLb"}) {
        const QFont font = Control(name)->font();
        EXPECT_EQ(font.family(), desktop.family()) << name;
        // Point size and pixel size are both compared, because a font carries one of them and -1
        // for the other.
        EXPECT_EQ(font.pointSizeF(), desktop.pointSizeF()) << name;
        EXPECT_EQ(font.pixelSize(), desktop.pixelSize()) << name;
    }
}

TEST_F(FormTest, StatusLineIsLightGreenAndEmpty) {
    auto* status = Control<QLabel>("StatusLb");
    // A label paints its palette's background only with autoFillBackground, so without it the
    // colour below would not show.
    EXPECT_TRUE(status->autoFillBackground());
    EXPECT_EQ(status->palette().color(QPalette::Active, status->backgroundRole()),
              QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(status->text(), "");
}

TEST_F(FormTest, ControlsAtStart) {
    EXPECT_FALSE(Control<QCheckBox>("CharsetCheckbox")->isChecked());
    // By phrase unless the user chose otherwise.
    EXPECT_TRUE(Control<QCheckBox>("PhraseCheckbox")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("LocalWordsCheckbox")->isChecked());
    // The source path is not typed in: its field is read-only, while the destination path may be
    // typed.
    EXPECT_TRUE(Control<QLineEdit>("SourceFileEdit")->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>("DestinationFileEdit")->isReadOnly());
    auto* combo = Control<QComboBox>("FilenameComboBox");
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->maxVisibleItems(), 10);
    auto* memo = Control<QPlainTextEdit>("MemoEdit");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(memo->isReadOnly());
    // Lines wrap at the widget's width, so the horizontal bar is never needed and is kept off,
    // while the vertical one always shows.
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(FormTest, AboutPageDescribesThisProgram) {
    auto* about = Control<QPlainTextEdit>("AboutText");
    EXPECT_TRUE(about->isReadOnly());
    const QString text = about->toPlainText();
    const QStringList lines = text.split('\n');
    // The first line is the program's name and the third its version; the line between them is not
    // checked.
    EXPECT_EQ(lines[0], "Quendrel");
    // The version as packaged.
    EXPECT_EQ(lines[2], "Version 1.0.0");
    // Each of these must appear somewhere in the text.
    for (const char* told : {"GB2312", "Big5", "Drop files", "Windows line ends (CR LF)",
                             "MIT licence", "/usr/share/doc/quendrel/README.md"})
        EXPECT_TRUE(text.contains(told)) << told;
    EXPECT_FALSE(text.contains("will be available soon"));
    // No made-up web address.
    EXPECT_FALSE(text.contains("example.")) << text.toStdString();
}

// The control a focused widget belongs to: itself, or the nearest named
// ancestor among the window's controls (a page control's tab bar, a combo
// box's edit field).
QString FocusedControl() {
    // The names of all controls in the Controls table, built once on the first call.
    static const std::set<std::string> names = [] {
        std::set<std::string> all;
        for (const ExpectedControl& expected : Controls)
            all.insert(expected.name);
        return all;
    }();
    // Walks up from the focused widget, so an inner widget such as a tab bar or a combo box's line
    // edit reports the control that holds it; "(none)" means no focus or no listed owner.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (names.count(widget->objectName().toStdString()) != 0)
            return widget->objectName();
    }
    return "(none)";
}

// page is the outer page to open, innerPage the destination page within it (nullptr when there is
// none), and order the controls that Tab visits starting from the page control's tab bar.
struct ExpectedTabOrder {
    const char* page;
    const char* innerPage;
    std::vector<const char*> order;
};

// Each order starts and ends at the page control, so it also checks that Tab wraps around after
// the last control. Only the open inner page's field takes part: SuffixEdit on the same-folder
// page, DestinationFolderEdit on the other; labels are never visited.
const ExpectedTabOrder TabOrders[] = {
    {"HelpTabSheet",
     nullptr,
     {"PageControl", "AboutText", "CharsetCheckbox", "Big5ToGBBn", "GBBig5Bn", "CloseButton",
      "PhraseCheckbox", "LocalWordsCheckbox", "CrLfCheckbox", "PageControl"}},
    {"MemoTabSheet",
     nullptr,
     {"PageControl", "MemoEdit", "CopyButton", "PasteButton", "SelectAllButton", "ClearButton",
      "SaveButton", "CharsetCheckbox", "Big5ToGBBn", "GBBig5Bn", "CloseButton", "PhraseCheckbox",
      "LocalWordsCheckbox", "CrLfCheckbox", "PageControl"}},
    {"FileTabSheet",
     nullptr,
     {"PageControl", "SourceFileEdit", "SourceFileButton", "DestinationFileEdit",
      "DestinationFileButton", "ReadAsComboBox", "WriteAsComboBox", "CharsetCheckbox", "Big5ToGBBn",
      "GBBig5Bn", "CloseButton", "PhraseCheckbox", "LocalWordsCheckbox", "CrLfCheckbox",
      "PageControl"}},
    {"FilesTabSheet",
     "SameTabSheet",
     {"PageControl", "FilenameComboBox", "SourceFilesButton", "FolderButton", "PatternsEdit",
      "FilesReadAsComboBox", "FilesWriteAsComboBox", "DestinationPageControl", "SuffixEdit",
      "CharsetCheckbox", "Big5ToGBBn", "GBBig5Bn", "CloseButton", "PhraseCheckbox",
      "LocalWordsCheckbox", "CrLfCheckbox", "PageControl"}},
    {"FilesTabSheet",
     "OtherTabSheet",
     {"PageControl", "FilenameComboBox", "SourceFilesButton", "FolderButton", "PatternsEdit",
      "FilesReadAsComboBox", "FilesWriteAsComboBox", "DestinationPageControl",
      "DestinationFolderEdit", "CharsetCheckbox", "Big5ToGBBn", "GBBig5Bn", "CloseButton",
      "PhraseCheckbox", "LocalWordsCheckbox", "CrLfCheckbox", "PageControl"}},
};

TEST_F(FormTest, TabKeyFollowsTheTabOrderOnEveryPage) {
    for (const ExpectedTabOrder& page : TabOrders) {
        OpenPage(page.page);
        if (page.innerPage != nullptr)
            Control<QTabWidget>("DestinationPageControl")
                ->setCurrentWidget(Control(page.innerPage));
        // Focus starts on the tab bar, which FocusedControl reports as PageControl.
        Control<QTabWidget>("PageControl")->tabBar()->setFocus();
        QStringList visited{FocusedControl()};
        // One press fewer than the entries, since the first entry is where focus starts: a files
        // order of 17 entries takes 16 presses.
        for (std::size_t i = 1; i < page.order.size(); ++i) {
            // The key goes to whatever has focus, as a user's Tab would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << FocusedControl();
        }
        QStringList expected;
        for (const char* name : page.order)
            expected << name;
        EXPECT_EQ(visited, expected) << page.page << (page.innerPage ? page.innerPage : "");
    }
}

TEST_F(FormTest, DirectionButtonsOnTheAboutPageDoNothing) {
    auto* status = Control<QLabel>("StatusLb");
    status->setText("before");
    // A cross cursor is pushed first; a click that set or restored a cursor without balancing it
    // would change the shape or the depth checked below.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    Click("Big5ToGBBn");
    Click("GBBig5Bn");
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    // One restore leaves no override cursor, so the clicks left the cursor stack as it was.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The status line keeps its text, so the clicks reported nothing.
    EXPECT_EQ(status->text(), "before");
}

TEST_F(FormTest, ExitClosesTheWindow) {
    Click("CloseButton");
    // The test checks only that the window is no longer visible.
    EXPECT_FALSE(form->isVisible());
}

} // namespace

namespace {

// The letter that Alt takes to `text`'s control, or none.
QChar MnemonicOf(const QString& text) {
    // QKeySequence::mnemonic gives Alt plus the letter after "&", or an empty sequence when there
    // is none; the key is upper-cased, so "E&xit" gives X.
    const QKeySequence alt = QKeySequence::mnemonic(text);
    if (alt.isEmpty())
        return {};
    return QChar(alt[0].key()).toUpper();
}

// The controls the user sees now, by the letter Alt takes to each: buttons,
// check boxes, labels of a field, and page tabs.
std::map<QChar, QStringList> VisibleMnemonics(const QWidget& form) {
    // Each letter with the owners that use it; more than one owner marks a clash.
    std::map<QChar, QStringList> letters;
    const auto add = [&](const QString& text, const QString& owner) {
        if (const QChar letter = MnemonicOf(text); !letter.isNull())
            letters[letter] << owner;
    };
    // Hidden controls do not take Alt, so only visible ones can clash.
    for (const QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->isVisible())
            add(button->text(), button->objectName());
    // A label's letter counts only when the label has a buddy, since without one Alt has nowhere
    // to go.
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (label->isVisible() && label->buddy() != nullptr)
            add(label->text(), label->objectName());
    // Tabs are named by their tab widget and index, such as "PageControl tab 2", as a tab has no
    // object name of its own.
    for (const QTabBar* tabs : form.findChildren<QTabBar*>())
        if (tabs->isVisible())
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i),
                    tabs->parentWidget()->objectName() + " tab " + QString::number(i));
    return letters;
}

TEST_F(FormTest, OneControlPerLetterOnEveryPage) {
    // FilesTabSheet is not listed, because showing SameTabSheet or OtherTabSheet brings it forward
    // too, each time with one of its inner pages.
    for (const char* page :
         {"HelpTabSheet", "MemoTabSheet", "FileTabSheet", "SameTabSheet", "OtherTabSheet"}) {
        SCOPED_TRACE(page);
        ShowPage(*form, Control(page));
        for (const auto& [letter, owners] : VisibleMnemonics(*form))
            EXPECT_EQ(owners.size(), 1)
                << QString(letter).toStdString() << ": " << owners.join(", ").toStdString();
    }
    // Every box and every page has its letter.
    for (const char* box : {"CharsetCheckbox", "PhraseCheckbox", "CrLfCheckbox"})
        EXPECT_FALSE(MnemonicOf(Control<QCheckBox>(box)->text()).isNull()) << box;
    for (const char* pages : {"PageControl", "DestinationPageControl"}) {
        auto* tabs = Control<QTabWidget>(pages);
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_FALSE(MnemonicOf(tabs->tabText(i)).isNull()) << pages << " " << i;
    }
}

TEST_F(FormTest, AltAndALetterReachTheirControl) {
    // "Fi&les" opens the files page.
    QTest::keyClick(form.get(), Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(Control<QTabWidget>("PageControl")->currentWidget()->objectName(), "FilesTabSheet");
    // Alt+N is the other-folder tab, which is visible only now that the files page shows.
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(Control<QTabWidget>("DestinationPageControl")->currentWidget()->objectName(),
              "OtherTabSheet");
    // The visible "Wri&te as:" is the files page's, so its buddy takes focus; the file page's
    // label with the same letter is hidden.
    QTest::keyClick(form.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("FilesWriteAsComboBox"));
    // "&Destination folder" on the other-folder page gives focus to its buddy.
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("DestinationFolderEdit"));
    // A button shows its press before it takes it.
    QTest::keyClick(form.get(), Qt::Key_W, Qt::AltModifier);
    // qWaitFor gives the press time to finish and tick the box.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return Control<QCheckBox>("CrLfCheckbox")->isChecked(); }));
    // "&Memo" switches back to the memo page from here.
    QTest::keyClick(form.get(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(Control<QTabWidget>("PageControl")->currentWidget()->objectName(), "MemoTabSheet");
}

} // namespace
