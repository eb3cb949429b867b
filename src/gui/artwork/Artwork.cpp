/*
 * Loads the program's pictures from resources compiled into a static library, registering those
 * resources once before the first load. It also finds the main window's background picture among
 * the data folders, falling back to a path beside the executable.
 */
#include "gui/artwork/Artwork.h"

#include "core/common/DataFiles.h"

#include <QCoreApplication>
#include <QDir>

// The resources live in a static library: register them before the first use.
static void registerArtResources()
{
    // A function-local static runs its initializer once, even with concurrent first calls, so
    // Q_INIT_RESOURCE runs only once.
    static const bool registered = [] {
        Q_INIT_RESOURCE(kestrova_art);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace kestrova {

namespace {
QImage artImage(const QString &name)
{
    registerArtResources();
    // A name missing from the resources yields a null QImage.
    return QImage(QStringLiteral(":/kestrova/art/") + name);
}
} // namespace

QImage bannerPicture()
{
    return artImage(QStringLiteral("banner.bmp"));
}

QImage loginBackgroundPicture()
{
    return artImage(QStringLiteral("login_background.png"));
}

QImage okButtonPicture()
{
    return artImage(QStringLiteral("button_ok.png"));
}

QImage cancelButtonPicture()
{
    return artImage(QStringLiteral("button_cancel.png"));
}

QImage programIcon()
{
    return artImage(QStringLiteral("kestrova.png"));
}

QString defaultBackgroundPicturePath()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    const QString found = findDataFile(BackgroundPictureFileName, dataFileFolders(executableFolder));
    return found.isEmpty() ? QDir(executableFolder).filePath(BackgroundPictureFileName) : found;
}

} // namespace kestrova
