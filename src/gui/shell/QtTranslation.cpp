/*
 * Loads Qt's qtbase translation for Chinese (China) from Qt's translations folder and installs it,
 * with the application as the translator's parent.
 */
#include "gui/shell/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrova {

bool installQtTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    // The program speaks Chinese whatever the desktop's language.
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // On a failed load nothing is installed, and the translator is deleted instead of being
        // left as an unused child of the application.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace kestrova
