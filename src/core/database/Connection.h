#pragma once

#include "core/database/Database.h"

#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

class Messenger;

// The four values of the per-user settings section DBConfig.
struct DbSettings {
    QString Svr;
    QString UID;
    QString PWD;
    QString DBname;
};

// Reads application "Kestrova2011", section DBConfig; a missing key reads as "".
DbSettings readDbSettings();

// Opens a database from a connection string of one of the accepted forms:
//  - "Provider=SQLOLEDB.1;Password=…;User ID=…;Initial Catalog=…;Data Source=…" (any
//    OLE DB string of provider SQLOLEDB): SQL Server through unixODBC and FreeTDS;
//  - "Provider=SQLite;Data Source=<path>": the embedded database, read-only;
//  - a string starting with DRIVER= or DSN=: handed to ODBC as it is.
// Anything else, and every failure to open, throws DbError with a description.
std::unique_ptr<Database> openDatabase(const QString &connectionString);

// The connection string of the embedded database in the file `path`.
QString sqliteConnectionString(const QString &path);

// Owns the one shared connection of a run and the string it was opened from.
class Connector {
public:
    using SettingsReader = std::function<DbSettings()>;

    explicit Connector(Messenger &messenger, SettingsReader settings = readDbSettings);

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
    QString m_connectionString;
    std::unique_ptr<Database> m_connection;
};

} // namespace kestrova
