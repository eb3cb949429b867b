#include "core/database/Connection.h"

#include "core/database/ConnectionString.h"
#include "core/database/DbTimeouts.h"
#include "core/common/Messenger.h"
#include "core/database/OdbcDatabase.h"
#include "core/database/SqliteDatabase.h"
#include "core/database/StatementLog.h"

#include <QFile>
#include <QFileInfo>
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

// The value of `key` in section [DBConfig] exactly as written in the file.
QString rawSettingText(const QString &file, const QString &key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inSection = false;
    for (const QString &raw : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inSection = line.compare(QLatin1String("[DBConfig]"), Qt::CaseInsensitive) == 0;
        else if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1).trimmed();
    }
    return QString();
}

// The settings file reads "\\" as one backslash and takes a lone one for an
// escape: "db01\SQLEXPRESS" written with one backslash arrives as "db01QLEXPRESS"
// and names a wrong server.
QStringList settingsNotices(const QString &file, const DbSettings &s)
{
    QStringList notices;
    const QString written = rawSettingText(file, QStringLiteral("Svr"));
    if (written.contains(QLatin1Char('\\')) && !s.Svr.contains(QLatin1Char('\\'))) {
        notices << QStringLiteral("设置文件 %1 中 Svr 写作 %2，读出来却是“%3”：设置文件把单个反斜杠当作转义符。"
                                  "命名实例要写两个反斜杠，例如 Svr=db01\\\\SQLEXPRESS。")
                       .arg(file, written, s.Svr);
    }
    return notices;
}

} // namespace

DbSettings readDbSettings()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova2011"),
                    QStringLiteral("Kestrova2011"));
    store.beginGroup(QStringLiteral("DBConfig"));
    DbSettings s{settingText(store, QStringLiteral("Svr")),          settingText(store, QStringLiteral("UID")),
                 settingText(store, QStringLiteral("PWD")),          settingText(store, QStringLiteral("DBname")),
                 settingText(store, QStringLiteral("LoginTimeout")), settingText(store, QStringLiteral("QueryTimeout"))};
    s.settingsFile = store.fileName();
    s.settingsFileFound = QFileInfo::exists(s.settingsFile);
    s.notices = settingsNotices(s.settingsFile, s);
    return s;
}

QString missingSettingsFileText(const QString &settingsFile)
{
    return QStringLiteral("没有找到数据库设置文件：\n%1\n\n"
                          "请建立这个文件，写明 SQL Server 的地址、登录名、密码和数据库名，例如：\n\n"
                          "[DBConfig]\n"
                          "Svr=db01\\\\SQLEXPRESS\n"
                          "UID=kestrova\n"
                          "PWD=口令\n"
                          "DBname=CompanyDB\n\n"
                          "（命名实例的反斜杠要写两个；端口写作 Svr=db01,1433。）\n"
                          "想先看看程序，可以运行 kestrova --demo，它使用内置的演示公司数据。")
        .arg(settingsFile);
}

QString sqliteConnectionString(const QString &path)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + quoteOleDbValue(path);
}

namespace {

bool isOdbcForm(const QString &text)
{
    return text.startsWith(QLatin1String("DRIVER="), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive);
}

} // namespace

bool namesEmbeddedDatabase(const QString &connectionString)
{
    const QString text = connectionString.trimmed();
    if (text.isEmpty() || isOdbcForm(text))
        return false;
    try {
        return connectionStringValue(parseOleDbConnectionString(text), {QStringLiteral("Provider")})
                   .compare(QLatin1String("SQLite"), Qt::CaseInsensitive)
            == 0;
    } catch (const DbError &) {
        return false;
    }
}

QString connectionTarget(const QString &connectionString)
{
    const QString text = connectionString.trimmed();
    try {
        const QList<ConnectionStringPart> parts = parseOleDbConnectionString(text);
        const QString server = isOdbcForm(text)
            ? connectionStringValue(parts, {QStringLiteral("SERVER"), QStringLiteral("DSN")})
            : connectionStringValue(parts, {QStringLiteral("Data Source"), QStringLiteral("Server")});
        const QString database = connectionStringValue(
            parts, {QStringLiteral("Initial Catalog"), QStringLiteral("DATABASE")});
        if (server.isEmpty())
            return QString();
        return database.isEmpty() ? server : server + QStringLiteral(" / ") + database;
    } catch (const DbError &) {
        return QString();
    }
}

namespace {

std::unique_ptr<Database> openBackEnd(const QString &connectionString)
{
    const QString text = connectionString.trimmed();
    if (text.isEmpty())
        throw DbError(QStringLiteral("连接字符串为空"));
    if (isOdbcForm(text))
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
        return std::make_unique<OdbcDatabase>(odbcConnectionStringFromOleDb(text, freeTdsDriverSpec()),
                                              timeoutsFromConnectionString(parts));
    throw DbError(QStringLiteral("不支持的数据提供程序“%1”（可用：SQLOLEDB.1、SQLite）").arg(provider));
}

} // namespace

std::unique_ptr<Database> openDatabase(const QString &connectionString)
{
    return withStatementLog(openBackEnd(connectionString), statementLogPathFromEnvironment());
}

Connector::Connector(Messenger &messenger, SettingsReader settings, Opener opener)
    : m_messenger(messenger), m_settings(std::move(settings)), m_opener(std::move(opener))
{
}

// The settings' values are quoted, so that a ";" or a quote in a password (or
// a quote in a name) can neither break the string nor add keywords to it.
// Ordinary values give the usual text, the catalog and the source in single quotes.
// The two optional time-outs follow only when the settings have them.
QString Connector::connectionStringFromSettings(const DbSettings &s)
{
    QString text = QStringLiteral("Provider=SQLOLEDB.1;Password=") + quoteOleDbValue(s.PWD)
        + QStringLiteral(";Persist Security Info=False;User ID=") + quoteOleDbValue(s.UID)
        + QStringLiteral(";Initial Catalog=") + singleQuotedOleDbValue(s.DBname) + QStringLiteral(";Data Source=")
        + singleQuotedOleDbValue(s.Svr);
    if (!s.LoginTimeout.trimmed().isEmpty())
        text += QStringLiteral(";Connect Timeout=") + quoteOleDbValue(s.LoginTimeout.trimmed());
    if (!s.QueryTimeout.trimmed().isEmpty())
        text += QStringLiteral(";Command Timeout=") + quoteOleDbValue(s.QueryTimeout.trimmed());
    return text;
}

bool Connector::ConnectDatabase(const QString &supplied)
{
    m_notices.clear();
    if (supplied.isEmpty()) {
        const DbSettings settings = m_settings();
        if (!settings.settingsFileFound) {
            // A first run: say what to do instead of two bare failures.
            m_connection.reset();
            m_connectionString.clear();
            m_messenger.inform(missingSettingsFileText(settings.settingsFile), QStringLiteral("连接提示"),
                               MessageIcon::Information);
            return false;
        }
        m_notices = settings.notices;
        m_connectionString = connectionStringFromSettings(settings);
    } else {
        m_connectionString = supplied;
    }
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
        m_connection = m_opener(m_connectionString);
        return true;
    } catch (const DbError &e) {
        QString text = QStringLiteral("错误信息：") + e.description();
        for (const QString &notice : std::as_const(m_notices))
            text += QStringLiteral("\n\n") + notice;
        m_messenger.inform(text, QStringLiteral("信息文本"), MessageIcon::Information);
        return false;
    }
}

} // namespace kestrova
