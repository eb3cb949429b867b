#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

// Reads the whole of the regular file at `path`, at most `maxBytes` of it.
// A FIFO, a device, a socket or a folder is refused before anything is read
// (a FIFO would block for ever, /dev/zero would never end), and so is a file
// larger than `maxBytes`.  Throws ExportError naming the path and the reason.
QByteArray readRegularFile(const QString &path, qint64 maxBytes);

// Whether `path` names something that exists and is not a regular file (or a
// link to one).
bool existsButIsNotRegularFile(const QString &path);

// "<path> 不是普通文件，不能作为工作簿打开"
QString notRegularFileMessage(const QString &path);

} // namespace kestrova
