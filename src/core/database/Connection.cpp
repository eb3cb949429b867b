#include "core/database/Connection.h"

#include "core/database/ConnectionString.h"
#include "core/common/Messenger.h"
#include "core/database/OdbcDatabase.h"
#include "core/database/SqliteDatabase.h"

#include <QSettings>

namespace kestrova {

namespace {

// The settings file is an INI file written by hand: an unquoted value with a
// comma ("db01,1433") reads back as a list, which must not turn into "".
QString settingText(const QSettings &store, const QString &key)
{
    const QVariant value = store.value(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

DbSettings readDbSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova2011"),
                    QStringLiteral("Kestrova2011"));
    store.beginGroup(QStringLiteral("DBConfig"));
    return {settingText(store, QStringLiteral("Svr")), settingText(store, QStringLiteral("UID")),
            settingText(store, QStringLiteral("PWD")), settingText(store, QStringLiteral("DBname"))};
}

QString sqliteConnectionString(const QString &path)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + quoteOleDbValue(path);
}

std::unique_ptr<Database> openDatabase(const QString &connectionString)
{
    const QString text = connectionString.trimmed();
    if (text.isEmpty())
        throw DbError(QStringLiteral("连接字符串为空"));
    if (text.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return std::make_unique<OdbcDatabase>(connectionString);

    const QList<ConnectionStringPart> parts = parseOleDbConnectionString(text);
    bool hasProvider = false;
    const QString provider = connectionStringValue(parts, {QStringLiteral("Provider")}, &hasProvider);
    if (!hasProvider)
        throw DbError(QStringLiteral("无法识别的连接字符串：既没有 Provider=，也不以 DRIVER= 或 DSN= 开头"));
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) {
        const QString path = connectionStringValue(parts, {QStringLiteral("Data Source")});
        if (path.isEmpty())
            throw DbError(QStringLiteral("嵌入式数据库的连接字符串没有指定文件（Data Source 为空）"));
        return std::make_unique<SqliteDatabase>(path);
    }
    if (provider.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive))
        return std::make_unique<OdbcDatabase>(odbcConnectionStringFromOleDb(text, freeTdsDriverSpec()));
    throw DbError(QStringLiteral("不支持的数据提供程序“%1”（可用：SQLOLEDB.1、SQLite）").arg(provider));
}

Connector::Connector(Messenger &messenger, SettingsReader settings)
    : m_messenger(messenger), m_settings(std::move(settings))
{
}

// The settings' values are quoted, so that a ";" or a quote in a password (or
// a quote in a name) can neither break the string nor add keywords to it.
// Ordinary values give the usual text, the catalog and the source in single quotes.
QString Connector::connectionStringFromSettings(const DbSettings &s)
{
    return QStringLiteral("Provider=SQLOLEDB.1;Password=") + quoteOleDbValue(s.PWD)
        + QStringLiteral(";Persist Security Info=False;User ID=") + quoteOleDbValue(s.UID)
        + QStringLiteral(";Initial Catalog=") + singleQuotedOleDbValue(s.DBname) + QStringLiteral(";Data Source=")
        + singleQuotedOleDbValue(s.Svr);
}

bool Connector::ConnectDatabase(const QString &supplied)
{
    m_connectionString = supplied.isEmpty() ? connectionStringFromSettings(m_settings()) : supplied;
    if (!OpenConnection()) {
        m_messenger.inform(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), MessageIcon::Information);
        return false;
    }
    return true;
}

bool Connector::OpenConnection()
{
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
