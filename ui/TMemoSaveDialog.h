#pragma once

#include "TMemoText.h"

#include <QFileDialog>

class QComboBox;

// The memo's save dialog: a file name, and the encoding to write it in,
// UTF-8, GBK (GB2312 where it holds every character) or Big5.
class TMemoSaveDialog : public QFileDialog {
    Q_OBJECT

  public:
    explicit TMemoSaveDialog(QWidget* parent = nullptr);

    CodePageId Encoding() const;
    void SetEncoding(CodePageId page);

  private:
    QComboBox* FEncoding;
};
