#pragma once

#include "TConversionPage.h"

#include <memory>

class TEncodingChoice;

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
    void LoadSettings(const QSettings& settings) override;
    void SaveSettings(QSettings& settings) const override;

    // Takes `name` as the source; an empty destination field gets a name
    // beside it.
    void SetSource(const QString& name);

  private:
    void SourceFileButtonClick();
    void DestinationFileButtonClick();
    // Refuses drops on the name fields, so that a file dropped there goes to
    // the page, as its "..." button takes one, not into the text.
    void TakeNoDropsAsText();
    void ShowReadOnlyFields();
    // Beside the source, with the suffix a batch gives: "_big5" for a text
    // that looks like Big5, "_gb" for any other.
    static QString ProposedDestination(const QString& source);

    std::unique_ptr<Ui::TFilePage> ui;
    std::unique_ptr<TEncodingChoice> FEncodings;
};
