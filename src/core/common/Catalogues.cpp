/*
 * Loads translation catalogues into the application, each attempt keeping a translator only when
 * it both loads and installs; the program's catalogue falls back from the user's locale to
 * Chinese.
 */
#include "core/common/Catalogues.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kestrova {

namespace {

const QLocale chinese(QLocale::Chinese, QLocale::China);

bool install(QCoreApplication &app, const QLocale &locale, const QString &baseName, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(locale, baseName, QStringLiteral("_"), folder) && QCoreApplication::installTranslator(translator))
        return true;
    // Deleted on failure, so a failed attempt leaves no unused translator owned by the
    // application.
    delete translator;
    return false;
}

} // namespace

bool installProgramCatalogue(QCoreApplication &app, const QString &baseName)
{
    const QString folder = QStringLiteral(":/i18n");
    // The Chinese attempt runs only when the system-locale one fails.
    return install(app, QLocale::system(), baseName, folder) || install(app, chinese, baseName, folder);
}

bool installQtChineseCatalogue(QCoreApplication &app)
{
    return install(app, chinese, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace kestrova
