#pragma once

#include <QByteArray>
#include <QString>

namespace kestrova {

// Puts `bytes` at `path` atomically: a temporary file beside it is written
// and renamed over it, so a failure leaves the old file as it was.  A file
// that was there keeps its permissions and, where the user may, its group.
// A disk without room is named as such, before anything is written when the
// free space already says so.  Throws ExportError.
void replaceFileContents(const QString &path, const QByteArray &bytes);

// "磁盘已满，无法保存文件 <path>：需要 <n> KB[，只剩 <m> KB]" (available < 0: unknown).
QString diskFullMessage(const QString &shownPath, qint64 needed, qint64 available);

} // namespace kestrova
