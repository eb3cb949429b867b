#pragma once

#include <QString>

class QCoreApplication;

namespace kestrova {

// The programs speak Chinese to their users.  Texts a program writes in
// English in its code (kestrova-report's help and messages) come from a
// catalogue compiled in under ":/i18n/<baseName>_<language>.qm": the one for
// the user's language when there is one, else the Chinese one.  Returns
// false when none could be loaded.
bool installProgramCatalogue(QCoreApplication &app, const QString &baseName);

// Qt's own texts (message box buttons, the file dialog) in Chinese, from the
// catalogues Debian's qt6-translations-l10n installs.  Returns false when
// they are not installed: Qt's English texts stay.
bool installQtChineseCatalogue(QCoreApplication &app);

} // namespace kestrova
