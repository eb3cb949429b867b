#include "core/workbook/FileReplace.h"

#include "core/workbook/ExportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {

namespace {

std::optional<gid_t> fileGroup(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info.st_gid;
}

// A file shared through its group stays shared; where the user may not give
// the file that group, it keeps the one it got.
void restoreGroup(const QString &path, std::optional<gid_t> group)
{
    const std::optional<gid_t> now = fileGroup(path);
    if (group && now && *group != *now)
        (void)::chown(QFile::encodeName(path).constData(), uid_t(-1), *group);
}

qint64 freeBytes(const QString &path)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

} // namespace

QString diskFullMessage(const QString &shownPath, qint64 needed, qint64 available)
{
    const auto kilobytes = [](qint64 bytes) { return QString::number((bytes + 1023) / 1024); };
    QString text = QStringLiteral("磁盘已满，无法保存文件 %1：需要 %2 KB").arg(shownPath, kilobytes(needed));
    if (available >= 0)
        text += QStringLiteral("，只剩 %1 KB").arg(kilobytes(available));
    return text;
}

void replaceFileContents(const QString &path, const QByteArray &bytes)
{
    const QString shown = QDir::toNativeSeparators(path);
    // The system's own words for a full disk ("Unknown error" at times) tell
    // the user nothing: say it, and before writing when the numbers show it.
    if (const qint64 available = freeBytes(path); available >= 0 && available < bytes.size())
        throw ExportError(diskFullMessage(shown, bytes.size(), available));
    const std::optional<gid_t> group = fileGroup(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ExportError(QStringLiteral("无法创建文件 %1: %2").arg(shown, file.errorString()));
    const auto failure = [&](const char *what) {
        const int code = errno;
        const qint64 available = freeBytes(path);
        if (code == ENOSPC || code == EDQUOT || (available >= 0 && available < bytes.size()))
            return ExportError(diskFullMessage(shown, bytes.size(), available));
        return ExportError(QString::fromUtf8(what).arg(shown, file.errorString()));
    };
    if (file.write(bytes) != bytes.size()) {
        const ExportError error = failure("无法写入文件 %1: %2");
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw failure("无法保存文件 %1: %2");
    restoreGroup(path, group);
}

} // namespace kestrova
