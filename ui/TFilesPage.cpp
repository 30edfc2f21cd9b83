/*
 * Lists source files in a combo box and converts them as one batch. Each row keeps the name's raw
 * bytes and, for a file found under a folder, where its relative path begins; SourceFiles reads
 * both back. Convert chooses the same-folder or other-folder batch from the destination tab, then
 * RunBatch puts steps on the shared run. The first step builds the batch and finds inputs that
 * look wrong. The second asks the user about them and runs the batch in a nested step, and the
 * summary is told before the run ends. The suffix, the destination folder, the tab's object name,
 * the patterns and the encodings are kept in settings.
 */
#include "TFilesPage.h"

#include "Exception.h"
#include "LocalNames.h"
#include "MessageBox.h"
#include "RunMessages.h"
#include "StatusText.h"
#include "TBatchRunner.h"
#include "TConversionRun.h"
#include "TEncodingChoice.h"
#include "TFolderScan.h"
#include "TWrongInputs.h"
#include "ui_TFilesPage.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <optional>

namespace {

// Row height in pixels, applied through SizeHintRole with a width of 0.
constexpr int SourceItemHeight = 17;
// The file system's bytes of a listed name: a name that is no UTF-8 does not
// survive its text.
constexpr int SourceBytesRole = Qt::UserRole + 1;

} // namespace

TFilesPage::TFilesPage(const PageServices& services, QFileDialog& folderDialog, QWidget* parent)
    : TConversionPage(services, parent), ui(std::make_unique<Ui::TFilesPage>()),
      FFolderDialog(folderDialog) {
    ui->setupUi(this);
    setObjectName("FilesTabSheet");
    // DefaultPatterns is turned into text as Latin-1 bytes.
    ui->PatternsEdit->setText(QString::fromLatin1(TFolderScan::DefaultPatterns.data(),
                                                  TFolderScan::DefaultPatterns.size()));
    // Read from its start, where the commonest patterns stand.
    ui->PatternsEdit->setCursorPosition(0);
    TakeNoDropsAsText();
    // In line with the captions of the page buttons beside it.
    ui->DestinationFilesLabel->setContentsMargins(0, 4, 0, 0);
    connect(ui->SourceFilesButton, &QPushButton::clicked, this,
            &TFilesPage::SourceFilesButtonClick);
    connect(ui->FolderButton, &QPushButton::clicked, this, &TFilesPage::FolderButtonClick);
    // lineEdit is null for a combo box that cannot be edited, so Enter is connected only when
    // there is a field.
    if (QLineEdit* edit = ui->FilenameComboBox->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &TFilesPage::TypedSourceConfirmed);
    for (QLineEdit* field :
         {ui->SuffixEdit, ui->PatternsEdit, static_cast<QLineEdit*>(ui->DestinationFolderEdit)})
        connect(field, &QLineEdit::textChanged, this, &TConversionPage::SettingsChanged);
    // The chosen destination tab is saved too, so switching tabs also counts as a settings change.
    connect(ui->DestinationPageControl, &QTabWidget::currentChanged, this,
            &TConversionPage::SettingsChanged);
    FEncodings = std::make_unique<TEncodingChoice>(*ui->FilesReadAsComboBox,
                                                   *ui->FilesWriteAsComboBox, "files");
    FEncodings->OnChange(this, [this] { emit SettingsChanged(); });
}

TFilesPage::~TFilesPage() = default;

QWidgetList TFilesPage::TabOrder() const {
    return {ui->FilenameComboBox,       ui->SourceFilesButton,   ui->FolderButton,
            ui->PatternsEdit,           ui->FilesReadAsComboBox, ui->FilesWriteAsComboBox,
            ui->DestinationPageControl, ui->SuffixEdit,          ui->DestinationFolderEdit};
}

void TFilesPage::TakeNoDropsAsText() {
    ui->FilenameComboBox->setAcceptDrops(false);
    ui->PatternsEdit->setAcceptDrops(false);
    if (QLineEdit* edit = ui->FilenameComboBox->lineEdit())
        edit->setAcceptDrops(false);
}

// The destination tabs stay enabled; only the source and destination entries and the two boxes are
// locked.
void TFilesPage::SetRunning(bool running) {
    for (QWidget* control :
         {static_cast<QWidget*>(ui->FilenameComboBox), static_cast<QWidget*>(ui->SourceFilesButton),
          static_cast<QWidget*>(ui->FolderButton), static_cast<QWidget*>(ui->PatternsEdit),
          static_cast<QWidget*>(ui->SuffixEdit), static_cast<QWidget*>(ui->DestinationFolderEdit),
          static_cast<QWidget*>(ui->FilesReadAsComboBox),
          static_cast<QWidget*>(ui->FilesWriteAsComboBox)})
        control->setEnabled(!running);
}

void TFilesPage::LoadSettings(const QSettings& settings) {
    // Patterns are replaced only when the key exists, so a fresh settings store keeps the defaults
    // set by the constructor. A missing suffix or folder reads as empty text.
    if (settings.contains("patterns")) {
        ui->PatternsEdit->setText(settings.value("patterns").toString());
        ui->PatternsEdit->setCursorPosition(0);
    }
    ui->SuffixEdit->setText(settings.value("suffix").toString());
    ui->DestinationFolderEdit->setText(settings.value("destinationFolder").toString());
    // The saved tab is looked up by object name. A name that matches no child, or a child that is
    // not a tab of DestinationPageControl, leaves the current tab as it is.
    if (auto* variant = findChild<QWidget*>(settings.value("filesVariant").toString());
        variant != nullptr && ui->DestinationPageControl->indexOf(variant) >= 0)
        ui->DestinationPageControl->setCurrentWidget(variant);
    FEncodings->Load(settings);
}

void TFilesPage::SaveSettings(QSettings& settings) const {
    settings.setValue("suffix", ui->SuffixEdit->text());
    settings.setValue("destinationFolder", ui->DestinationFolderEdit->text());
    // Saved by object name, which is what LoadSettings looks up.
    settings.setValue("filesVariant", ui->DestinationPageControl->currentWidget()->objectName());
    settings.setValue("patterns", ui->PatternsEdit->text());
    FEncodings->Save(settings);
}

QString TFilesPage::TakeDropped(const QList<QUrl>& urls) {
    return TakeFiles(urls, true);
}

QString TFilesPage::TakeGiven(const QList<QUrl>& urls) {
    return TakeFiles(urls, false);
}

// The refusal note comes first and the list note after it, with a blank line between them. If both
// are empty, nothing is returned. When nothing was taken, the list is left alone.
QString TFilesPage::TakeFiles(const QList<QUrl>& urls, bool dropDown) {
    const Dropped dropped = SortDropped(urls, true);
    QString message = RefusedNote(dropped);
    const QString note = dropped.taken.isEmpty() ? QString() : ListSources(dropped.taken, dropDown);
    if (!note.isEmpty())
        message = message.isEmpty() ? note : message + "\n\n" + note;
    return message;
}

void TFilesPage::SourceFilesButtonClick() {
    QFileDialog& dialog = Services().openDialog;
    // The open dialog is shared with the File page. It is switched to several files only for this
    // run and set back to a single file right after, whatever the answer was.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (confirmed)
        ListSources(dialog.selectedFiles());
}

void TFilesPage::FolderButtonClick() {
    if (FFolderDialog.exec() != QDialog::Accepted)
        return;
    // A folder goes in as a one-item list, and its "nothing matched" note is shown in a box.
    const QString note = ListSources({FFolderDialog.selectedFiles().value(0)});
    if (!note.isEmpty())
        ShowMessageBox(note);
}

void TFilesPage::TypedSourceConfirmed() {
    QComboBox* list = ui->FilenameComboBox;
    const QString typed = list->currentText().trimmed();
    // A typed name is used only if it names an existing file. It is made absolute and added once,
    // then selected. Such a row has no stored bytes, so SourceFiles rebuilds its bytes from the
    // text.
    if (typed.isEmpty() || !QFileInfo(typed).isFile())
        return;
    const QString name = QFileInfo(typed).absoluteFilePath();
    if (list->findText(name) < 0)
        list->addItem(name);
    list->setCurrentIndex(list->findText(name));
}

// A non-folder goes in as listed without any check that it exists. A folder is scanned with the
// current patterns, and each match records where its path below the folder begins. For example,
// items {a.txt, D} with two matches under D give three sources and no note. A folder with no match
// is named in the note.
QString TFilesPage::ListSources(const QStringList& items, bool dropDown) {
    const TFolderScan scan(FileName(ui->PatternsEdit->text()));
    std::vector<BatchSource> sources;
    QStringList unmatched;
    try {
        for (const QString& item : items) {
            const ByteString name = FileName(item);
            if (!QFileInfo(item).isDir()) {
                sources.push_back(BatchSource::Listed(name));
                continue;
            }
            const std::size_t before = sources.size();
            // The length of the folder's prefix, so that a found file's relative name starts right
            // after it.
            const std::size_t prefixLength = TFolderScan::FolderPrefix(name).size();
            scan.Scan(name, [&](const ByteString& found) {
                sources.push_back(BatchSource::Found(found, prefixLength));
            });
            if (sources.size() == before)
                unmatched << item;
        }
    } catch (const std::exception& error) {
        // The list stays as it was.
        return ErrorText(error);
    }
    // The list is replaced even when nothing was found. Items that are all empty folders leave it
    // empty.
    SetSourceFiles(sources);
    // Dropped down, so that the user sees what was chosen.
    if (dropDown && !sources.empty())
        ui->FilenameComboBox->showPopup();
    if (unmatched.isEmpty())
        return {};
    return tr("No file under these folders matches the patterns:") + "\n" + unmatched.join("\n");
}

// Rows are appended to an emptied list in the order of `sources`, so row i matches sources[i] when
// the per-row data is set.
void TFilesPage::SetSourceFiles(const std::vector<BatchSource>& sources) {
    QComboBox* list = ui->FilenameComboBox;
    list->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(sources.size()));
    for (const BatchSource& source : sources)
        names << ShownFileName(source.name);
    list->addItems(names);
    for (int i = 0; i < list->count(); ++i) {
        const BatchSource& source = sources[static_cast<std::size_t>(i)];
        list->setItemData(i, QSize(0, SourceItemHeight), Qt::SizeHintRole);
        // The raw bytes are kept so that a name that is not UTF-8 reaches the file system
        // unchanged.
        list->setItemData(i, QByteArray::fromStdString(source.name), SourceBytesRole);
        // A file found under a folder keeps where its path below it begins.
        if (source.found)
            list->setItemData(i, QVariant::fromValue<qulonglong>(source.baseLength), Qt::UserRole);
    }
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

// A row without stored bytes, such as a typed name, takes its bytes from its text through
// FileName.
std::vector<BatchSource> TFilesPage::SourceFiles() const {
    // The list's entries; what is typed into the edit field is not one.
    std::vector<BatchSource> sources;
    const QComboBox* list = ui->FilenameComboBox;
    for (int i = 0; i < list->count(); ++i) {
        const QVariant bytes = list->itemData(i, SourceBytesRole);
        const ByteString name =
            bytes.isValid() ? bytes.toByteArray().toStdString() : FileName(list->itemText(i));
        // The stored base is clamped to the name's length, so it can never point past the end of
        // the name.
        const QVariant base = list->itemData(i, Qt::UserRole);
        if (base.isValid())
            sources.push_back(
                BatchSource::Found(name, std::min<std::size_t>(base.toULongLong(), name.size())));
        else
            sources.push_back(BatchSource::Listed(name));
    }
    return sources;
}

void TFilesPage::Convert(ConversionDirection direction) {
    // An empty list only sets the status text; no run is begun.
    if (ui->FilenameComboBox->count() == 0) {
        Services().run.SetStatus(NothingToConvertText());
        return;
    }
    if (ui->DestinationPageControl->currentWidget() == ui->OtherTabSheet) {
        ConvertOtherFolder(direction);
        return;
    }
    // For the same-folder batch, the sources and suffix are read now and the batch itself is built
    // inside the first step.
    const std::vector<BatchSource> sources = SourceFiles();
    const ByteString suffix = FileName(ui->SuffixEdit->text());
    Services().run.Begin();
    RunBatch([=] { return TBatchRunner::SameFolder(sources, suffix, direction); }, direction);
}

// The other-folder batch is built before Begin, so a bad folder shows its Exception in a box and
// no run starts. The step then only copies the batch that is already made.
void TFilesPage::ConvertOtherFolder(ConversionDirection direction) {
    // Checked before the run: a stop leaves cursor and status alone.
    if (ui->DestinationFolderEdit->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseDestinationFolder));
        return;
    }
    std::optional<TBatchRunner> batch;
    try {
        batch.emplace(
            TBatchRunner::OtherFolder(SourceFiles(), FileName(ui->DestinationFolderEdit->text())));
    } catch (const Exception& error) {
        ShowMessageBox(error.Value());
        return;
    }
    Services().run.Begin();
    RunBatch([batch] { return *batch; }, direction);
}

void TFilesPage::RunBatch(const std::function<TBatchRunner()>& makeBatch,
                          ConversionDirection direction) {
    ConversionOptions options = Services().options(direction);
    FEncodings->Apply(options);
    options.folderPatterns = FileName(ui->PatternsEdit->text());
    const TextEncoding encoding = InputEncoding(options);
    const Converters converters = Services().converters;
    TConversionRun& run = Services().run;
    // What the steps share: the batch, the files that look wrong, the end.
    struct Batch {
        std::optional<TBatchRunner> runner;
        TWrongInputs wrong;
        BatchSummary summary;
    };
    // Shared by every step. The first fills runner and wrong, the nested step sets summary, and
    // the last reads both.
    auto batch = std::make_shared<Batch>();
    run.Step(
        [=, &run] {
            batch->runner.emplace(makeBatch());
            std::vector<ByteString> sources;
            std::uint64_t bytes = 0;
            for (const BatchEntry& entry : batch->runner->Entries()) {
                sources.push_back(entry.source);
                // The total bytes of all entries size the batch's progress.
                bytes += TConversionRun::SizeOf(entry.source);
            }
            run.StartBatch(sources.size(), bytes);
            batch->wrong.Find(sources, direction, encoding, run.Watch());
        },
        [=, this, &run]() mutable {
            // Asked once for all such files of the batch; after a no they
            // are left out, and the batch goes on with the others.
            const WrongInputAnswer answer = batch->wrong.Ask(this);
            // Only a Convert answer forces the conversion, and it does so for the whole batch.
            options.force = answer == WrongInputAnswer::Convert;
            if (answer == WrongInputAnswer::ReadAsUtf8)
                TEncodingChoice::ReadAsUtf8(options);
            run.Step(
                [=, &run] {
                    // Runs every entry with the step's copy of the options, reporting each file to
                    // the run and stopping through its watch.
                    batch->summary =
                        batch->runner->Run(options, converters, Reporting(run), &run.Watch());
                },
                [=, this, &run] {
                    TellSummary(batch->summary, batch->wrong);
                    run.End();
                });
        });
}

// Of the four handlers, only the second and the third are set. The second starts each file under
// its relative name and size; the third passes each result to the run.
TBatchRunner::Reporting TFilesPage::Reporting(TConversionRun& run) {
    // Files left out or failed are told once, at the end: a tree may hold
    // many.
    return {{},
            [&run](std::size_t number, std::size_t count, const BatchEntry& entry) {
                run.StartFile(number, count, entry.RelativeName(),
                              TConversionRun::SizeOf(entry.source));
            },
            [&run](const ByteString&, const FileConversion& result) { run.FileConverted(result); },
            {}};
}

// When every file converted, the notes, if any, are shown and the run counts no failure. Otherwise
// the run counts a failure and the summary box is shown, unless the only trouble was files the
// user just refused. For example, with two refused files and nothing failed, no box appears, but
// FileFailed is still called.
void TFilesPage::TellSummary(const BatchSummary& summary, const TWrongInputs& wrong) {
    if (summary.EveryFileConverted()) {
        // A note is no failure, but is told.
        if (!summary.notes.empty())
            ShowMessageBox(SummaryText(summary));
        return;
    }
    Services().run.FileFailed();
    // Files the user just said no to are not told again.
    const bool onlyRefused =
        summary.failed.empty() && summary.notes.empty() &&
        std::ranges::all_of(summary.leftOut, [&](const BatchSummary::Note& note) {
            return wrong.Contains(note.fileName);
        });
    if (!onlyRefused)
        ShowMessageBox(SummaryText(summary));
}
