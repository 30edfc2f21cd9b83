#include "TStatusLabel.h"

#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

namespace {

// The light green of the status line, and the amber of a warning.
const QColor StatusColour(0xC0, 0xDC, 0xC0);
const QColor WarningColour(0xF6, 0xD7, 0x9A);
// Room between the icon and the text.
constexpr int IconGap = 4;

} // namespace

TStatusLabel::TStatusLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ShowWarning(false);
}

QSize TStatusLabel::sizeHint() const {
    // The room the row leaves: the text is cut to it.
    return {0, std::max(QLabel::sizeHint().height(), IconSize())};
}

QSize TStatusLabel::minimumSizeHint() const {
    return sizeHint();
}

int TStatusLabel::IconSize() const {
    return style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
}

void TStatusLabel::SetStatus(const QString& text, bool warning) {
    FStatus = text;
    FCut = Qt::ElideRight;
    ShowWarning(warning);
    Elide();
}

void TStatusLabel::SetProgress(const QString& text) {
    FStatus = text;
    FCut = Qt::ElideMiddle;
    ShowWarning(false);
    Elide();
}

void TStatusLabel::ShowWarning(bool warning) {
    FWarning = warning;
    QPalette colours = palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        colours.setColor(group, QPalette::Window, warning ? WarningColour : StatusColour);
    setPalette(colours);
    // The text starts after the icon.
    setIndent(warning ? IconSize() + 2 * IconGap : -1);
    update();
}

void TStatusLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void TStatusLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!FWarning)
        return;
    const int size = IconSize();
    QPainter painter(this);
    const QRect room = contentsRect();
    style()
        ->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
        .paint(&painter,
               QRect(room.left() + IconGap, room.top() + (room.height() - size) / 2, size, size));
}

void TStatusLabel::Elide() {
    const int textIndent = FWarning ? indent() : 0;
    const int width = contentsRect().width() - textIndent - 2 * margin() - 4;
    const QString shown = fontMetrics().elidedText(FStatus, FCut, width);
    setText(shown);
    // The whole text where the line has no room for it.
    setToolTip(shown == FStatus ? QString() : FStatus);
}
