#include "core/database/Connection.h"

#include "core/database/ConnectionString.h"
#include "core/database/DbTimeouts.h"
#include "core/common/Messenger.h"
#include "core/database/OdbcDatabase.h"
#include "core/database/ServerProbe.h"
#include "core/database/SqliteDatabase.h"
#include "core/database/StatementLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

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

QByteArray settingsFileBytes(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    return in.readAll();
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The value of `key` in section [DBConfig] exactly as written in the file.
QString rawSettingText(const QString &file, const QString &key)
{
    bool inSection = false;
    for (const QString &raw : QString::fromUtf8(settingsFileBytes(file)).split(QLatin1Char('\n'))) {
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
    for (const QString &timeout : {unusableTimeoutText(QStringLiteral("LoginTimeout"), s.LoginTimeout,
                                                       DbTimeouts::DefaultLoginSeconds),
                                   unusableTimeoutText(QStringLiteral("QueryTimeout"), s.QueryTimeout,
                                                       DbTimeouts::DefaultQuerySeconds)}) {
        if (!timeout.isEmpty())
            notices << timeout;
    }
    if (s.DBname.trimmed().isEmpty() && s.unusable.isEmpty())
        notices << QStringLiteral("设置中的 DBname 是空的：程序不知道该用服务器上的哪个数据库，只能用这个登录名的默认数据库。"
                                  "请写明公司管理数据库的名字，例如 DBname=CompanyDB。");
    return notices;
}

// A file saved in GBK (Notepad's "ANSI" on a Chinese Windows) reads as
// garbage, and a login with garbled values fails as a wrong password would.
QString encodingProblem(const QString &file, const QByteArray &bytes)
{
    if (isUtf8(bytes))
        return QString();
    return QStringLiteral("设置文件 %1 不是 UTF-8 编码（多半是按 GBK/ANSI 保存的），其中的中文读出来是乱码，"
                          "用户名、密码或数据库名就都不对了：请用文本编辑器把它另存为 UTF-8 编码"
                          "（save the file as UTF-8），再试一次。")
        .arg(file);
}

// The section is read by its exact name; [DbConfig] or [dbconfig] leaves
// every value empty.
QString sectionCaseProblem(const QString &file, const QByteArray &bytes)
{
    QString other;
    for (const QString &raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
            continue;
        const QString name = line.mid(1, line.size() - 2).trimmed();
        if (name == QLatin1String("DBConfig"))
            return QString();
        if (name.compare(QLatin1String("DBConfig"), Qt::CaseInsensitive) == 0 && other.isEmpty())
            other = name;
    }
    if (other.isEmpty())
        return QString();
    return QStringLiteral("设置文件 %1 中的小节写作 [%2]，程序读的是 [DBConfig]，大小写必须一致："
                          "请把这一行改成 [DBConfig]。")
        .arg(file, other);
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
    if (s.settingsFileFound) {
        const QByteArray bytes = settingsFileBytes(s.settingsFile);
        s.unusable = encodingProblem(s.settingsFile, bytes);
        if (s.unusable.isEmpty())
            s.unusable = sectionCaseProblem(s.settingsFile, bytes);
    }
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

// How long the program's own questions to the server may take when the
// login time-out is 0 (wait for ever): as long as FreeTDS would ask.
constexpr int UnboundedProbeMs = 16000;

std::unique_ptr<Database> openSqlServer(const QString &oleDb, const QList<ConnectionStringPart> &parts)
{
    const DbTimeouts timeouts = timeoutsFromConnectionString(parts);
    const int probeMs = timeouts.loginSeconds > 0 ? timeouts.loginSeconds * 1000 : UnboundedProbeMs;
    const SqlServerAddress address = sqlServerAddressOfOleDb(parts);
    const QString host = address.host.section(QLatin1Char('\\'), 0, 0);
    const QString instance = address.host.section(QLatin1Char('\\'), 1);
    QString port = address.port;
    // A named instance without a port: its port is asked of SQL Server
    // Browser here, within the login time-out.
    if (!instance.isEmpty() && port.isEmpty()) {
        const BrowserAnswer browser = askSqlBrowser(host, instance, probeMs);
        if (browser.tcpPort.isEmpty())
            throw DbError(browser.problem);
        port = browser.tcpPort;
    }
    QElapsedTimer connecting;
    connecting.start();
    try {
        return std::make_unique<OdbcDatabase>(odbcConnectionStringFromOleDb(oleDb, freeTdsDriverSpec(), port),
                                              timeouts);
    } catch (const DbError &e) {
        // FreeTDS says no more than "Unable to connect" when the server
        // demands an encryption the connection could not set up; the
        // server's own PRELOGIN answer tells.
        const bool serverSpoke = e.number() != 0 && (e.number() < 20000 || e.number() >= 21000);
        if (serverSpoke || !e.description().contains(QLatin1String("[08001]"))
            || e.description().contains(QLatin1String("[HYT")))
            throw;
        // Asked within what is left of the login time-out: a server that
        // answers PRELOGIN at all answers it at once.
        const int leftMs = int(qBound(qint64(500), qint64(probeMs) - connecting.elapsed(), qint64(5000)));
        if (!serverDemandsEncryption(host, port.isEmpty() ? 1433 : port.toInt(), leftMs))
            throw;
        throw DbError(QStringLiteral("服务器要求加密连接（TLS/encryption），而加密连接没有建立起来。"
                                     "请确认服务器的证书和 TLS 版本能被 FreeTDS 接受，"
                                     "或请数据库管理员在服务器上取消“强制加密”（Force Encryption）。")
                          + QLatin1Char('\n') + e.description().section(QLatin1Char('\n'), 1),
                      e.number());
    }
}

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
        return openSqlServer(text, parts);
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
        if (!settings.unusable.isEmpty()) {
            m_connection.reset();
            m_connectionString.clear();
            m_messenger.inform(QStringLiteral("错误信息：") + settings.unusable, QStringLiteral("信息文本"),
                               MessageIcon::Information);
            m_messenger.inform(QStringLiteral("数据库连接失败!"), QStringLiteral("连接提示"), MessageIcon::Information);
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
