#pragma once

#include "ByteString.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A name the window shows or takes, as the file system's bytes.
inline ByteString FileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// A file system name as the window shows it.
inline QString ShownFileName(const ByteString& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}
