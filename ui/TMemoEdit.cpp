#include "TMemoEdit.h"

#include <QMimeData>
#include <QTextCursor>

TMemoEdit::TMemoEdit(QWidget* parent) : QPlainTextEdit(parent) {}

bool TMemoEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && !source->formats().isEmpty() && source->hasText();
}

void TMemoEdit::insertFromMimeData(const QMimeData* source) {
    // Qt's own insertion reads the first format without asking whether there
    // is one.
    if (!canInsertFromMimeData(source))
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}
