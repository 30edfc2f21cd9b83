#pragma once

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QString>

// A file dialog opens in the folder it was last left in, also after a new
// start: the settings keep it under `key`.
inline void RestoreDialogFolder(QFileDialog& dialog, const QSettings& settings,
                                const QString& key) {
    const QString folder = settings.value(key).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
}

// Once the user has chosen, the dialog opens next in the folder of the
// first file chosen, even one whose whole name was typed.
inline void FollowChosenFiles(QFileDialog& dialog) {
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog,
                     [&dialog](const QStringList& files) {
                         if (!files.isEmpty())
                             dialog.setDirectory(QFileInfo(files.front()).absolutePath());
                     });
}

inline void KeepDialogFolder(const QFileDialog& dialog, QSettings& settings, const QString& key) {
    settings.setValue(key, dialog.directory().absolutePath());
}
