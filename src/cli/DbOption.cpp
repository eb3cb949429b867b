/*
 * Turns --db into an open database, trying the cases in a fixed order: no option reads the desktop
 * settings, the word demo builds or reuses the demo file, an existing file opens as SQLite, and
 * text with '=' opens as a connection string. Every failure leaves as a DbError, so callers need
 * to catch only that.
 */
#include "cli/CliText.h"
#include "cli/Commands.h"

#include "demo/DemoDatabase.h"
#include "core/database/Connection.h"

#include <QFileInfo>

#include <stdexcept>

namespace kestrova::cli {

std::unique_ptr<Database> openCliDatabase(const CliContext &context)
{
    const QString option = context.command.value(QStringLiteral("db"));
    if (option.isEmpty()) {
        const DbSettings settings = readDbSettings();
        if (!settings.settingsFileFound)
            throw DbError(missingSettingsFileText(settings.settingsFile)
                          + QLatin1Char('\n') + CliText::tr("(kestrova-report runs on the demo company with --db demo.)"));
        if (!settings.unusable.isEmpty())
            throw DbError(settings.unusable);
        try {
            return openDatabase(Connector::connectionStringFromSettings(settings));
        } catch (const DbError &e) {
            QString text = e.description();
            for (const QString &notice : settings.notices)
                text += QLatin1Char('\n') + notice;
            throw DbError(text, e.number());
        }
    }
    // Tested before the file case, so a file named demo is never opened this way.
    if (option == QLatin1String("demo")) {
        QString path;
        try {
            path = demo::ensureDemoDatabase();
        } catch (const std::runtime_error &e) {
            throw DbError(CliText::tr("cannot build the demo database: %1").arg(QString::fromStdString(e.what())));
        }
        return openDatabase(sqliteConnectionString(path));
    }
    if (QFileInfo(option).isFile())
        return openDatabase(sqliteConnectionString(option));
    // Every connection string has a "key=value"; without one the option meant a file.
    if (!option.contains(QLatin1Char('=')))
        throw DbError(CliText::tr("database file \"%1\" not found").arg(option));
    return openDatabase(option);
}

} // namespace kestrova::cli
