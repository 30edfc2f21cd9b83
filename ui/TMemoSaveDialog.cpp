/*
 * A save dialog with one more row, an encoding combo box whose items carry each CodePageId as
 * data. Encoding reads the chosen id back from that data and SetEncoding selects the item holding
 * an id.
 */
#include "TMemoSaveDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TMemoSaveDialog::TMemoSaveDialog(QWidget* parent)
    : QFileDialog(parent), FEncoding(new QComboBox(this)) {
    setObjectName("MemoSaveDialog");
    // Qt's own dialog, which has room for one more row.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix("txt");
    FEncoding->setObjectName("EncodingComboBox");
    // The names of the encodings read the same in every language.
    FEncoding->addItem("UTF-8", static_cast<int>(CodePageId::Utf8));
    FEncoding->addItem("GB2312 / GBK", static_cast<int>(CodePageId::Cp936));
    FEncoding->addItem("Big5", static_cast<int>(CodePageId::Cp950));
    auto* label = new QLabel(tr("&Encoding:"), this);
    label->setObjectName("EncodingLabel");
    label->setBuddy(FEncoding);
    // The row goes below the dialog's last row only when its layout is a grid; with another layout
    // the combo box is not added.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(FEncoding, row, 1);
    }
}

CodePageId TMemoSaveDialog::Encoding() const {
    return static_cast<CodePageId>(FEncoding->currentData().toInt());
}

void TMemoSaveDialog::SetEncoding(CodePageId page) {
    // An id not among the items gives findData -1, which leaves no item chosen.
    FEncoding->setCurrentIndex(FEncoding->findData(static_cast<int>(page)));
}
