/*
 * Opens the program's database connection. Settings come from the user's native settings store,
 * and a connection string is built from them when the caller supplies none. openDatabase turns the
 * string into a Database, accepting only the embedded SQLite form.
 */
#include "foundation/Connection.h"

#include "foundation/Messenger.h"
#include "foundation/SqliteDatabase.h"

#include <QSettings>

namespace kestrova {

DbSettings readDbSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova2011"),
                    QStringLiteral("Kestrova2011"));
    store.beginGroup(QStringLiteral("DBConfig"));
    return {store.value(QStringLiteral("Svr")).toString(), store.value(QStringLiteral("UID")).toString(),
            store.value(QStringLiteral("PWD")).toString(), store.value(QStringLiteral("DBname")).toString()};
}

std::unique_ptr<Database> openDatabase(const QString &connectionString)
{
    // Placeholder: only the embedded form until the full translation lands.
    const QString prefix = QStringLiteral("Provider=SQLite;Data Source=");
    // The prefix is matched without regard to case, and the rest of the string is the database
    // path, so "provider=sqlite;Data Source=a.db" opens a.db.
    if (connectionString.startsWith(prefix, Qt::CaseInsensitive))
        return std::make_unique<SqliteDatabase>(connectionString.mid(prefix.size()));
    throw DbError(QStringLiteral("不支持的连接字符串"));
}

Connector::Connector(Messenger &messenger, SettingsReader settings)
    : m_messenger(messenger), m_settings(std::move(settings))
{
}

// The settings values go into the string as they are, with catalog and server in single quotes.
QString Connector::connectionStringFromSettings(const DbSettings &s)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=%1;Persist Security Info=False;User ID=%2;"
                          "Initial Catalog='%3';Data Source='%4'")
        .arg(s.PWD, s.UID, s.DBname, s.Svr);
}

bool Connector::ConnectDatabase(const QString &supplied)
{
    m_connectionString = supplied.isEmpty() ? connectionStringFromSettings(m_settings()) : supplied;
    // A failed open shows the error text from OpenConnection first, then this general notice.
    if (!OpenConnection()) {
        m_messenger.inform(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), MessageIcon::Information);
        return false;
    }
    return true;
}

bool Connector::OpenConnection()
{
    // The old connection is dropped first, so no connection remains after a failed open.
    m_connection.reset();
    try {
        m_connection = openDatabase(m_connectionString);
        return true;
    } catch (const DbError &e) {
        m_messenger.inform(QStringLiteral("错误信息：") + e.description(), QStringLiteral("信息文本"),
                           MessageIcon::Information);
        return false;
    }
}

} // namespace kestrova
