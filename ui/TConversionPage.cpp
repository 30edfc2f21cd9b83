/*
 * Gives conversion pages their shared defaults: a drop is refused with a pointer to the pages that
 * take files, and no settings are kept. Dropped URLs are split into what a page takes and what it
 * refuses, and the refused ones are listed by name in a note.
 */
#include "TConversionPage.h"

#include <QFileInfo>
#include <QSettings>

TConversionPage::TConversionPage(const PageServices& services, QWidget* parent)
    : QWidget(parent), FServices(services) {}

QString TConversionPage::TakeDropped(const QList<QUrl>&) {
    return DropElsewhere();
}

QString TConversionPage::DropElsewhere() {
    return tr("Drop files on the File or Files page.");
}

void TConversionPage::LoadSettings(const QSettings&) {}

void TConversionPage::SaveSettings(QSettings&) const {}

TConversionPage::Dropped TConversionPage::SortDropped(const QList<QUrl>& urls, bool foldersToo) {
    Dropped dropped;
    for (const QUrl& url : urls) {
        const QFileInfo info(url.toLocalFile());
        // A non-local URL is refused, and so is a missing path, since it is neither a file nor a
        // folder.
        if (url.isLocalFile() && (info.isFile() || (foldersToo && info.isDir())))
            dropped.taken << url.toLocalFile();
        else
            dropped.refused << url.toDisplayString(QUrl::PreferLocalFile);
    }
    return dropped;
}

QString TConversionPage::RefusedNote(const Dropped& dropped) {
    if (dropped.refused.isEmpty())
        return {};
    return tr("These are not files and were left out:") + "\n" + dropped.refused.join("\n");
}
