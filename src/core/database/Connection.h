#pragma once

#include "core/database/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kestrova {

class Messenger;

// The four values of the per-user settings section DBConfig, and the two
// optional time-outs in seconds (empty: the defaults of DbTimeouts).
struct DbSettings {
    QString Svr;
    QString UID;
    QString PWD;
    QString DBname;
    QString LoginTimeout = {};
    QString QueryTimeout = {};

    // Where the values were looked for, and whether that file is there.
    QString settingsFile = {};
    bool settingsFileFound = true;
    // What looks wrong in the file as written (a backslash the reader took
    // for an escape, a time-out that is not a number of seconds, an empty
    // DBname), one sentence each.
    QStringList notices = {};
    // Why the values cannot be used as read (a file not saved as UTF-8 whose
    // values came out garbled, the section's name in another case): said
    // instead of a login that could only fail with misleading advice.
    QString unusable = {};
};

// The text shown when the settings file is not there at all: which file was
// looked for, what goes into it (an example), and how to run on the demo company.
QString missingSettingsFileText(const QString &settingsFile);

// Reads application "Kestrova2011", section DBConfig; a missing key reads as "".
DbSettings readDbSettings();

// Opens a database from a connection string of one of the accepted forms:
//  - "Provider=SQLOLEDB.1;Password=…;User ID=…;Initial Catalog=…;Data Source=…" (any
//    OLE DB string of provider SQLOLEDB): SQL Server through unixODBC and FreeTDS,
//    with the time-outs of its "Connect Timeout" and "Command Timeout";
//  - "Provider=SQLite;Data Source=<path>": the embedded database, read-only;
//  - a string starting with DRIVER= or DSN=: handed to ODBC as it is, with the
//    default time-outs.
// Anything else, and every failure to open, throws DbError with a description.
// With KESTROVA_SQL_LOG set, every statement is logged to that file (StatementLog).
std::unique_ptr<Database> openDatabase(const QString &connectionString);

// The connection string of the embedded database in the file `path`.
QString sqliteConnectionString(const QString &path);
// Whether the string names the embedded database (opened at once, on the
// calling thread) rather than a server.
bool namesEmbeddedDatabase(const QString &connectionString);
// The server (and database) a string names, for "connecting to …"; "" when unclear.
QString connectionTarget(const QString &connectionString);

// Owns the one shared connection of a run and the string it was opened from.
class Connector {
public:
    using SettingsReader = std::function<DbSettings()>;
    // Opens a connection string (openDatabase; the window shows while it waits).
    using Opener = std::function<std::unique_ptr<Database>(const QString &)>;

    explicit Connector(Messenger &messenger, SettingsReader settings = readDbSettings, Opener opener = openDatabase);

    // A supplied string is used verbatim; an empty one is built from the settings.
    bool ConnectDatabase(const QString &suppliedConnectionString);
    // Replaces the connection by a fresh one opened from ConnectionString().
    bool OpenConnection();

    const QString &ConnectionString() const { return m_connectionString; }
    // Null until a connection opened, and again after a failed attempt.
    Database *DbConnection() const { return m_connection.get(); }

    static QString connectionStringFromSettings(const DbSettings &settings);

private:
    Messenger &m_messenger;
    SettingsReader m_settings;
    Opener m_opener;
    QStringList m_notices; // of the settings the string was built from
    QString m_connectionString;
    std::unique_ptr<Database> m_connection;
};

} // namespace kestrova
