#include "Main.h"

#include "ConvertFile.h"
#include "EBatchStopped.h"
#include "EInOutError.h"
#include "FileNames.h"
#include "MessageBox.h"
#include "StatusText.h"
#include "TBatchRunner.h"
#include "TFileStream.h"
#include "TFolderScan.h"
#include "TInputCheck.h"
#include "TPhraseConverter.h"
#include "TWaitCursor.h"
#include "ui_Main.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr int ClientWidth = 597;
// One row below the controls of the bottom row, for the phrase box.
constexpr int ClientHeight = 417;
constexpr int SourceItemHeight = 17;

ByteString FileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString ShownFileName(const ByteString& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// The message, and the file it concerns on the next line.
QString FileMessage(const TMessage& message, const ByteString& fileName) {
    const QString text = MessageText(message);
    return fileName.empty() ? text : text + "\n" + ScreenText(ShownName(fileName));
}

TMessage NotConvertedMessage(const std::vector<ByteString>& sources) {
    if (sources.size() == 1)
        return TMessage(MessageId::OneFileNotConverted, {sources.front()});
    return TMessage(MessageId::FilesNotConverted,
                    {std::to_string(sources.size()), sources.front()});
}

// What the message box says for an error that ended a run.
QString ErrorText(const std::exception& error) {
    if (const auto* stopped = dynamic_cast<const EBatchStopped*>(&error)) {
        const QString text = FileMessage(stopped->Value(), stopped->FileName());
        if (stopped->NotConverted().empty())
            return text;
        return text + "\n" + MessageText(NotConvertedMessage(stopped->NotConverted()));
    }
    if (const auto* failed = dynamic_cast<const EInOutError*>(&error))
        return FileMessage(failed->Value(), failed->FileName());
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return MessageText(own->Value());
    return ScreenText(error.what());
}

// What was dropped: what the page takes (files, and folders if it takes
// them), and the rest by name.
struct Dropped {
    QStringList taken;
    QStringList refused;
};

Dropped SortDropped(const QList<QUrl>& urls, bool foldersToo) {
    Dropped dropped;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        if (url.isLocalFile() && (info.isFile() || (foldersToo && info.isDir())))
            dropped.taken << url.toLocalFile();
        else
            dropped.refused << url.toDisplayString(QUrl::PreferLocalFile);
    }
    return dropped;
}

// A kind of file left out or failed: why, how many, and the first of them.
struct SummaryKind {
    TMessage why;
    std::size_t count;
    ByteString first;
};

std::vector<SummaryKind> Kinds(const std::vector<BatchSummary::Note>& notes) {
    std::vector<SummaryKind> kinds;
    for (const BatchSummary::Note& note : notes) {
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&](const SummaryKind& k) {
            return k.why.Id() == note.why.Id() && k.why.Arguments() == note.why.Arguments();
        });
        if (kind == kinds.end())
            kinds.push_back({note.why, 1, note.fileName});
        else
            ++kind->count;
    }
    return kinds;
}

// Each kind: how many, then the first file, then why.
QString KindsText(const std::vector<BatchSummary::Note>& notes, MessageId one, MessageId several) {
    QString text;
    for (const SummaryKind& kind : Kinds(notes)) {
        const TMessage count =
            kind.count == 1 ? TMessage(one) : TMessage(several, {std::to_string(kind.count)});
        text += "\n\n" + MessageText(count) + "\n" + ScreenText(kind.first) + "\n" +
                MessageText(kind.why);
    }
    return text;
}

// The end of a batch that left out or failed any file.
QString SummaryText(const BatchSummary& summary) {
    return MessageText(TMessage(MessageId::BatchCount, {std::to_string(summary.converted),
                                                        std::to_string(summary.leftOut.size()),
                                                        std::to_string(summary.failed.size())})) +
           KindsText(summary.leftOut, MessageId::OneFileLeftOut, MessageId::FilesLeftOut) +
           KindsText(summary.failed, MessageId::OneFileFailed, MessageId::FilesFailed) +
           KindsText(summary.notes, MessageId::OneFileWithNote, MessageId::FilesWithNotes);
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    setObjectName("Form1");
    ui->setupUi(this);
    ui->PatternsEdit->setText(QString::fromLatin1(TFolderScan::DefaultPatterns.data(),
                                                  TFolderScan::DefaultPatterns.size()));
    // Read from its start, where the commonest patterns stand.
    ui->PatternsEdit->setCursorPosition(0);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    FitLabels();
    CreateDialogs();
    ConnectHandlers();
    AcceptDroppedFiles();
    ShowReadOnlyFields();
    if (QLineEdit* edit = ui->FilenameComboBox->lineEdit())
        connect(edit, &QLineEdit::returnPressed, this, &TForm1::TypedSourceConfirmed);
    Loaded();
    LoadSettings();
}

TForm1::~TForm1() {
    SaveSettings();
    FormDestroy();
}

QSettings TForm1::Settings() {
    // ~/.config/Quendrel/Quendrel.conf
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Quendrel", "Quendrel");
}

void TForm1::LoadSettings() {
    const QSettings settings = Settings();
    ui->CharsetCheckbox->setChecked(settings.value("charset", false).toBool());
    ui->PhraseCheckbox->setChecked(settings.value("phrases", false).toBool());
    ui->CrLfCheckbox->setChecked(settings.value("crlf", false).toBool());
    ui->SuffixEdit->setText(settings.value("suffix").toString());
    ui->DirectoryEdit1->setText(settings.value("destinationFolder").toString());
    for (QFileDialog* dialog : {OpenDialog1, SaveDialog1}) {
        const QString folder = settings.value(dialog->objectName() + "/folder").toString();
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            dialog->setDirectory(folder);
    }
    if (auto* page = findChild<QWidget*>(settings.value("page").toString());
        page != nullptr && ui->PageControl->indexOf(page) >= 0)
        ui->PageControl->setCurrentWidget(page);
    if (auto* variant = findChild<QWidget*>(settings.value("filesVariant").toString());
        variant != nullptr && ui->PageControl2->indexOf(variant) >= 0)
        ui->PageControl2->setCurrentWidget(variant);
}

void TForm1::SaveSettings() const {
    QSettings settings = Settings();
    settings.setValue("charset", ui->CharsetCheckbox->isChecked());
    settings.setValue("phrases", ui->PhraseCheckbox->isChecked());
    settings.setValue("crlf", ui->CrLfCheckbox->isChecked());
    settings.setValue("suffix", ui->SuffixEdit->text());
    settings.setValue("destinationFolder", ui->DirectoryEdit1->text());
    for (const QFileDialog* dialog : {OpenDialog1, SaveDialog1})
        settings.setValue(dialog->objectName() + "/folder", dialog->directory().absolutePath());
    settings.setValue("page", ui->PageControl->currentWidget()->objectName());
    settings.setValue("filesVariant", ui->PageControl2->currentWidget()->objectName());
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FCentred || event->spontaneous())
        return;
    // Centred once, frame included, when the window first appears.
    FCentred = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TForm1::Loaded() {
    FBig5ToGb = std::make_unique<TBIG2GB>();
    FGbToBig5 = std::make_unique<TGB2BIG>();
}

void TForm1::FormDestroy() {
    FBig5ToGb.reset();
    FGbToBig5.reset();
}

void TForm1::FitLabels() {
    // Captions size themselves, as the form's labels do: the desktop's font
    // may set a few of them wider than their boxes.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != ui->StatusLb && !label->wordWrap())
            label->resize(label->size().expandedTo(label->sizeHint()));
    }
}

void TForm1::CreateDialogs() {
    // Qt's own dialogs, the same on every desktop.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // Each entry is the label, then the patterns Qt filters by.
    OpenDialog1->setNameFilters({
        "All text files (*.txt *.htm *.html *.ini *.java *.pas *.c *.cpp)",
        "text (*.txt) (*.txt)",
        "HTML (*.htm, *.html, *.xml) (*.htm *.html *.xml *.xsl)",
        "All files (*.*) (*)",
    });

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix("txt");

    FolderDialog1 = new QFileDialog(this);
    FolderDialog1->setObjectName("FolderDialog1");
    FolderDialog1->setWindowTitle(tr("Select a Folder to Convert"));
    FolderDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    FolderDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    FolderDialog1->setFileMode(QFileDialog::Directory);
}

void TForm1::AcceptDroppedFiles() {
    setAcceptDrops(true);
    // Files dropped on the name fields go to the window, which takes them as
    // the "..." buttons do, not as typed text.
    for (QWidget* field :
         {static_cast<QWidget*>(ui->FilenameEdit1), static_cast<QWidget*>(ui->FilenameEdit2),
          static_cast<QWidget*>(ui->FilenameComboBox), static_cast<QWidget*>(ui->PatternsEdit)})
        field->setAcceptDrops(false);
    if (QLineEdit* edit = ui->FilenameComboBox->lineEdit())
        edit->setAcceptDrops(false);
}

void TForm1::ShowReadOnlyFields() {
    // A field that takes no typing has the window's colour, not an edit's.
    for (QLineEdit* field : findChildren<QLineEdit*>()) {
        if (!field->isReadOnly())
            continue;
        QPalette colours = field->palette();
        colours.setColor(QPalette::Base, colours.color(QPalette::Window));
        field->setPalette(colours);
    }
}

void TForm1::TypedSourceConfirmed() {
    QComboBox* list = ui->FilenameComboBox;
    const QString typed = list->currentText().trimmed();
    if (typed.isEmpty())
        return;
    if (!QFileInfo(typed).isFile())
        return;
    const QString name = QFileInfo(typed).absoluteFilePath();
    if (list->findText(name) < 0)
        list->addItem(name);
    list->setCurrentIndex(list->findText(name));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted on every page, so that a drop the window cannot take is
    // answered with why.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    const QString page = ui->PageControl->currentWidget()->objectName();
    const Dropped dropped = SortDropped(event->mimeData()->urls(), page == "FilesTabSheet");
    QString message;
    if (page == "FileTabSheet" || page == "FilesTabSheet") {
        if (!dropped.refused.isEmpty())
            message =
                tr("These are not files and were left out:") + "\n" + dropped.refused.join("\n");
        const QString note = TakeDropped(page, dropped.taken);
        if (!note.isEmpty())
            message = message.isEmpty() ? note : message + "\n\n" + note;
    } else {
        message = tr("Drop files on the File or Files page.");
    }
    // Told once the drop is over, so that the program the files came from
    // is not kept waiting.
    if (!message.isEmpty())
        QTimer::singleShot(0, this, [message] { ShowMessageBox(message); });
}

QString TForm1::TakeDropped(const QString& page, const QStringList& items) {
    if (items.isEmpty())
        return {};
    if (page == "FileTabSheet") {
        ui->FilenameEdit1->setText(items.front());
        return {};
    }
    return ListSources(items);
}

void TForm1::ConnectHandlers() {
    const auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(ui->Big5ToGBBn, &TForm1::Big5ToGBBnClick);
    onClick(ui->GBBig5Bn, &TForm1::GBBig5BnClick);
    onClick(ui->CloseButton, &TForm1::CloseButtonClick);
    onClick(ui->CopyButton, &TForm1::CopyButtonClick);
    onClick(ui->PasteButton, &TForm1::PasteButtonClick);
    onClick(ui->SelectAllButton, &TForm1::SelectAllButtonClick);
    onClick(ui->ClearButton, &TForm1::ClearButtonClick);
    onClick(ui->SaveButton, &TForm1::SaveButtonClick);
    onClick(ui->Button1, &TForm1::Button1Click);
    onClick(ui->Button2, &TForm1::Button2Click);
    onClick(ui->Button3, &TForm1::Button3Click);
    onClick(ui->FolderButton, &TForm1::FolderButtonClick);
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

void TForm1::CopyButtonClick() {
    ui->Memo1->copy();
}

void TForm1::PasteButtonClick() {
    ui->Memo1->paste();
}

void TForm1::SelectAllButtonClick() {
    ui->Memo1->selectAll();
}

void TForm1::ClearButtonClick() {
    ui->Memo1->clear();
    FMemoText.Clear();
}

void TForm1::SaveButtonClick() {
    const TMemoText::Encoding saved = FMemoText.Bytes(ui->Memo1->toPlainText().toStdString());
    if (saved.replaced > 0 && !ConfirmReplacedCharacters(saved))
        return;
    if (SaveDialog1->exec() != QDialog::Accepted)
        return;
    const QString name = SaveDialog1->selectedFiles().value(0);
    {
        // Errors go to the application's default handler.
        TFileStream file(FileName(name));
        file.WriteBuffer(saved.bytes);
        file.Close();
    }
    SetStatus(SavedText(name, QString::fromStdString(saved.name), saved.replaced));
}

bool TForm1::ConfirmReplacedCharacters(const TMemoText::Encoding& saved) {
    const QString encoding = EncodingName(saved.page);
    const QString first = QString::fromStdString(saved.firstReplaced);
    const QString text =
        saved.replaced == 1
            ? tr("1 character cannot be written in %1: \"%2\". Save it as \"?\"?")
                  .arg(encoding, first)
            : tr("%1 characters cannot be written in %2; the first is \"%3\". Save them as "
                 "\"?\"?")
                  .arg(saved.replaced)
                  .arg(encoding, first);
    QMessageBox question(QMessageBox::Question, ApplicationTitle(), text,
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setObjectName("ReplacedCharactersQuestion");
    question.setDefaultButton(QMessageBox::Cancel);
    return question.exec() == QMessageBox::Save;
}

void TForm1::Button1Click() {
    if (OpenDialog1->exec() == QDialog::Accepted)
        ui->FilenameEdit1->setText(OpenDialog1->selectedFiles().value(0));
}

void TForm1::Button2Click() {
    if (SaveDialog1->exec() == QDialog::Accepted)
        ui->FilenameEdit2->setText(SaveDialog1->selectedFiles().value(0));
}

void TForm1::Button3Click() {
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    const bool confirmed = OpenDialog1->exec() == QDialog::Accepted;
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    if (!confirmed)
        return;
    ListSourceFiles(OpenDialog1->selectedFiles());
}

void TForm1::FolderButtonClick() {
    if (FolderDialog1->exec() != QDialog::Accepted)
        return;
    const QString note = ListSources({FolderDialog1->selectedFiles().value(0)});
    if (!note.isEmpty())
        ShowMessageBox(note);
}

void TForm1::ListSourceFiles(const QStringList& names) {
    ListSources(names);
}

QString TForm1::ListSources(const QStringList& items) {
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
    SetSourceFiles(sources);
    // Dropped down, so that the user sees what was chosen.
    if (!sources.empty())
        ui->FilenameComboBox->showPopup();
    if (unmatched.isEmpty())
        return {};
    return tr("No file under these folders matches the patterns:") + "\n" + unmatched.join("\n");
}

void TForm1::SetSourceFiles(const std::vector<BatchSource>& sources) {
    QComboBox* list = ui->FilenameComboBox;
    list->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(sources.size()));
    for (const BatchSource& source : sources)
        names << ShownFileName(source.name);
    list->addItems(names);
    for (int i = 0; i < list->count(); ++i) {
        list->setItemData(i, QSize(0, SourceItemHeight), Qt::SizeHintRole);
        // A file found under a folder keeps where its path below it begins.
        if (sources[static_cast<std::size_t>(i)].found)
            list->setItemData(
                i, QVariant::fromValue<qulonglong>(sources[static_cast<std::size_t>(i)].baseLength),
                Qt::UserRole);
    }
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

std::vector<BatchSource> TForm1::SourceFiles() const {
    // The list's entries; what is typed into the edit field is not one.
    std::vector<BatchSource> sources;
    const QComboBox* list = ui->FilenameComboBox;
    for (int i = 0; i < list->count(); ++i) {
        const ByteString name = FileName(list->itemText(i));
        const QVariant base = list->itemData(i, Qt::UserRole);
        if (base.isValid())
            sources.push_back(
                BatchSource::Found(name, std::min<std::size_t>(base.toULongLong(), name.size())));
        else
            sources.push_back(BatchSource::Listed(name));
    }
    return sources;
}

void TForm1::ConvertFile(const ByteString& sourceName, const ByteString& destName,
                         ConversionDirection direction, bool modifyCharset) {
    ConversionOptions options = Options(direction);
    options.charset = modifyCharset ? CharsetRewrite::Always : CharsetRewrite::Never;
    const FileConversion result =
        ::ConvertFile(sourceName, destName, options, Converters{*FBig5ToGb, *FGbToBig5},
                      [](const ByteString& fileName, const TMessage& message) {
                          ShowMessageBox(FileMessage(message, fileName));
                      });
    FRunUnmapped += result.unmapped;
    FRunFailed |= !result.whole;
}

ConversionOptions TForm1::Options(ConversionDirection direction) const {
    ConversionOptions options;
    options.direction = direction;
    options.force = FForce;
    options.byPhrase = ui->PhraseCheckbox->isChecked();
    options.lineEnds = ui->CrLfCheckbox->isChecked() ? LineEndStyle::CrLf : LineEndStyle::AsRead;
    options.charset =
        ui->CharsetCheckbox->isChecked() ? CharsetRewrite::HtmlFiles : CharsetRewrite::Never;
    options.recursive = true;
    options.folderPatterns = FileName(ui->PatternsEdit->text());
    return options;
}

bool TForm1::ShouldModifyCharset(const ByteString& fileName) const {
    return ::ShouldModifyCharset(fileName, ui->CharsetCheckbox->isChecked());
}

void TForm1::RunConversion(ConversionDirection direction) {
    const QString page = ui->PageControl->currentWidget()->objectName();
    // An empty name field is told by its name, before the run.
    if (page == "FileTabSheet" && ui->FilenameEdit1->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseSourceFile));
        return;
    }
    if (page == "FileTabSheet" && ui->FilenameEdit2->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseDestinationFile));
        return;
    }
    if (page == "MemoTabSheet")
        TimedRun([&] { return ConvertMemo(direction); });
    else if (page == "FileTabSheet")
        TimedRun([&] {
            ConvertSingleFile(direction);
            return QString();
        });
    else if (page == "FilesTabSheet")
        ConvertFiles(direction);
}

void TForm1::TimedRun(const std::function<QString()>& work) {
    using Clock = std::chrono::steady_clock;
    QString note;
    std::optional<QString> error;
    FRunUnmapped = 0;
    FRunFailed = false;
    FBatchCount = 0;
    FBatchConverted = 0;
    std::chrono::duration<double> elapsed{};
    {
        const TWaitCursor waitCursor;
        const Clock::time_point start = Clock::now();
        try {
            note = work();
        } catch (const std::exception& failure) {
            error = ErrorText(failure);
        }
        // The time of the work, not of the message box.
        elapsed = Clock::now() - start;
        if (error)
            ShowMessageBox(*error);
    }
    const double seconds = elapsed.count();
    QString text = error        ? StoppedText(seconds)
                   : FRunFailed ? ErrorsText(seconds)
                                : AccomplishedText(seconds);
    if (FBatchCount > 0 && (error || FRunFailed))
        text += BatchNote(FBatchConverted, FBatchCount);
    SetStatus(text + note + UnmappedNote(FRunUnmapped));
}

void TForm1::SetStatus(const QString& text) {
    QLabel* const label = ui->StatusLb;
    const int width = label->contentsRect().width() - 2 * label->margin() - 4;
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, width);
    label->setText(shown);
    // The whole text where the line has no room for it.
    label->setToolTip(shown == text ? QString() : text);
}

QString TForm1::ConvertMemo(ConversionDirection direction) {
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    const CodePageId from = toBig5 ? CodePageId::Cp936 : CodePageId::Cp950;
    const CodePageId to = toBig5 ? CodePageId::Cp950 : CodePageId::Cp936;
    const std::string before = ui->Memo1->toPlainText().toStdString();
    std::optional<TPhraseConverter> phrases;
    if (ui->PhraseCheckbox->isChecked())
        phrases.emplace(*FBig5ToGb, *FGbToBig5, direction);
    // A character without counterpart stays as it was: nothing becomes two
    // spaces, so nothing is counted.
    std::size_t unmapped = 0;
    TMemoText::Conversion conversion =
        FMemoText.Convert(before, from, to, [&](const ByteString& line) {
            if (phrases)
                return phrases->Convert(line, unmapped);
            if (toBig5)
                return FGbToBig5->Convert(line, unmapped);
            return FBig5ToGb->Convert(line, unmapped);
        });
    ReplaceMemoText(QString::fromStdString(conversion.text));
    FMemoText.Converted(before, ui->Memo1->toPlainText().toStdString(), to,
                        std::move(conversion.bytes));
    return QString();
}

void TForm1::ReplaceMemoText(const QString& text) {
    // One edit block: a single undo brings the old text back.
    QTextCursor cursor(ui->Memo1->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}

void TForm1::ConvertSingleFile(ConversionDirection direction) {
    // The names as they stand in the fields.
    const ByteString source = FileName(ui->FilenameEdit1->text());
    const ByteString dest = FileName(ui->FilenameEdit2->text());
    const ForcedRun forced(*this, ConfirmWrongInput({source}, direction));
    if (!FForce && !FWrongInputs.empty()) {
        FRunFailed = true;
        return;
    }
    ConvertFile(source, dest, direction, ShouldModifyCharset(source));
}

bool TForm1::ConfirmWrongInput(const std::vector<ByteString>& sources,
                               ConversionDirection direction) {
    FWrongInputs.clear();
    QString list;
    for (const ByteString& source : sources) {
        TextLooks looks = TextLooks::Unclear;
        try {
            looks = LooksOfFile(source);
        } catch (const EInOutError&) {
            // The conversion tells why it cannot read it.
            continue;
        }
        if (!TInputCheck::IsWrongInput(looks, direction))
            continue;
        FWrongInputs.push_back(source);
        list += ScreenText(source) + ": " + KindText(TInputCheck::KindName(looks)) + "\n";
        if (sources.size() == 1) {
            list = ScreenText(source);
            FWrongLooks = looks;
        }
    }
    if (FWrongInputs.empty())
        return false;
    const ByteString encoding = TInputCheck::SourceEncoding(direction);
    const TMessage message =
        sources.size() == 1
            ? TMessage(MessageId::ConvertWrongInput,
                       {list.toStdString(), TInputCheck::KindName(FWrongLooks), encoding})
            : TMessage(MessageId::ConvertWrongInputs, {encoding, list.trimmed().toStdString()});
    QMessageBox question(QMessageBox::Question, ApplicationTitle(), MessageText(message),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName("WrongInputQuestion");
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

void TForm1::ConvertFiles(ConversionDirection direction) {
    if (ui->FilenameComboBox->count() == 0) {
        SetStatus(NothingToConvertText());
        return;
    }
    const QString variant = ui->PageControl2->currentWidget()->objectName();
    if (variant == "SameTabSheet")
        TimedRun([&] {
            ConvertSameFolder(direction);
            return QString();
        });
    else if (variant == "OtherTabSheet")
        ConvertOtherFolder(direction);
}

void TForm1::ConvertSameFolder(ConversionDirection direction) {
    RunBatch(TBatchRunner::SameFolder(SourceFiles(), FileName(ui->SuffixEdit->text()), direction),
             direction);
}

void TForm1::ConvertOtherFolder(ConversionDirection direction) {
    // Checked before the timed run: a stop leaves cursor and status alone.
    if (ui->DirectoryEdit1->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseDestinationFolder));
        return;
    }
    std::optional<TBatchRunner> batch;
    try {
        batch.emplace(
            TBatchRunner::OtherFolder(SourceFiles(), FileName(ui->DirectoryEdit1->text())));
    } catch (const Exception& error) {
        ShowMessageBox(error.Value());
        return;
    }
    TimedRun([&] {
        RunBatch(std::move(*batch), direction);
        return QString();
    });
}

void TForm1::RunBatch(TBatchRunner batch, ConversionDirection direction) {
    std::vector<ByteString> sources;
    for (const BatchEntry& entry : batch.Entries())
        sources.push_back(entry.source);
    // Asked once for all such files of the batch; after a no they are left
    // out, and the batch goes on with the others.
    const ForcedRun forced(*this, ConfirmWrongInput(sources, direction));
    batch.SetInputCheck(WrongInputOf);
    // Files left out or failed are told once, at the end: a tree may hold
    // many.
    const TBatchRunner::Reporting reporting{
        {},
        [this](std::size_t number, std::size_t count, const BatchEntry& entry) {
            ShowProgress(number, count, entry);
        },
        [this](const ByteString&, const FileConversion& result) {
            FRunUnmapped += result.unmapped;
            FBatchConverted += result.whole ? 1 : 0;
        },
        {}};
    const BatchSummary summary =
        batch.Run(Options(direction), Converters{*FBig5ToGb, *FGbToBig5}, reporting);
    if (summary.EveryFileConverted()) {
        // A note is no failure, but is told.
        if (!summary.notes.empty())
            ShowMessageBox(SummaryText(summary));
        return;
    }
    FRunFailed = true;
    // Files the user just said no to are not told again.
    const bool onlyRefused =
        summary.failed.empty() && summary.notes.empty() &&
        std::ranges::all_of(summary.leftOut, [this](const BatchSummary::Note& note) {
            return std::ranges::find(FWrongInputs, note.fileName) != FWrongInputs.end();
        });
    if (!onlyRefused)
        ShowMessageBox(SummaryText(summary));
}

void TForm1::ShowProgress(std::size_t number, std::size_t count, const BatchEntry& entry) {
    FBatchCount = count;
    SetStatus(ProgressText(number, count, ShownFileName(entry.RelativeName())));
    // Painted at once, without taking input.
    ui->StatusLb->repaint();
}
