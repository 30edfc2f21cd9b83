#include "TMemoPage.h"

#include "LocalNames.h"
#include "MessageBox.h"
#include "StatusText.h"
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

TMemoPage::TMemoPage(const PageServices& services, QWidget* parent)
    : TConversionPage(services, parent), ui(std::make_unique<Ui::TMemoPage>()) {
    ui->setupUi(this);
    setObjectName("MemoTabSheet");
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

void TMemoPage::SetRunning(bool running) {
    ui->MemoEdit->setReadOnly(running);
    for (QPushButton* button : {ui->PasteButton, ui->ClearButton, ui->SaveButton})
        button->setEnabled(!running);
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
    FMemoText.Clear();
}

void TMemoPage::SaveButtonClick() {
    const TMemoText::Encoding saved = FMemoText.Bytes(ui->MemoEdit->toPlainText().toStdString());
    if (saved.replaced > 0 && !ConfirmReplacedCharacters(saved))
        return;
    QFileDialog& dialog = Services().saveDialog;
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString name = dialog.selectedFiles().value(0);
    {
        // Errors go to the application's default handler.
        TFileStream file(FileName(name));
        file.WriteBuffer(saved.bytes);
        file.Close();
    }
    Services().run.SetStatus(SavedText(name, QString::fromStdString(saved.name), saved.replaced));
}

bool TMemoPage::ConfirmReplacedCharacters(const TMemoText::Encoding& saved) {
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

void TMemoPage::Convert(ConversionDirection direction) {
    const bool toBig5 = direction == ConversionDirection::GbToBig5;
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
            if (byPhrase)
                phrases.emplace(converters.Big5ToGb, converters.GbToBig5, direction, vocabulary);
            // A character without counterpart stays as it was: nothing
            // becomes two spaces, so nothing is counted.
            std::size_t unmapped = 0;
            std::uint64_t lines = 0;
            *conversion = FMemoText.Convert(before, from, to, [&](const ByteString& line) {
                run.Watch().Passed(lines++);
                if (phrases) {
                    // Local words may be longer or shorter than what they
                    // replace.
                    std::vector<TextResize> resized;
                    ByteString bytes = phrases->Convert(line, unmapped, resized);
                    return TMemoText::ConvertedLine(std::move(bytes), std::move(resized));
                }
                if (toBig5)
                    return TMemoText::ConvertedLine(converters.GbToBig5.Convert(line, unmapped));
                return TMemoText::ConvertedLine(converters.Big5ToGb.Convert(line, unmapped));
            });
        },
        [=, this, &run] {
            ReplaceMemoText(QString::fromStdString(conversion->text));
            FMemoText.Converted(before, ui->MemoEdit->toPlainText().toStdString(), to,
                                std::move(conversion->bytes));
            run.End();
        },
        {}, Place(before.size()));
}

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
