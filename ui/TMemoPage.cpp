/*
 * Converts the memo's text in place between the GB and Big5 code pages, and saves it in an
 * encoding picked in a save dialog. FMemoText carries state between these: Converted records a
 * conversion's bytes, PageOf proposes the save encoding, and Clear resets it. Conversion and
 * saving both run as steps on the shared run, in the background from 1 MiB of text. A save encodes
 * the text and asks about characters the chosen encoding cannot hold. It then writes the file
 * through TFileStream in parts and ends the run with a note of what was saved.
 */
#include "TMemoPage.h"

#include "DialogFolder.h"
#include "LocalNames.h"
#include "MessageBox.h"
#include "StatusText.h"
#include "TApplication.h"
#include "TConversionRun.h"
#include "TFileStream.h"
#include "TPhraseConverter.h"
#include "ui_TMemoPage.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Where the settings keep the folder the save dialog was left in.
constexpr const char* SaveDialogKey = "MemoSaveDialog/folder";

} // namespace

TMemoPage::TMemoPage(const PageServices& services, QWidget* parent)
    : TConversionPage(services, parent), ui(std::make_unique<Ui::TMemoPage>()) {
    ui->setupUi(this);
    setObjectName("MemoTabSheet");
    // Parented to the page, so Qt destroys the dialog with it.
    FSaveDialog = new TMemoSaveDialog(this);
    FollowChosenFiles(*FSaveDialog);
    // When the dialog closes, that counts as a settings change, so the folder it was left in gets
    // saved.
    connect(FSaveDialog, &QDialog::finished, this, &TConversionPage::SettingsChanged);
    const auto onClick = [this](QPushButton* button, void (TMemoPage::*handler)()) {
        connect(button, &QPushButton::clicked, this, handler);
    };
    onClick(ui->CopyButton, &TMemoPage::CopyButtonClick);
    onClick(ui->PasteButton, &TMemoPage::PasteButtonClick);
    onClick(ui->SelectAllButton, &TMemoPage::SelectAllButtonClick);
    onClick(ui->ClearButton, &TMemoPage::ClearButtonClick);
    onClick(ui->SaveButton, &TMemoPage::SaveButtonClick);
}

TMemoPage::~TMemoPage() = default;

QWidgetList TMemoPage::TabOrder() const {
    return {ui->MemoEdit,        ui->CopyButton,  ui->PasteButton,
            ui->SelectAllButton, ui->ClearButton, ui->SaveButton};
}

// Copy and Select All stay usable while a run goes on, because neither changes the text.
void TMemoPage::SetRunning(bool running) {
    ui->MemoEdit->setReadOnly(running);
    for (QPushButton* button : {ui->PasteButton, ui->ClearButton, ui->SaveButton})
        button->setEnabled(!running);
}

void TMemoPage::LoadSettings(const QSettings& settings) {
    RestoreDialogFolder(*FSaveDialog, settings, SaveDialogKey);
}

void TMemoPage::SaveSettings(QSettings& settings) const {
    KeepDialogFolder(*FSaveDialog, settings, SaveDialogKey);
}

void TMemoPage::CopyButtonClick() {
    ui->MemoEdit->copy();
}

void TMemoPage::PasteButtonClick() {
    ui->MemoEdit->paste();
}

void TMemoPage::SelectAllButtonClick() {
    ui->MemoEdit->selectAll();
}

void TMemoPage::ClearButtonClick() {
    ui->MemoEdit->clear();
    // FMemoText is reset along with the text.
    FMemoText.Clear();
}

void TMemoPage::SaveButtonClick() {
    const std::string text = ui->MemoEdit->toPlainText().toStdString();
    // The encoding is proposed before the dialog opens, from what FMemoText makes of the current
    // text.
    FSaveDialog->SetEncoding(FMemoText.PageOf(text));
    if (FSaveDialog->exec() != QDialog::Accepted)
        return;
    const QString name = FSaveDialog->selectedFiles().value(0);
    const CodePageId page = FSaveDialog->Encoding();
    // The line-end style is read from the GB-to-Big5 options.
    const bool crlf =
        Services().options(ConversionDirection::GbToBig5).lineEnds == LineEndStyle::CrLf;
    // Shared so that the encoding step and the step after it see the same result.
    auto saved = std::make_shared<TMemoText::Encoding>();
    TConversionRun& run = Services().run;
    run.Begin();
    run.Step([=, this] { *saved = FMemoText.Bytes(text, page); },
             [=, this, &run] {
                 // The question is asked only when some characters were replaced. Otherwise the
                 // bytes are written as they are.
                 const Replaced replaced =
                     saved->replaced > 0 ? AskAboutReplaced(*saved) : Replaced::QuestionMarks;
                 if (replaced == Replaced::Cancel) {
                     // Cancel ends the run with an empty note, and nothing is written.
                     run.EndWith({});
                     return;
                 }
                 if (replaced == Replaced::Utf8)
                     *saved = FMemoText.Bytes(text, CodePageId::Utf8);
                 WriteSaved(name, saved, crlf);
             },
             TApplication::ShowException, Place(text.size()));
}

void TMemoPage::WriteSaved(const QString& name, const std::shared_ptr<TMemoText::Encoding>& saved,
                           bool crlf) {
    TConversionRun& run = Services().run;
    run.Step(
        [=, &run] {
            // In parts, for Cancel to stop between them.
            constexpr std::size_t Part = 1024 * 1024;
            const ByteString bytes = crlf ? TMemoText::WithCrLf(saved->bytes) : saved->bytes;
            run.StartFile(1, 1, {}, bytes.size());
            TFileStream file(FileName(name));
            // For example, 2.5 MiB is written as parts starting at 0, 1 MiB and 2 MiB, and substr
            // clips the last part to 0.5 MiB. Before each part, Passed reports the bytes already
            // written.
            for (std::size_t at = 0; at < bytes.size(); at += Part) {
                run.Watch().Passed(at);
                file.WriteBuffer(std::string_view(bytes).substr(at, Part));
            }
            // An exception before this line destroys the stream without Close, so none of the new
            // text is kept.
            file.Close();
        },
        [=, &run] {
            run.EndWith(SavedText(name, QString::fromStdString(saved->name), saved->replaced));
        },
        TApplication::ShowException, Place(saved->bytes.size()));
}

TMemoPage::Replaced TMemoPage::AskAboutReplaced(const TMemoText::Encoding& saved) {
    const QString encoding = EncodingName(saved.page);
    const QString first = QString::fromStdString(saved.firstReplaced);
    const QString text =
        saved.replaced == 1
            ? tr("1 character cannot be written in %1: \"%2\". Save the file in UTF-8, which "
                 "holds every character, or with \"?\" in its place?")
                  .arg(encoding, first)
            : tr("%1 characters cannot be written in %2; the first is \"%3\". Save the file in "
                 "UTF-8, which holds every character, or with \"?\" in their place?")
                  .arg(saved.replaced)
                  .arg(encoding, first);
    // The box has Save, Cancel and a UTF-8 button, with UTF-8 as the default.
    QMessageBox question(QMessageBox::Question, ApplicationTitle(), text,
                         QMessageBox::Save | QMessageBox::Cancel, this);
    question.setObjectName("ReplacedCharactersQuestion");
    question.button(QMessageBox::Save)->setText(tr("Save with \"?\""));
    QPushButton* utf8 = question.addButton(tr("Save in &UTF-8"), QMessageBox::AcceptRole);
    utf8->setObjectName("Utf8Button");
    question.setDefaultButton(utf8);
    const int answer = question.exec();
    // The UTF-8 button is checked first because it is a custom button, so exec returns no standard
    // button value for it. Any way out other than Save or UTF-8 counts as Cancel.
    if (question.clickedButton() == utf8)
        return Replaced::Utf8;
    return answer == QMessageBox::Save ? Replaced::QuestionMarks : Replaced::Cancel;
}

void TMemoPage::Convert(ConversionDirection direction) {
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
    // For GB to Big5, code page 936 text becomes 950; the other direction swaps them.
    const CodePageId from = toBig5 ? CodePageId::Cp936 : CodePageId::Cp950;
    const CodePageId to = toBig5 ? CodePageId::Cp950 : CodePageId::Cp936;
    const std::string before = ui->MemoEdit->toPlainText().toStdString();
    const Converters& converters = Services().converters;
    const ConversionOptions options = Services().options(direction);
    const bool byPhrase = options.byPhrase;
    const Vocabulary vocabulary = options.localWords ? Vocabulary::Local : Vocabulary::Standard;
    auto conversion = std::make_shared<TMemoText::Conversion>();
    TConversionRun& run = Services().run;
    run.Begin();
    run.Step(
        [=, this, &run] {
            // Its progress counts lines.
            run.StartFile(1, 1, {}, std::ranges::count(before, '\n') + 1);
            std::optional<TPhraseConverter> phrases;
            // The phrase converter is built only when the options ask for conversion by phrase.
            if (byPhrase)
                phrases.emplace(converters.Big5ToGb, converters.GbToBig5, direction, vocabulary);
            // A character without counterpart stays as it was: nothing
            // becomes two spaces, so nothing is counted.
            std::size_t unmapped = 0;
            std::uint64_t lines = 0;
            *conversion = FMemoText.Convert(before, from, to, [&](const ByteString& line) {
                // Before each line, the lines already done are reported.
                run.Watch().Passed(lines++);
                if (phrases) {
                    // Local words may be longer or shorter than what they
                    // replace.
                    std::vector<TextResize> resized;
                    // `resized` records where the phrase converter changed a text's length.
                    ByteString bytes = phrases->Convert(line, unmapped, resized);
                    return TMemoText::ConvertedLine(std::move(bytes), std::move(resized));
                }
                if (toBig5)
                    return TMemoText::ConvertedLine(converters.GbToBig5.Convert(line, unmapped));
                return TMemoText::ConvertedLine(converters.Big5ToGb.Convert(line, unmapped));
            });
        },
        [=, this, &run] {
            // The converted text goes in first. Converted then gets the text as the edit now holds
            // it, along with the text from before, the target page and the bytes.
            ReplaceMemoText(QString::fromStdString(conversion->text));
            FMemoText.Converted(before, ui->MemoEdit->toPlainText().toStdString(), to,
                                std::move(conversion->bytes));
            run.End();
        },
        {}, Place(before.size()));
}

// For example, 1,048,576 bytes run in the background and 1,048,575 run here.
TConversionRun::Place TMemoPage::Place(std::size_t bytes) {
    // Less takes no time that a user notices.
    constexpr std::size_t BackgroundFrom = 1024 * 1024;
    return bytes >= BackgroundFrom ? TConversionRun::Place::Background
                                   : TConversionRun::Place::Here;
}

void TMemoPage::ReplaceMemoText(const QString& text) {
    // One edit block: a single undo brings the old text back.
    QTextCursor cursor(ui->MemoEdit->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
}
