#pragma once

#include "TConversionPage.h"
#include "TConversionRun.h"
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

    void Convert(ConversionDirection direction) override;
    void SetRunning(bool running) override;
    QWidgetList TabOrder() const override;

  private:
    void CopyButtonClick();
    void PasteButtonClick();
    void SelectAllButtonClick();
    void ClearButtonClick();
    void SaveButtonClick();
    // Asks whether to save although `saved` has characters as "?".
    bool ConfirmReplacedCharacters(const TMemoText::Encoding& saved);
    void ReplaceMemoText(const QString& text);
    // Where the work on `bytes` of text is done: off the window's thread
    // from about a megabyte on.
    static TConversionRun::Place Place(std::size_t bytes);

    std::unique_ptr<Ui::TMemoPage> ui;
    TMemoText FMemoText;
};
