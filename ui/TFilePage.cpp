/*
 * Converts one chosen source file into one named destination file. The constructor builds the
 * form, refuses text drops on the name fields, gives the source field the window colour and wires
 * the two buttons. It also makes the encoding choice, whose changes are reported as settings
 * changes. A source comes from the open dialog or a drop through SetSource, which proposes a
 * destination only into an empty field. Convert checks both fields and builds the options, then
 * puts two steps on the shared run: one finds inputs that look wrong, the other asks the user
 * about them and then converts the file.
 */
#include "TFilePage.h"

#include "BatchNames.h"
#include "EInOutError.h"
#include "LocalNames.h"
#include "MessageBox.h"
#include "RunMessages.h"
#include "TConversionRun.h"
#include "TEncodingChoice.h"
#include "TWrongInputs.h"
#include "ui_TFilePage.h"

#include <QFileDialog>
#include <QPalette>

// FEncodings is made after setupUi, because the combo boxes it holds exist only once the form is
// built.
TFilePage::TFilePage(const PageServices& services, QWidget* parent)
    : TConversionPage(services, parent), ui(std::make_unique<Ui::TFilePage>()) {
    ui->setupUi(this);
    setObjectName("FileTabSheet");
    TakeNoDropsAsText();
    ShowReadOnlyFields();
    connect(ui->SourceFileButton, &QPushButton::clicked, this, &TFilePage::SourceFileButtonClick);
    connect(ui->DestinationFileButton, &QPushButton::clicked, this,
            &TFilePage::DestinationFileButtonClick);
    FEncodings =
        std::make_unique<TEncodingChoice>(*ui->ReadAsComboBox, *ui->WriteAsComboBox, "file");
    // The page is the context, so these notices stop when the page is destroyed.
    FEncodings->OnChange(this, [this] { emit SettingsChanged(); });
}

TFilePage::~TFilePage() = default;

QWidgetList TFilePage::TabOrder() const {
    return {ui->SourceFileEdit,        ui->SourceFileButton, ui->DestinationFileEdit,
            ui->DestinationFileButton, ui->ReadAsComboBox,   ui->WriteAsComboBox};
}

void TFilePage::LoadSettings(const QSettings& settings) {
    FEncodings->Load(settings);
}

void TFilePage::SaveSettings(QSettings& settings) const {
    FEncodings->Save(settings);
}

void TFilePage::TakeNoDropsAsText() {
    ui->SourceFileEdit->setAcceptDrops(false);
    ui->DestinationFileEdit->setAcceptDrops(false);
}

void TFilePage::ShowReadOnlyFields() {
    // A field that takes no typing has the window's colour, not an edit's.
    QPalette colours = ui->SourceFileEdit->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Window));
    ui->SourceFileEdit->setPalette(colours);
}

// The source field is not in this list, so only the buttons, the destination field and the two
// boxes are locked while a run goes on.
void TFilePage::SetRunning(bool running) {
    for (QWidget* control :
         {static_cast<QWidget*>(ui->SourceFileButton),
          static_cast<QWidget*>(ui->DestinationFileEdit),
          static_cast<QWidget*>(ui->DestinationFileButton),
          static_cast<QWidget*>(ui->ReadAsComboBox), static_cast<QWidget*>(ui->WriteAsComboBox)})
        control->setEnabled(!running);
}

void TFilePage::SetSource(const QString& name) {
    ui->SourceFileEdit->setText(name);
    // A destination the user already chose or typed is kept when a new source arrives. Only an
    // empty field gets the proposal, for example a name beside the source with a batch suffix.
    if (ui->DestinationFileEdit->text().isEmpty())
        ui->DestinationFileEdit->setText(ProposedDestination(name));
}

// The direction starts as GB to Big5 and becomes Big5 to GB only when the file has bytes and
// LooksOfFile judges them Big5. An empty file, or one whose sniffing fails, keeps the default
// suffix.
QString TFilePage::ProposedDestination(const QString& source) {
    const ByteString name = FileName(source);
    ConversionDirection direction = ConversionDirection::GbToBig5;
    // What a pipe or a device gives is read once, by the conversion.
    if (TConversionRun::SizeOf(name) > 0) {
        try {
            if (LooksOfFile(name) == TextLooks::Big5)
                direction = ConversionDirection::Big5ToGb;
        } catch (const EInOutError&) {
            // The conversion tells why it cannot be read.
        }
    }
    // The name stays in the source's folder. ShownFileName turns the file system's bytes back into
    // text for the field.
    return ShownFileName(SameFolderDestination(name, BatchSuffix({}, direction)));
}

QString TFilePage::TakeDropped(const QList<QUrl>& urls) {
    // Only the first taken name becomes the source, and any others are dropped without a word. The
    // returned note covers what SortDropped refused.
    const Dropped dropped = SortDropped(urls, false);
    if (!dropped.taken.isEmpty())
        SetSource(dropped.taken.front());
    return RefusedNote(dropped);
}

void TFilePage::SourceFileButtonClick() {
    QFileDialog& dialog = Services().openDialog;
    // value(0) gives an empty name rather than failing when the dialog hands back no file.
    if (dialog.exec() == QDialog::Accepted)
        SetSource(dialog.selectedFiles().value(0));
}

void TFilePage::DestinationFileButtonClick() {
    QFileDialog& dialog = Services().saveDialog;
    if (dialog.exec() == QDialog::Accepted)
        ui->DestinationFileEdit->setText(dialog.selectedFiles().value(0));
}

void TFilePage::Convert(ConversionDirection direction) {
    // An empty name field is told by its name, before the run.
    if (ui->SourceFileEdit->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseSourceFile));
        return;
    }
    if (ui->DestinationFileEdit->text().isEmpty()) {
        ShowMessageBox(TMessage(MessageId::ChooseDestinationFile));
        return;
    }
    // The names as they stand in the fields.
    const ByteString source = FileName(ui->SourceFileEdit->text());
    const ByteString dest = FileName(ui->DestinationFileEdit->text());
    ConversionOptions options = Services().options(direction);
    FEncodings->Apply(options);
    // The charset setting is collapsed to Always or Never for this one file. ShouldModifyCharset
    // is told the source and whether the options allow a rewrite at all.
    options.charset = ::ShouldModifyCharset(source, options.charset != CharsetRewrite::Never)
                          ? CharsetRewrite::Always
                          : CharsetRewrite::Never;
    // The converters, names and options are captured by value, since the steps are handed to the
    // run and may run after Convert has returned.
    const Converters converters = Services().converters;
    TConversionRun& run = Services().run;
    // Shared so that the first step can fill the list of wrong inputs and the second step can ask
    // about the same list.
    auto wrong = std::make_shared<TWrongInputs>();
    run.Begin();
    const TextEncoding encoding = InputEncoding(options);
    run.Step([=, &run] { wrong->Find({source}, direction, encoding, run.Watch()); },
             [=, this, &run]() mutable {
                 const WrongInputAnswer answer = wrong->Ask(this);
                 // Only a Convert answer forces the conversion. Every other answer leaves force
                 // off in this step's own copy of the options.
                 options.force = answer == WrongInputAnswer::Convert;
                 if (answer == WrongInputAnswer::ReadAsUtf8)
                     TEncodingChoice::ReadAsUtf8(options);
                 // Skip stops the run only when something did look wrong. With an empty list, the
                 // conversion goes on whatever the answer was.
                 if (!wrong->Empty() && answer == WrongInputAnswer::Skip) {
                     run.FileFailed();
                     run.End();
                     return;
                 }
                 run.Step(
                     [=, &run] {
                         // Progress counts this as file 1 of 1, sized by the source's current
                         // size.
                         run.StartFile(1, 1, source, TConversionRun::SizeOf(source));
                         const FileConversion result = ::ConvertFile(
                             source, dest, options, converters,
                             [&run](const ByteString& fileName, const TMessage& message) {
                                 run.Tell(FileMessage(message, fileName));
                             },
                             {}, &run.Watch());
                         run.FileConverted(result);
                     },
                     [&run] { run.End(); });
             });
}
