#pragma once

#include <QLabel>
#include <QString>

// The status line: a text elided where the line has no room for it, with
// the whole text as its tooltip, elided anew as the line's width changes.
class TStatusLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TStatusLabel(QWidget* parent = nullptr);

    // `warning` for a run that failed or was stopped.
    void SetStatus(const QString& text, bool warning = false);
    const QString& Status() const { return FStatus; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString FStatus;
};
