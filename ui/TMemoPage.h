#pragma once

#include "TConversionPage.h"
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

    std::unique_ptr<Ui::TMemoPage> ui;
    TMemoText FMemoText;
};
