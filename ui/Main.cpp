/*
 * Builds the main window and runs everything the user does in it. The constructor makes the
 * converters, the run, the dialogs and the pages in that order, then loads the settings and only
 * then starts the timer that writes them back, so loading writes nothing. The direction buttons
 * ask the open page to convert, with options read from the check boxes at that moment. The run's
 * signals drive the progress bar, the Cancel button, the status line and which controls are
 * enabled. A close asked for during a run waits in FCloseWhenStopped until SetRunning(false)
 * closes the window.
 */
#include "Main.h"

#include "DialogFolder.h"
#include "MessageBox.h"
#include "TAboutPage.h"
#include "TConversionRun.h"
#include "TFilePage.h"
#include "TFilesPage.h"
#include "TMemoPage.h"
#include "ui_Main.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

namespace {

// The size the window opens at the first time, and its least: the memo,
// the file list and the fields grow with it.
constexpr QSize SmallestSize(597, 417);

// The settings' names of the dialogs whose folders are kept.
constexpr const char* OpenDialogKey = "OpenDialog1/folder";
constexpr const char* SaveDialogKey = "SaveDialog1/folder";
constexpr const char* FolderDialogKey = "FolderDialog/folder";
// How long after a change the settings are written.
constexpr int SettingsDelayMilliseconds = 200;

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    setObjectName("Form1");
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The converters come first, then the run and the dialogs: CreatePages hands the pages
    // references to all of them, so it must follow them.
    Loaded();
    FRun = new TConversionRun(this);
    CreateDialogs();
    CreatePages();
    ConnectHandlers();
    setAcceptDrops(true);
    // Both stay hidden until ShowProgress first reports progress, and SetRunning(false) hides them
    // again.
    ui->ProgressBar->hide();
    ui->CancelButton->hide();
    // No smaller than its controls need, in any language.
    setMinimumSize(SmallestSize.expandedTo(layout()->totalMinimumSize()));
    // The minimum size is only a first size: restoreGeometry in LoadSettings replaces it when a
    // saved geometry exists.
    resize(minimumSize());
    LoadSettings();
    // Last, so that setting the boxes, the page and the geometry above starts no timer;
    // FSettingsTimer stays null until here, which moveEvent and resizeEvent check.
    SaveSettingsOnChange();
}

TForm1::~TForm1() {
    // The timer dies with the window, so a change it was still waiting to write is written here.
    SaveSettings();
    // A run under way stops before the converters and pages it uses go.
    delete FRun;
    FormDestroy();
}

QSettings TForm1::Settings() {
    // ~/.config/Quendrel/Quendrel.conf
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Quendrel", "Quendrel");
}

void TForm1::Loaded() {
    FBig5ToGb = std::make_unique<TBIG2GB>();
    FGbToBig5 = std::make_unique<TGB2BIG>();
}

void TForm1::FormDestroy() {
    FBig5ToGb.reset();
    FGbToBig5.reset();
}

void TForm1::CreateDialogs() {
    // Qt's own dialogs, the same on every desktop.
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName("OpenDialog");
    // HideNameFilterDetails drops the last bracketed group from each label, which is why every
    // pattern list appears twice: "text (*.txt) (*.txt)" is shown as "text (*.txt)" and still
    // filters by *.txt.
    OpenDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file, and it must already exist.
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    // Each entry is the label, then the patterns Qt filters by.
    OpenDialog->setNameFilters({
        "All text files (*.txt *.htm *.html *.ini *.java *.pas *.c *.cpp)",
        "text (*.txt) (*.txt)",
        "HTML (*.htm, *.html, *.xml) (*.htm *.html *.xml *.xsl)",
        "All files (*.*) (*)",
    });

    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName("SaveDialog");
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix is saved with ".txt" added.
    SaveDialog->setDefaultSuffix("txt");

    FolderDialog = new QFileDialog(this);
    FolderDialog->setObjectName("FolderDialog");
    FolderDialog->setWindowTitle(tr("Select a Folder to Convert"));
    // With Directory mode this lists folders only, and what is chosen is a folder.
    FolderDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    FolderDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FolderDialog->setFileMode(QFileDialog::Directory);
}

void TForm1::CreatePages() {
    // The options function reads the boxes each time it is called, not now, so a page gets the
    // settings in force when it converts.
    const PageServices services{
        Converters{*FBig5ToGb, *FGbToBig5}, *FRun, *OpenDialog, *SaveDialog,
        [this](ConversionDirection direction) { return Options(direction); }};
    // The About page takes no services; only the other three convert.
    auto* about = new TAboutPage;
    auto* memo = new TMemoPage(services);
    FFilePage = new TFilePage(services);
    FFilesPage = new TFilesPage(services, *FolderDialog);
    QTabWidget* pages = ui->PageControl;
    // The "&" marks the letter that selects the tab with Alt.
    pages->addTab(about, tr("Abo&ut"));
    pages->addTab(memo, tr("&Memo"));
    pages->addTab(FFilePage, tr("&File"));
    pages->addTab(FFilesPage, tr("Fi&les"));
    // A first start opens on About; LoadSettings may select the page saved last time.
    pages->setCurrentIndex(0);
    // The Tab key goes from the page tabs through the open page, then along
    // the window's rows, each from left to right.
    QWidgetList order{ui->PageControl};
    order << about->TabOrder() << memo->TabOrder() << FFilePage->TabOrder()
          << FFilesPage->TabOrder();
    order << ui->CancelButton << ui->CharsetCheckbox << ui->Big5ToGBBn << ui->GBBig5Bn
          << ui->CloseButton << ui->PhraseCheckbox << ui->LocalWordsCheckbox << ui->CrLfCheckbox;
    // Each widget is chained to the next, so a list of n widgets takes n - 1 calls: PageControl to
    // the first About widget, and so on to CrLfCheckbox.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TForm1::ConnectHandlers() {
    connect(ui->Big5ToGBBn, &QPushButton::clicked, this, &TForm1::Big5ToGBBnClick);
    connect(ui->GBBig5Bn, &QPushButton::clicked, this, &TForm1::GBBig5BnClick);
    connect(ui->CloseButton, &QPushButton::clicked, this, &TForm1::CloseButtonClick);
    connect(ui->CancelButton, &QPushButton::clicked, this, &TForm1::CancelButtonClick);
    // Local words are words of phrases.
    connect(ui->PhraseCheckbox, &QCheckBox::toggled, ui->LocalWordsCheckbox, &QWidget::setEnabled);
    // Escape presses Cancel at once, not after a button's press is shown.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, [this] {
        // Cancel is hidden outside a run and disabled once pressed, so Escape does nothing then
        // and cannot cancel a run twice.
        if (ui->CancelButton->isVisible() && ui->CancelButton->isEnabled())
            ui->CancelButton->click();
    });
    // These three signals are the only way the run reaches the window's controls.
    connect(FRun, &TConversionRun::StatusChanged, ui->StatusLb, &TStatusLabel::SetStatus);
    connect(FRun, &TConversionRun::ProgressChanged, this, &TForm1::ShowProgress);
    connect(FRun, &TConversionRun::RunningChanged, this, &TForm1::SetRunning);
}

void TForm1::LoadSettings() {
    const QSettings settings = Settings();
    ui->CharsetCheckbox->setChecked(settings.value("charset", false).toBool());
    ui->PhraseCheckbox->setChecked(settings.value("phrases", true).toBool());
    ui->LocalWordsCheckbox->setChecked(settings.value("localWords", false).toBool());
    // setChecked emits toggled only when the state changes, so the connection to setEnabled may
    // not have fired; the enabled state is taken from the box directly.
    ui->LocalWordsCheckbox->setEnabled(ui->PhraseCheckbox->isChecked());
    ui->CrLfCheckbox->setChecked(settings.value("crlf", false).toBool());
    RestoreDialogFolder(*OpenDialog, settings, OpenDialogKey);
    RestoreDialogFolder(*SaveDialog, settings, SaveDialogKey);
    RestoreDialogFolder(*FolderDialog, settings, FolderDialogKey);
    // findChildren searches all descendants, so every conversion page is found, however deeply the
    // tab widget holds it.
    for (TConversionPage* page : findChildren<TConversionPage*>())
        page->LoadSettings(settings);
    // The saved value is the open page's object name, written by SaveSettings. The indexOf check
    // makes a name that is not one of the tabs change nothing, and the first tab stays open.
    if (auto* page = findChild<QWidget*>(settings.value("page").toString());
        page != nullptr && ui->PageControl->indexOf(page) >= 0)
        ui->PageControl->setCurrentWidget(page);
    // Where the user left it; centred the first time.
    FPlaced = restoreGeometry(settings.value("geometry").toByteArray());
}

// Called by the settings timer and by the destructor; it writes every value each time, not only
// the one that changed.
void TForm1::SaveSettings() const {
    QSettings settings = Settings();
    settings.setValue("charset", ui->CharsetCheckbox->isChecked());
    settings.setValue("phrases", ui->PhraseCheckbox->isChecked());
    settings.setValue("localWords", ui->LocalWordsCheckbox->isChecked());
    settings.setValue("crlf", ui->CrLfCheckbox->isChecked());
    KeepDialogFolder(*OpenDialog, settings, OpenDialogKey);
    KeepDialogFolder(*SaveDialog, settings, SaveDialogKey);
    KeepDialogFolder(*FolderDialog, settings, FolderDialogKey);
    for (const TConversionPage* page : findChildren<TConversionPage*>())
        page->SaveSettings(settings);
    // Read back in LoadSettings by findChild with this name.
    settings.setValue("page", ui->PageControl->currentWidget()->objectName());
    settings.setValue("geometry", saveGeometry());
    // On the disk now: a logout's SIGTERM loses nothing.
    settings.sync();
}

void TForm1::SaveSettingsOnChange() {
    // A few changes in a row, or a window dragged, are written once.
    FSettingsTimer = new QTimer(this);
    // Each start restarts the single shot, so three toggles 50 ms apart are written once, 200 ms
    // after the last.
    FSettingsTimer->setSingleShot(true);
    FSettingsTimer->setInterval(SettingsDelayMilliseconds);
    connect(FSettingsTimer, &QTimer::timeout, this, &TForm1::SaveSettings);
    const auto changed = [this] { FSettingsTimer->start(); };
    for (QCheckBox* box : {ui->CharsetCheckbox, ui->PhraseCheckbox, ui->CrLfCheckbox})
        connect(box, &QCheckBox::toggled, this, changed);
    connect(ui->PageControl, &QTabWidget::currentChanged, this, changed);
    for (QFileDialog* dialog : {OpenDialog, SaveDialog, FolderDialog}) {
        // A dialog's folder is written after it closes, once FollowChosenFiles has moved it to the
        // folder of the chosen file.
        FollowChosenFiles(*dialog);
        connect(dialog, &QDialog::finished, this, changed);
    }
    for (TConversionPage* page : findChildren<TConversionPage*>())
        connect(page, &TConversionPage::SettingsChanged, this, changed);
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Move and resize events can come before SaveSettingsOnChange has made the timer, as resize()
    // in the constructor does; they are not written then.
    if (FSettingsTimer != nullptr)
        FSettingsTimer->start();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (FSettingsTimer != nullptr)
        FSettingsTimer->start();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shows that come from the window system, such as a restore from minimized, are not centred
    // again. Only the first show the program asks for is.
    if (FPlaced || event->spontaneous())
        return;
    // Centred once, frame included, when the window first appears.
    FPlaced = true;
    // primaryScreen can be null when no screen is known; the window then stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centring the frame, not the client area, keeps the title bar within the screen's
        // available area.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::OpenFiles(const QStringList& names) {
    if (names.isEmpty())
        return;
    QList<QUrl> files;
    for (const QString& name : names)
        files << QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath());
    // A single name that is not a folder goes to the File page, for example ["a.txt"]. ["docs"] or
    // ["a.txt", "b.txt"] go to the Files page.
    const bool one = names.size() == 1 && !QFileInfo(names.front()).isDir();
    ui->PageControl->setCurrentWidget(one ? static_cast<QWidget*>(FFilePage) : FFilesPage);
    const QString message = one ? FFilePage->TakeDropped(files) : FFilesPage->TakeGiven(files);
    // Told once the window is up.
    if (!message.isEmpty())
        QTimer::singleShot(0, this, [message] { ShowMessageBox(message); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted on every page, so that a drop the window cannot take is
    // answered with why; during a run the fields take nothing.
    if (event->mimeData()->hasUrls() && !FRun->Running())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    auto* page = qobject_cast<TConversionPage*>(ui->PageControl->currentWidget());
    // A page that is not a conversion page, such as About, still takes the drop, answered by
    // DropElsewhere's text.
    const QString message = page != nullptr ? page->TakeDropped(event->mimeData()->urls())
                                            : TConversionPage::DropElsewhere();
    // Told once the drop is over, so that the program the files came from
    // is not kept waiting.
    if (!message.isEmpty())
        QTimer::singleShot(0, this, [message] { ShowMessageBox(message); });
}

ConversionOptions TForm1::Options(ConversionDirection direction) const {
    ConversionOptions options;
    options.direction = direction;
    options.byPhrase = ui->PhraseCheckbox->isChecked();
    options.localWords = ui->LocalWordsCheckbox->isChecked();
    // Line ends are rewritten as CR LF only when the box is checked, and otherwise kept as read.
    options.lineEnds = ui->CrLfCheckbox->isChecked() ? LineEndStyle::CrLf : LineEndStyle::AsRead;
    options.charset =
        ui->CharsetCheckbox->isChecked() ? CharsetRewrite::HtmlFiles : CharsetRewrite::Never;
    // Folders are always converted with their subfolders; no box sets this.
    options.recursive = true;
    return options;
}

void TForm1::RunConversion(ConversionDirection direction) {
    // A second press while a run is under way does nothing. On a page that is not a conversion
    // page, such as About, neither does a press.
    if (FRun->Running())
        return;
    if (auto* page = qobject_cast<TConversionPage*>(ui->PageControl->currentWidget()))
        page->Convert(direction);
}

bool TForm1::Running() const {
    return FRun->Running();
}

void TForm1::ShowProgress(int thousandths, const QString& text) {
    // Only work that takes a while is told.
    ui->ProgressBar->show();
    ui->CancelButton->show();
    ui->ProgressBar->setValue(thousandths);
    if (!text.isEmpty())
        ui->StatusLb->SetProgress(text);
}

void TForm1::CancelButtonClick() {
    // Disabled so that a second press, or Escape, cannot cancel again; SetRunning enables it again
    // at the next run's start.
    ui->CancelButton->setEnabled(false);
    FRun->Cancel();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FRun->Running()) {
        QWidget::closeEvent(event);
        return;
    }
    // Ignored before the question is asked, so that the window stays open whatever the answer.
    event->ignore();
    QMessageBox question(QMessageBox::Question, ApplicationTitle(),
                         tr("A conversion is under way. Cancel it and close the window?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName("CloseQuestion");
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    // The run may have ended while the user read the question.
    if (!FRun->Running()) {
        event->accept();
        return;
    }
    // SetRunning(false) reads this when the cancelled run stops, and closes the window then.
    FCloseWhenStopped = true;
    CancelButtonClick();
}

void TForm1::SetRunning(bool running) {
    for (QWidget* control :
         {static_cast<QWidget*>(ui->Big5ToGBBn), static_cast<QWidget*>(ui->GBBig5Bn),
          static_cast<QWidget*>(ui->CharsetCheckbox), static_cast<QWidget*>(ui->PhraseCheckbox),
          static_cast<QWidget*>(ui->LocalWordsCheckbox), static_cast<QWidget*>(ui->CrLfCheckbox)})
        control->setEnabled(!running);
    // The loop above enabled Local words with the others; it stays disabled while Phrases is
    // unchecked.
    ui->LocalWordsCheckbox->setEnabled(!running && ui->PhraseCheckbox->isChecked());
    for (TConversionPage* page : findChildren<TConversionPage*>())
        page->SetRunning(running);
    // Reset at the start and at the end of each run, so a new run never shows the last one's
    // progress.
    ui->ProgressBar->setValue(0);
    ui->CancelButton->setEnabled(running);
    if (running)
        return;
    ui->ProgressBar->hide();
    ui->CancelButton->hide();
    // The status line has their room before it tells how the run ended.
    ui->StatusRow->invalidate();
    layout()->activate();
    if (FCloseWhenStopped)
        QTimer::singleShot(0, this, &QWidget::close);
}

void TForm1::Big5ToGBBnClick() {
    RunConversion(ConversionDirection::Big5ToGb);
}

void TForm1::GBBig5BnClick() {
    RunConversion(ConversionDirection::GbToBig5);
}

void TForm1::CloseButtonClick() {
    close();
}
