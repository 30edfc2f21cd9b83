#include "TDialogFitter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// Room in a title bar beside the caption: the window's icon and its
// minimise, maximise and close buttons, with the frame's margins.
constexpr int TitleBarRoom = 160;
// Room in a column beside its text: an icon, the margins, the sort arrow.
constexpr int ColumnRoom = 40;
constexpr int MinimumNameWidth = 160;
constexpr const char* Fitted = "quendrelFitted";

// Whether `widget` is seen for the first time.
bool FirstTime(QObject& widget) {
    if (widget.property(Fitted).toBool())
        return false;
    widget.setProperty(Fitted, true);
    return true;
}

// Texts as wide as the widest a column shows for ordinary text files.
QString LongestText(int column) {
    switch (column) {
    case 1:
        return "1023.99 KiB";
    case 2:
        return "plain text document";
    default:
        return QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)),
                                          QLocale::ShortFormat);
    }
}

// Widens the columns after the name to their longest texts; returns the
// width they take together.
int WidenDetailColumns(QTreeView& tree) {
    QHeaderView* header = tree.header();
    const QFontMetrics metrics = tree.fontMetrics();
    int total = 0;
    for (int column = 1; column < header->count(); ++column) {
        const int wanted = std::max(header->sectionSizeHint(column),
                                    metrics.horizontalAdvance(LongestText(column)) + ColumnRoom);
        header->resizeSection(column, std::max(header->sectionSize(column), wanted));
        total += header->sectionSize(column);
    }
    return total;
}

int AvailableWidth(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    return screen ? screen->availableGeometry().width() : widget.width();
}

} // namespace

TDialogFitter::TDialogFitter(QObject* parent) : QObject(parent) {}

int TDialogFitter::CaptionWidth(const QMessageBox& box) {
    QFont title = box.font();
    title.setBold(true);
    return QFontMetrics(title).horizontalAdvance(box.windowTitle()) + TitleBarRoom;
}

void TDialogFitter::FitCaption(QMessageBox& box) {
    // The box sizes itself to its layout, so a spacer across the layout
    // holds it open.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(CaptionWidth(box), 0, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

void TDialogFitter::FitColumns(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>("treeView");
    auto* sidebar = dialog.findChild<QListView*>("sidebar");
    auto* splitter = dialog.findChild<QSplitter*>("splitter");
    if (tree == nullptr || sidebar == nullptr || splitter == nullptr)
        return;
    // Around the columns: the tree's frame and its scroll bar; around the
    // splitter: the dialog's margins and the rest of its rows.
    const int treeExtra = tree->width() - tree->viewport()->width() +
                          tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int dialogExtra = dialog.width() - splitter->width() + splitter->handleWidth();
    const int sidebarWidth = sidebar->sizeHintForColumn(0) + ColumnRoom;
    const int details = WidenDetailColumns(*tree);
    // A name shorter than its column is elided; the other columns are not.
    const int room = AvailableWidth(dialog) - dialogExtra - sidebarWidth - treeExtra - details;
    QHeaderView* header = tree->header();
    header->resizeSection(0, std::clamp(room, MinimumNameWidth, header->sectionSize(0)));
    const int treeWidth = header->sectionSize(0) + details + treeExtra;
    const int width = dialogExtra + sidebarWidth + treeWidth;
    if (width > dialog.width())
        dialog.resize(width, dialog.height());
    splitter->setSizes({sidebarWidth, treeWidth});
}

void TDialogFitter::CloseCompletionWithDialog(QFileDialog& dialog) {
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog] {
        for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
            if (completer->popup() != nullptr)
                completer->popup()->hide();
        }
    });
}

bool TDialogFitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched); box && FirstTime(*box))
        FitCaption(*box);
    if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && FirstTime(*dialog)) {
        FitColumns(*dialog);
        CloseCompletionWithDialog(*dialog);
    }
    return false;
}
