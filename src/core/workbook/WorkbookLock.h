#pragma once

#include <QLockFile>
#include <QString>

#include <functional>

namespace kestrova {

// LibreOffice's lock file of a document it has open: ".~lock.<name>#" beside
// it.  Empty when there is none.
QString officeLockFileOf(const QString &path);

// Refuses a file LibreOffice has open: whatever is written under it would be
// overwritten by LibreOffice's next save, or the user would go on editing the
// old copy.  The lock file is LibreOffice's and is never removed here.
// Throws ExportError naming the file and the lock file.
void checkNotOpenInOffice(const QString &path);

// The lock file of this program beside a workbook: ".<name>.kestrova-lock".
QString workbookRunLockPath(const QString &path);

// Held by a run that reads a workbook, adds its sheets and saves it: another
// run into the same workbook between the read and the save would have its
// sheets overwritten by this one's save.  A second run waits up to `waitMs`
// for the first to finish and is then refused (ExportError naming the
// workbook).  The lock of a process that ended without releasing it (a crash,
// a kill) is taken over at once; a lock of a process still running, however
// long, is respected.  Where no lock file can be made at all (a full disk)
// the run goes on unlocked and its save says why it fails.  `waiting` is told
// once when the run has to wait.
class WorkbookRunLock {
public:
    WorkbookRunLock(const QString &path, int waitMs, const std::function<void(const QString &)> &waiting = {});
    ~WorkbookRunLock();
    WorkbookRunLock(const WorkbookRunLock &) = delete;
    WorkbookRunLock &operator=(const WorkbookRunLock &) = delete;

    // How long a batch waits for another one, and a single sheet's export.
    static constexpr int BatchWaitMs = 10 * 60 * 1000;
    static constexpr int SheetWaitMs = 10 * 1000;

private:
    QLockFile m_lock;
};

// "另一个输出正在写入工作簿 <path>（锁文件 <lock>），请等它完成后再试"
QString workbookBusyMessage(const QString &path, const QString &lockFile);

} // namespace kestrova
