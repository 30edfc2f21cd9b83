#pragma once

#include <QPlainTextEdit>

class QMimeData;

// The memo's text field. Pastes plain text only, and nothing from a
// clipboard without text: Qt 6.4 crashes on an empty one (the button,
// Ctrl+V and Shift+Insert all come here).
class TMemoEdit : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit TMemoEdit(QWidget* parent = nullptr);

  protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
