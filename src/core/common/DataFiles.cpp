/*
 * Builds an ordered list of folders for data files and returns the first regular file found among
 * them.
 */
#include "core/common/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrova {

QStringList dataFileFolders(const QString &executableFolder)
{
    const QDir executable(executableFolder);
    QStringList folders{executable.path(), QDir::cleanPath(executable.filePath(QStringLiteral("../share/kestrova")))};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir(data).filePath(QStringLiteral("kestrova"));
        // A data location already listed is added only once.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString findDataFile(const QString &fileName, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        // Directories and missing paths do not count as found.
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace kestrova
