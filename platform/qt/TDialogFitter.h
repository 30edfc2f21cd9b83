#pragma once

#include <QObject>

class QFileDialog;
class QMessageBox;

// Gives every dialog of the application the room a desktop's frame needs,
// as each is shown: a message box at least as wide as its caption with the
// title bar's buttons, a file dialog wide enough for its columns. A file
// dialog's completion list closes with the dialog.
class TDialogFitter : public QObject {
    Q_OBJECT

  public:
    explicit TDialogFitter(QObject* parent = nullptr);

    // The width a message box needs for its caption to show whole.
    static int CaptionWidth(const QMessageBox& box);

    static void FitCaption(QMessageBox& box);
    static void FitColumns(QFileDialog& dialog);
    static void CloseCompletionWithDialog(QFileDialog& dialog);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
