// `kestrova-report check`: everything an administrator needs to see when the
// program does not reach its database, in the order things can go wrong:
// the settings file, the connection string, the login, the server, the tables.
#include "cli/CliText.h"
#include "cli/Commands.h"

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"
#include "core/database/DbTimeouts.h"
#include "demo/Schema.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSettings>

namespace kestrova::cli {

namespace {

QString shownValue(const QString &value)
{
    // Empty values show as "(empty)", so a missing setting does not look like a blank line.
    return value.isEmpty() ? CliText::tr("(empty)") : value;
}

// A value that is no number of seconds is shown as written; a note below
// names it and the wait used instead.
QString shownTimeout(const QString &value, int fallback)
{
    // A blank value shows the default wait. A usable one shows its trimmed text with " s". Any
    // other value is shown exactly as written.
    if (value.trimmed().isEmpty())
        return CliText::tr("(not set: %1 s)").arg(fallback);
    return usableTimeoutSeconds(value) ? CliText::tr("%1 s").arg(value.trimmed()) : value;
}

// Prints the settings; false when there is no settings file at all.
bool printSettings(QTextStream &out, const DbSettings &s)
{
    // The system-scope file is only named as the second place looked; it is not read here.
    const QString systemFile = QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Kestrova2011"),
                                         QStringLiteral("Kestrova2011"))
                                   .fileName();
    out << (s.settingsFileFound ? CliText::tr("settings file: %1").arg(s.settingsFile)
                                : CliText::tr("settings file: %1 (not there)").arg(s.settingsFile))
        << "\n";
    out << "  " << CliText::tr("looked for: %1, then %2").arg(s.settingsFile, systemFile) << "\n";
    // Without a settings file, the values are not printed and the caller stops.
    if (!s.settingsFileFound)
        return false;
    out << "  [DBConfig]\n";
    out << "  Svr=" << shownValue(s.Svr) << "\n";
    out << "  UID=" << shownValue(s.UID) << "\n";
    // The password is never printed, only eight asterisks or "(empty)".
    out << "  PWD=" << (s.PWD.isEmpty() ? CliText::tr("(empty)") : QStringLiteral("********")) << "\n";
    out << "  DBname=" << shownValue(s.DBname) << "\n";
    out << "  LoginTimeout=" << shownTimeout(s.LoginTimeout, DbTimeouts::DefaultLoginSeconds) << "\n";
    out << "  QueryTimeout=" << shownTimeout(s.QueryTimeout, DbTimeouts::DefaultQuerySeconds) << "\n";
    return true;
}

// Each field stays empty when the server does not say; serverFacts returns all three empty when
// neither query gives a row.
struct ServerFacts {
    QString version;
    QString database;
    QString collation;
};

// SQL Server answers the first statement; the embedded database the second.
ServerFacts serverFacts(Database &db)
{
    try {
        auto rs = db.open(QStringLiteral("SELECT @@VERSION AS 版本, DB_NAME() AS 数据库, "
                                         "CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS nvarchar(128)) AS 排序规则"));
        // Only the first line of @@VERSION is kept, trimmed.
        if (!rs->eof())
            return {rs->text(QStringLiteral("版本")).section(QLatin1Char('\n'), 0, 0).trimmed(),
                    rs->text(QStringLiteral("数据库")), rs->text(QStringLiteral("排序规则"))};
    } catch (const DbError &) {
    }
    // This is reached when the first query throws or gives no row. The SQLite version fills only
    // the version field.
    try {
        auto rs = db.open(QStringLiteral("select sqlite_version() as 版本"));
        if (!rs->eof())
            return {CliText::tr("SQLite %1 (embedded database)").arg(rs->text(QStringLiteral("版本"))), QString(),
                    QString()};
    } catch (const DbError &) {
    }
    return {};
}

bool isMissingTable(const DbError &e)
{
    // Error number 208, or a description containing "no such table" in any case, counts as a
    // missing table. Any other error is reported with its description.
    return e.number() == 208 || e.description().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

// Every table and column of the schema definition; the problems found, one per line.
QStringList checkTables(Database &db, int *columnsChecked)
{
    QStringList problems;
    *columnsChecked = 0;
    for (const demo::TableDef &table : demo::schemaTables()) {
        QSet<QString> present;
        try {
            // WHERE 1 = 0 returns the columns without any rows. Names are lowercased, so the
            // comparison ignores case.
            auto rs = db.open(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table.name));
            for (int i = 0; i < rs->fieldCount(); ++i)
                present.insert(rs->fieldName(i).toLower());
        } catch (const DbError &e) {
            problems << (isMissingTable(e) ? CliText::tr("table %1 is missing").arg(table.name)
                                           : CliText::tr("table %1 cannot be read: %2").arg(table.name, e.description()));
            // An unreadable table gives one problem line, and its columns are not counted in
            // columnsChecked.
            continue;
        }
        QStringList missing;
        for (const demo::ColumnDef &column : table.columns) {
            ++*columnsChecked;
            if (!present.contains(column.name.toLower()))
                missing << column.name;
        }
        // All missing columns of a table go into one problem line, joined with ", ".
        if (!missing.isEmpty())
            problems << CliText::tr("table %1 lacks the columns %2").arg(table.name, missing.join(QStringLiteral(", ")));
    }
    return problems;
}

} // namespace

int runCheckCommand(CliContext &context)
{
    QTextStream &out = context.out;
    const QString dbOption = context.command.value(QStringLiteral("db"));
    // Without --db, the settings file is read and printed. With --db, only the given string is
    // shown, masked.
    if (dbOption.isEmpty()) {
        const DbSettings settings = readDbSettings();
        if (!printSettings(out, settings)) {
            out << "\n" << missingSettingsFileText(settings.settingsFile) << "\n";
            return ExitRunFailed;
        }
        for (const QString &notice : settings.notices)
            out << CliText::tr("note: %1").arg(notice) << "\n";
        // Unusable settings stop the check before any login is tried.
        if (!settings.unusable.isEmpty()) {
            // Logging in with these values could only fail, and for a reason that misleads.
            out << "\n"
                << settings.unusable << "\n\n"
                << CliText::tr("Correct the settings (or the --db connection string) as said above, then run "
                               "kestrova-report check again.")
                << "\n";
            return ExitRunFailed;
        }
        // The connection string built from the settings is shown masked, never as it stands.
        out << CliText::tr("connection string: %1")
                   .arg(maskedConnectionString(Connector::connectionStringFromSettings(settings)))
            << "\n";
    } else {
        out << CliText::tr("connection from --db (the settings file is not read): %1").arg(maskedConnectionString(dbOption))
            << "\n";
    }

    // The timer measures only the login; elapsed milliseconds are shown as seconds with two
    // decimals, so 1234 ms prints "1.23".
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Database> db;
    try {
        db = openCliDatabase(context);
    } catch (const DbError &e) {
        out << CliText::tr("login: failed after %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 2) << "\n"
            << e.description() << "\n\n"
            << CliText::tr("Correct the settings (or the --db connection string) as said above, then run "
                           "kestrova-report check again.")
            << "\n";
        return ExitRunFailed;
    }
    // The server facts are asked for only after a successful login.
    out << CliText::tr("login: succeeded in %1 s").arg(timer.elapsed() / 1000.0, 0, 'f', 2) << "\n";

    const ServerFacts facts = serverFacts(*db);
    // An unknown version prints "(empty)". Database and collation lines are left out when empty.
    out << CliText::tr("server version: %1").arg(shownValue(facts.version)) << "\n";
    if (!facts.database.isEmpty())
        out << CliText::tr("database: %1").arg(facts.database) << "\n";
    if (!facts.collation.isEmpty()) {
        out << CliText::tr("collation: %1").arg(facts.collation) << "\n";
        // The note appears only when a collation is known and does not begin with "Chinese", in
        // any case.
        if (!facts.collation.startsWith(QLatin1String("Chinese"), Qt::CaseInsensitive))
            out << CliText::tr("note: the collation is not a Chinese one; the statements' non-Unicode Chinese "
                               "literals (such as '收入预算') may not compare equal.")
                << "\n";
    }

    int columns = 0;
    const QStringList problems = checkTables(*db, &columns);
    // The check passes only with no problem at all. The count shown is every table of the schema,
    // along with the columns that were checked.
    if (problems.isEmpty()) {
        out << CliText::tr("tables and columns: all %1 tables and %2 columns the program reads are there.")
                   .arg(demo::schemaTables().size())
                   .arg(columns)
            << "\n";
        out << CliText::tr("Check passed.") << "\n";
        return ExitSuccess;
    }
    out << CliText::tr("tables and columns:") << "\n";
    for (const QString &problem : problems)
        out << "  " << problem << "\n";
    // Any missing table or column, or any unreadable table, makes the command return ExitRunFailed
    // after the problem count.
    out << "\n"
        << CliText::tr("%1 problems found: the program reads these tables and columns and cannot compute the report "
                       "without them. Make sure DBname in the settings names the company's management database and "
                       "that this login may read these tables.")
               .arg(problems.size())
        << "\n";
    return ExitRunFailed;
}

} // namespace kestrova::cli
