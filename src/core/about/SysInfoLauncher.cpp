/*
 * Looks up each configured program in order and starts the first one found through the replaceable
 * start function.
 */
#include "core/about/SysInfoLauncher.h"

#include <QProcess>
#include <QStandardPaths>

namespace kestrova {

QString SysInfoLauncher::findProgram() const
{
    for (const QString &program : programs) {
        const QString path = QStandardPaths::findExecutable(program, searchPaths);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool SysInfoLauncher::launch() const
{
    const QString path = findProgram();
    // An empty start function makes launch return false without calling anything.
    return !path.isEmpty() && start && start(path);
}

bool SysInfoLauncher::startDetached(const QString &programPath)
{
    return QProcess::startDetached(programPath, {});
}

} // namespace kestrova
