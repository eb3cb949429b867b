/*
 * Turns the diagnostic records of a failed ODBC call into the text the user reads.
 * odbcFailureNumber picks the number the failure is known by. sentence turns that number, the
 * SQLSTATE prefixes and the two flags into at most one plain line. odbcFailureText sets that line
 * above the records. The checks in sentence run in a fixed order, so a known server number wins
 * over a time-out, and a time-out wins over a lost connection.
 */
#include "core/database/OdbcFailureText.h"

#include <QRegularExpression>
#include <QStringList>

namespace kestrova {

namespace {

// FreeTDS numbers its own errors from 20000 on; these say the connection broke
// (end of stream, a failed read or write).
bool connectionLost(const QList<OdbcDiagnostic> &records)
{
    for (const OdbcDiagnostic &r : records)
        if (r.native == 20017 || r.native == 20004 || r.native == 20006)
            return true;
    return false;
}

// Numbers from 20000 through 20999 count as the driver's own and get no generic sentence: 20009,
// for instance, leaves only the records.
bool isDriverNumber(long number)
{
    return number >= 20000 && number < 21000;
}

// A prefix match, so "HYT" finds "HYT00" and "08" finds "08S01".
bool hasState(const QList<OdbcDiagnostic> &records, QLatin1String prefix)
{
    for (const OdbcDiagnostic &r : records)
        if (r.state.startsWith(prefix))
            return true;
    return false;
}

// Takes the name from the first message that quotes one as database "…"; when none does, the 4060
// sentence shows an empty name.
QString quotedDatabase(const QList<OdbcDiagnostic> &records)
{
    static const QRegularExpression name(QStringLiteral("database \"([^\"]*)\""));
    for (const OdbcDiagnostic &r : records) {
        const QRegularExpressionMatch m = name.match(r.message);
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

QString sentence(const QList<OdbcDiagnostic> &records, long number, bool connecting, bool lost)
{
    switch (number) {
    case 18456:
        return QStringLiteral("登录被服务器拒绝：用户名或密码不对（服务器错误 18456）。请核对设置中的 UID 和 PWD。");
    case 4060:
        return QStringLiteral("服务器上打不开数据库“%1”：它不存在，或这个登录名无权使用它（服务器错误 4060）。请核对设置中的 DBname。")
            .arg(quotedDatabase(records));
    default:
        break;
    }
    if (hasState(records, QLatin1String("HYT")))
        return connecting
            ? QStringLiteral("连接超时：数据库服务器在规定的时间内没有完成登录。服务器可能过忙或没有响应；登录等待时间可以在设置中调整（LoginTimeout）。")
            : QStringLiteral("查询超时：数据库服务器在规定的时间内没有返回结果；每条语句的等待时间可以在设置中调整（QueryTimeout）。");
    if (connecting && hasState(records, QLatin1String("08")))
        return QStringLiteral("无法连接数据库服务器：请核对服务器名和端口（设置中的 Svr），并确认服务器在运行、网络和防火墙允许连接。");
    if (hasState(records, QLatin1String("08")) || connectionLost(records) || (lost && !connecting))
        return QStringLiteral("与数据库服务器的连接中断了，语句没有执行完。");
    if (number != 0 && !isDriverNumber(number))
        return QStringLiteral("数据库服务器报告错误 %1。").arg(number);
    return QString();
}

} // namespace

// A 4060 anywhere beats every other number; otherwise the first non-zero one wins. Records 18456
// then 4060 give 4060; records 0 then 18456 give 18456.
long odbcFailureNumber(const QList<OdbcDiagnostic> &records)
{
    for (const OdbcDiagnostic &r : records)
        if (r.native == 4060)
            return r.native;
    for (const OdbcDiagnostic &r : records)
        if (r.native != 0)
            return r.native;
    return 0;
}

QString odbcFailureText(const QList<OdbcDiagnostic> &records, bool connecting, bool connectionLost)
{
    // With no records there is still a sentence when a statement lost its connection, because the
    // flags alone explain that case.
    if (records.isEmpty() && !(connectionLost && !connecting))
        return QString();
    QStringList lines;
    const QString first = sentence(records, odbcFailureNumber(records), connecting, connectionLost);
    if (!first.isEmpty())
        lines.append(first);
    for (const OdbcDiagnostic &r : records)
        lines.append(QStringLiteral("[%1] %2").arg(r.state, r.message));
    return lines.join(QLatin1Char('\n'));
}

} // namespace kestrova
