#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// Where the program's data files (MDI.BMP) are looked for, in order: the
// executable's folder (a build tree, or a site's own picture beside the
// program), then share/kestrova beside the executable's folder (an installed
// tree under any prefix), then kestrova/ under each XDG data directory
// ($XDG_DATA_HOME, then $XDG_DATA_DIRS: /usr/local/share, /usr/share).
QStringList dataFileFolders(const QString &executableFolder);

// The first folder holding `fileName`, as a path; "" when none does.
QString findDataFile(const QString &fileName, const QStringList &folders);

} // namespace kestrova
