#pragma once

#include <QImage>
#include <QString>

namespace kestrova {

// The program's own pictures (drawn by src/gui/artwork/art/generate_art.cpp).
QImage bannerPicture();          // 1028 x 54, the strip along the top of the main window and the About box
QImage loginBackgroundPicture(); // 340 x 227, the login window's client area
QImage okButtonPicture();        // the login button
QImage cancelButtonPicture();    // the quit button
QImage programIcon();            // 64 x 64, the windows' icon

// The main window's background is a file, read anew on every resize, so a
// site can put its own picture in its place.  It is looked up next to the
// executable first, then where an installation keeps it (dataFileFolders in
// core/common/DataFiles.h); when none is found, the path next to the
// executable (a missing file leaves the background plain).
inline const QString BackgroundPictureFileName = QStringLiteral("MDI.BMP");
QString defaultBackgroundPicturePath();

} // namespace kestrova
