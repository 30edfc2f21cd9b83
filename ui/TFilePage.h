#pragma once

#include "TConversionPage.h"

#include <memory>

namespace Ui {
class TFilePage;
}

// The "File" page: one source file converted into a destination file the
// user names.
class TFilePage : public TConversionPage {
    Q_OBJECT

  public:
    explicit TFilePage(const PageServices& services, QWidget* parent = nullptr);
    ~TFilePage() override;

    void Convert(ConversionDirection direction) override;
    // The first dropped file becomes the source.
    QString TakeDropped(const QList<QUrl>& urls) override;
    void SetRunning(bool running) override;
    QWidgetList TabOrder() const override;

    void SetSource(const QString& name);

  private:
    void SourceFileButtonClick();
    void DestinationFileButtonClick();
    // Refuses drops on the name fields, so that a file dropped there goes to
    // the page, as its "..." button takes one, not into the text.
    void TakeNoDropsAsText();
    void ShowReadOnlyFields();

    std::unique_ptr<Ui::TFilePage> ui;
};
