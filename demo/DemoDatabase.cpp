#include "demo/DemoDatabase.h"

#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace kestrova::demo {

QString demoDatabasePath()
{
    // The generic data location is shared by the desktop program and the
    // command-line tool, whose application names differ.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("kestrova/demo-%1-v%2.sqlite")
                                   .arg(QDate::currentDate().year())
                                   .arg(facts::generatorVersion));
}

QString ensureDemoDatabase(const DemoProgress &progress)
{
    const QString path = demoDatabasePath();
    if (QFileInfo(path).isFile())
        return path;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the directory of " + path.toStdString());
    try {
        createDemoDatabase(path, progress);
    } catch (const std::runtime_error &) {
        // Another process may have finished the same database meanwhile.
        if (QFileInfo(path).isFile())
            return path;
        throw;
    }
    return path;
}

} // namespace kestrova::demo
