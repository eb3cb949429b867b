#include "core/workbook/WorkbookLock.h"

#include "core/workbook/ExportError.h"

#include <QDir>
#include <QFileInfo>

namespace kestrova {

QString officeLockFileOf(const QString &path)
{
    const QFileInfo file(path);
    const QString lock = file.absoluteDir().filePath(QStringLiteral(".~lock.") + file.fileName() + QLatin1Char('#'));
    // A dangling link counts as well: LibreOffice would still see it.
    const QFileInfo info(lock);
    return info.exists() || info.isSymLink() ? lock : QString();
}

void checkNotOpenInOffice(const QString &path)
{
    const QString lock = officeLockFileOf(path);
    if (lock.isEmpty())
        return;
    throw ExportError(QStringLiteral("%1 正在被 LibreOffice 打开（锁文件 %2），请先在 LibreOffice 中关闭它再输出")
                          .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(lock)));
}

QString workbookRunLockPath(const QString &path)
{
    const QFileInfo file(path);
    return file.absoluteDir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".kestrova-lock"));
}

QString workbookBusyMessage(const QString &path, const QString &lockFile)
{
    return QStringLiteral("另一个输出正在写入工作簿 %1（锁文件 %2），请等它完成后再试")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(lockFile));
}

WorkbookRunLock::WorkbookRunLock(const QString &path, int waitMs, const std::function<void(const QString &)> &waiting)
    : m_lock(workbookRunLockPath(path))
{
    // A batch may run for many minutes: its age says nothing.  Only a lock
    // whose process is gone is stale.
    m_lock.setStaleLockTime(0);
    if (m_lock.tryLock(0))
        return;
    if (m_lock.error() == QLockFile::LockFailedError && waitMs > 0) {
        if (waiting)
            waiting(QStringLiteral("另一个输出正在写入工作簿 %1，等待它完成").arg(QDir::toNativeSeparators(path)));
        if (m_lock.tryLock(waitMs))
            return;
    }
    if (m_lock.error() == QLockFile::LockFailedError)
        throw ExportError(workbookBusyMessage(path, workbookRunLockPath(path)));
    // A lock file that cannot be made (a full disk) protects nothing, and no
    // workbook can be saved there either: the save names the real reason.
}

WorkbookRunLock::~WorkbookRunLock()
{
    m_lock.unlock();
}

} // namespace kestrova
