#pragma once

#include "TConversionPage.h"
#include "TConversionRun.h"
#include "TMemoSaveDialog.h"
#include "TMemoText.h"

#include <memory>

namespace Ui {
class TMemoPage;
}

// The "Memo" page: text typed or pasted, converted in place, with the
// clipboard's copy and paste, select all, clear and save.
class TMemoPage : public TConversionPage {
    Q_OBJECT

  public:
    explicit TMemoPage(const PageServices& services, QWidget* parent = nullptr);
    ~TMemoPage() override;

    QFileDialog& SaveDialog() const { return *FSaveDialog; }

    void Convert(ConversionDirection direction) override;
    void SetRunning(bool running) override;
    void LoadSettings(const QSettings& settings) override;
    void SaveSettings(QSettings& settings) const override;
    QWidgetList TabOrder() const override;

  private:
    void CopyButtonClick();
    void PasteButtonClick();
    void SelectAllButtonClick();
    void ClearButtonClick();
    void SaveButtonClick();
    // What to do with characters the chosen encoding cannot hold.
    enum class Replaced { Cancel, Utf8, QuestionMarks };
    // Asks whether to save in UTF-8, which holds them, or with "?" in place
    // of the characters `saved` cannot hold.
    Replaced AskAboutReplaced(const TMemoText::Encoding& saved);
    // Writes `saved` into `name`, its lines ended by CR LF when `crlf`.
    void WriteSaved(const QString& name, const std::shared_ptr<TMemoText::Encoding>& saved,
                    bool crlf);
    void ReplaceMemoText(const QString& text);
    // Where the work on `bytes` of text is done: off the window's thread
    // from about a megabyte on.
    static TConversionRun::Place Place(std::size_t bytes);

    std::unique_ptr<Ui::TMemoPage> ui;
    TMemoText FMemoText;
    TMemoSaveDialog* FSaveDialog;
};
