/*
 * Converts between the connection-string forms the program accepts and the ODBC text that FreeTDS
 * reads. parseOleDbConnectionString splits OLE DB text into keyword/value pairs, and
 * connectionStringValue looks a value up under any of several synonyms.
 * odbcConnectionStringFromOleDb combines these with parseSqlServerAddress and quoteOdbcValue to
 * build a DSN-less string. The quoting helpers write values back so that the matching parser reads
 * them unchanged. maskedConnectionString hides passwords for display, and freeTdsDriverSpec asks
 * unixODBC once per process which driver name to write.
 */
#include "core/database/ConnectionString.h"

#include "core/database/Database.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

namespace kestrova {

// Scans once from left to right, and each turn of the outer loop reads one pair. Example:
// "Provider=SQLOLEDB.1; Password='a;''b'" gives ("Provider","SQLOLEDB.1") and ("Password","a;'b").
// Empty text, or text of only blanks and semicolons, gives an empty list.
QList<ConnectionStringPart> parseOleDbConnectionString(const QString &text)
{
    QList<ConnectionStringPart> parts;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        // Blanks and empty segments between pairs are skipped, so ";;" and a trailing ";" add no
        // pair.
        while (pos < n && (text.at(pos).isSpace() || text.at(pos) == QLatin1Char(';')))
            ++pos;
        if (pos >= n)
            break;
        // The keyword runs to the "=" ("==" stands for an "=" inside the keyword).
        QString key;
        while (pos < n) {
            if (text.at(pos) == QLatin1Char('=')) {
                // Example: "a==b=1" reads as the keyword "a=b" with the value "1".
                if (pos + 1 < n && text.at(pos + 1) == QLatin1Char('=')) {
                    key += QLatin1Char('=');
                    pos += 2;
                    continue;
                }
                break;
            }
            if (text.at(pos) == QLatin1Char(';'))
                break;
            key += text.at(pos++);
        }
        if (pos >= n || text.at(pos) != QLatin1Char('=')) {
            // A keyword without "=": kept with an empty value so callers can name it.
            parts.append({key.trimmed(), QString()});
            continue;
        }
        ++pos; // "="
        // Only leading blanks are skipped here; a bare value is trimmed at its end below, and a
        // quoted one keeps the blanks inside its quotes.
        while (pos < n && text.at(pos).isSpace() && text.at(pos) != QLatin1Char(';'))
            ++pos;
        QString value;
        // A quote opens a quoted value only as its first character, so x'y stays a bare value with
        // the quote in it.
        if (pos < n && (text.at(pos) == QLatin1Char('\'') || text.at(pos) == QLatin1Char('"'))) {
            const QChar quote = text.at(pos++);
            while (pos < n) {
                if (text.at(pos) == quote) {
                    // A doubled quote inside stands for one quote and a lone one closes the value;
                    // a quote never closed takes the rest of the text.
                    if (pos + 1 < n && text.at(pos + 1) == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text.at(pos++);
            }
            // Whatever stands between the closing quote and the ";" belongs to nobody.
            while (pos < n && text.at(pos) != QLatin1Char(';'))
                ++pos;
        } else {
            // A bare value runs to the next ";" or to the end of the text.
            const qsizetype end = text.indexOf(QLatin1Char(';'), pos);
            value = text.mid(pos, (end < 0 ? n : end) - pos).trimmed();
            pos = end < 0 ? n : end;
        }
        parts.append({key.trimmed(), value});
    }
    return parts;
}

// Pairs are searched in their own order, so the earliest pair matching any of the keys wins, not
// the earliest key in keys. Later duplicates are ignored. With no match the result is a null
// QString. found is written only when it is non-null.
QString connectionStringValue(const QList<ConnectionStringPart> &parts, const QStringList &keys, bool *found)
{
    for (const ConnectionStringPart &part : parts) {
        for (const QString &key : keys) {
            if (part.first.compare(key, Qt::CaseInsensitive) == 0) {
                if (found)
                    *found = true;
                return part.second;
            }
        }
    }
    if (found)
        *found = false;
    return QString();
}

QString quoteOleDbValue(const QString &value)
{
    // An "=" would be read as part of the keyword ("Password==x" is the
    // keyword "Password=x"), braces mean something to ODBC readers of the
    // same text, and blanks at either end are dropped from a bare value.
    static const QString special = QStringLiteral(";'\"={}");
    // A value with blanks at either end is not plain, because the parser would trim them from a
    // bare value.
    bool plain = value == value.trimmed();
    for (QChar c : value)
        plain = plain && !special.contains(c);
    if (plain)
        return value;
    // Double quotes are preferred. Single quotes are used when the value holds a double quote but
    // no single one. With both kinds present, double quotes are used and the double quote is
    // doubled: a"b'c becomes "a""b'c".
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QString doubled = value;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// Example: it's becomes 'it''s', and an empty value becomes ''.
QString singleQuotedOleDbValue(const QString &value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// A value with no blank at either end and none of ;{}= is written bare.
QString quoteOdbcValue(const QString &value)
{
    static const QString special = QStringLiteral(";{}=");
    bool plain = value == value.trimmed();
    for (QChar c : value)
        plain = plain && !special.contains(c);
    if (plain)
        return value;
    // FreeTDS 1.3 takes everything up to the first "};" literally (no doubling of
    // "}"), so the braces are the whole quoting and the value cannot hold "};".
    if (value.contains(QLatin1String("};")))
        throw DbError(QStringLiteral("连接参数中含有字符序列“};”，ODBC 驱动无法传递"));
    // The braces enclose the value as it stands, without doubling "}". The caller appends ";"
    // straight after, and that is where the driver's search for "};" ends the value.
    return QLatin1Char('{') + value + QLatin1Char('}');
}

// Example: "tcp:srv\SQL2008, 1433" gives the host "srv\SQL2008" and the port "1433". "(local)"
// gives the host "localhost" with no port.
SqlServerAddress parseSqlServerAddress(const QString &dataSource)
{
    QString text = dataSource.trimmed();
    // Network-library prefixes of the Windows client; FreeTDS always speaks TCP.
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        text = text.mid(4).trimmed();
    if (text.isEmpty())
        throw DbError(QStringLiteral("连接字符串没有指定数据库服务器（Data Source 为空）"));
    SqlServerAddress address;
    // The port is split off before the instance, so "host\inst,port" keeps both parts. The port
    // text is stored trimmed but otherwise as written, once it checks as 1 to 65535.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        address.port = text.mid(comma + 1).trimmed();
        text = text.left(comma).trimmed();
        bool ok = false;
        const int port = address.port.toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw DbError(QStringLiteral("数据库服务器“%1”的端口“%2”不是有效的端口号").arg(text, address.port));
    }
    // "(local)" and "." name this machine on Windows; FreeTDS needs a host name.
    QString host = text;
    QString instance;
    const qsizetype backslash = text.indexOf(QLatin1Char('\\'));
    if (backslash >= 0) {
        host = text.left(backslash).trimmed();
        instance = text.mid(backslash + 1).trimmed();
    }
    // Only the host part is mapped, so ".\inst" becomes "localhost\inst".
    if (host == QLatin1String(".") || host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");
    if (host.isEmpty())
        throw DbError(QStringLiteral("连接字符串没有指定数据库服务器（Data Source 为“%1”）").arg(dataSource));
    address.host = instance.isEmpty() ? host : host + QLatin1Char('\\') + instance;
    return address;
}

// Group 1 is the start of the text or the ";" before the keyword, and group 2 is the keyword with
// its "=" and blanks. Both are kept and only the value is replaced: "UID=sa;PWD={a;b}" becomes
// "UID=sa;PWD=********". A keyword such as NewPassword does not match, because the keyword must
// follow the start or a ";" plus blanks.
QString maskedConnectionString(const QString &connectionString)
{
    // A value runs to the next ";" unless it is quoted ('…', "…", doubled
    // quotes inside) or braced ({…}, "}}" inside).
    static const QRegularExpression password(
        QStringLiteral(R"((^|;)(\s*(?:password|pwd)\s*=\s*)('(?:[^']|'')*'|"(?:[^"]|"")*"|\{(?:[^}]|\}\})*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectionString;
    out.replace(password, QStringLiteral("\\1\\2********"));
    return out;
}

// Walks unixODBC's driver list with SQLDriversA, first with SQL_FETCH_FIRST and then with
// SQL_FETCH_NEXT, comparing each description case-insensitively. It stops at a match or at the end
// of the list. A failure to allocate the environment reads as not registered.
bool odbcDriverRegistered(const QString &name)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    // The ODBC version is set before the environment is used for anything else.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR description[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0, attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (!found
           && SQL_SUCCEEDED(SQLDriversA(env, direction, description, sizeof description, &descriptionLength,
                                        attributes, sizeof attributes, &attributesLength))) {
        found = QString::fromUtf8(reinterpret_cast<const char *>(description)).compare(name, Qt::CaseInsensitive)
            == 0;
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

QString freeTdsDriverSpec()
{
    // The lambda runs once per process, and later calls return the same text even if drivers are
    // installed in the meantime.
    static const QString spec = [] {
        if (odbcDriverRegistered(QStringLiteral("FreeTDS")))
            return QStringLiteral("{FreeTDS}");
        // Without a registered driver, the first of these library paths that exists is used,
        // braced as a driver path.
        for (const char *path : {"/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so",
                                 "/usr/lib/aarch64-linux-gnu/odbc/libtdsodbc.so", "/usr/lib/odbc/libtdsodbc.so"}) {
            if (QFileInfo::exists(QString::fromLatin1(path)))
                return QLatin1Char('{') + QString::fromLatin1(path) + QLatin1Char('}');
        }
        return QStringLiteral("{FreeTDS}"); // the driver manager will say what is missing
    }();
    return spec;
}

SqlServerAddress sqlServerAddressOfOleDb(const QList<ConnectionStringPart> &parts)
{
    return parseSqlServerAddress(connectionStringValue(
        parts,
        {QStringLiteral("Data Source"), QStringLiteral("Server"), QStringLiteral("Address"),
         QStringLiteral("Addr"), QStringLiteral("Network Address")}));
}

// Example: "Provider=SQLOLEDB.1;User ID=sa;Password=p;Initial Catalog=Co;Data Source=srv,1433"
// with {FreeTDS} gives
// "DRIVER={FreeTDS};SERVER=srv;Port=1433;DATABASE=Co;UID=sa;PWD=p;TDS_Version=7.4;ClientCharset=UTF-8;".
QString odbcConnectionStringFromOleDb(const QString &oleDb, const QString &driverSpec, const QString &instancePort)
{
    const QList<ConnectionStringPart> parts = parseOleDbConnectionString(oleDb);
    const QString provider = connectionStringValue(parts, {QStringLiteral("Provider")});
    // The provider test is a prefix test, so SQLOLEDB.1 passes; a missing Provider reads as empty
    // and is refused.
    if (!provider.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive))
        throw DbError(QStringLiteral("不支持的数据提供程序“%1”").arg(provider));

    SqlServerAddress address = sqlServerAddressOfOleDb(parts);
    // A port found elsewhere for the instance is used only when the string gave no port of its
    // own; the host then drops its "\INSTANCE" part.
    if (!instancePort.isEmpty() && address.port.isEmpty()) {
        address.host = address.host.section(QLatin1Char('\\'), 0, 0);
        address.port = instancePort;
    }
    const QString catalog = connectionStringValue(parts, {QStringLiteral("Initial Catalog"), QStringLiteral("Database")});
    const QString user = connectionStringValue(parts, {QStringLiteral("User ID"), QStringLiteral("UID"), QStringLiteral("User")});
    const QString password = connectionStringValue(parts, {QStringLiteral("Password"), QStringLiteral("PWD")});

    // Every value ends with ";", a braced one included (see quoteOdbcValue).
    QString odbc = QStringLiteral("DRIVER=") + driverSpec + QStringLiteral(";SERVER=") + quoteOdbcValue(address.host)
        + QLatin1Char(';');
    if (!address.port.isEmpty())
        odbc += QStringLiteral("Port=") + address.port + QLatin1Char(';');
    if (!catalog.isEmpty())
        odbc += QStringLiteral("DATABASE=") + quoteOdbcValue(catalog) + QLatin1Char(';');
    // UID and PWD are always written, empty when absent, while Port and DATABASE are written only
    // when they have a value.
    odbc += QStringLiteral("UID=") + quoteOdbcValue(user) + QStringLiteral(";PWD=") + quoteOdbcValue(password)
        + QLatin1Char(';');
    // Without a UTF-8 client character set FreeTDS turns Chinese into "?".
    odbc += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
    return odbc;
}

} // namespace kestrova
