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
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize TStatusLabel::minimumSizeHint() const {
    // Any width: the text is elided to it.
    return {0, QLabel::minimumSizeHint().height()};
}

void TStatusLabel::SetStatus(const QString& text) {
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
