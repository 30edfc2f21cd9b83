#include "TStatusLabel.h"

#include <QResizeEvent>

namespace {

// The light green of the status line.
const QColor StatusColour(0xC0, 0xDC, 0xC0);

} // namespace

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Window, StatusColour);
    setPalette(colours);
    setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize TStatusLabel::sizeHint() const {
    // The room the row leaves: the text is elided to it.
    return {0, QLabel::sizeHint().height()};
}

QSize TStatusLabel::minimumSizeHint() const {
    return sizeHint();
}

void TStatusLabel::SetStatus(const QString& text, bool warning) {
    Q_UNUSED(warning);
    FStatus = text;
    Elide();
}

void TStatusLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void TStatusLabel::Elide() {
    const int width = contentsRect().width() - 2 * margin() - 4;
    const QString shown = fontMetrics().elidedText(FStatus, Qt::ElideMiddle, width);
    setText(shown);
    // The whole text where the line has no room for it.
    setToolTip(shown == FStatus ? QString() : FStatus);
}
