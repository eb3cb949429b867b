#pragma once

#include "core/workbook/PackageLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kestrova {

// One part of an Office Open XML package: its name inside the zip and its
// uncompressed bytes.
struct ZipEntry {
    QString name;
    QByteArray data;
};

// Reads every entry of the zip file at `path`, in the order stored.  Only a
// regular file is read, and no more of it or of its parts than `limits` allow.
// Throws ExportError (a file that is not a zip reads as "not a workbook").
QList<ZipEntry> readZipEntries(const QString &path, const PackageLimits &limits = {});

// The same for a zip already in memory; `shownName` names it in messages.
QList<ZipEntry> unpackZip(const QByteArray &bytes, const QString &shownName, const PackageLimits &limits = {});

// Builds a zip of `entries`, in that order, in memory.  Throws ExportError.
QByteArray buildZip(const QList<ZipEntry> &entries);

} // namespace kestrova
