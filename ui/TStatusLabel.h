#pragma once

#include <QLabel>
#include <QString>

// The status line: light green, or for a run that failed or was stopped the
// style's warning icon on an amber line. A text too long for the line is
// cut at its end, where the least telling part stands, with the whole text
// as its tooltip, and cut anew as the line's width changes. A run's progress
// is cut in its middle instead: its end tells the file and the time left.
class TStatusLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TStatusLabel(QWidget* parent = nullptr);

    // `warning` for a run that failed or was stopped.
    void SetStatus(const QString& text, bool warning = false);
    void SetProgress(const QString& text);
    const QString& Status() const { return FStatus; }
    bool Warning() const { return FWarning; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void ShowWarning(bool warning);
    void Elide();
    int IconSize() const;

    QString FStatus;
    bool FWarning = false;
    Qt::TextElideMode FCut = Qt::ElideRight;
};
