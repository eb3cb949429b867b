/*
 * Reads the two time-outs from connection-string pairs and checks settings text against the same
 * range, so a bad value falls back to a default instead of failing.
 */
#include "core/database/DbTimeouts.h"

namespace kestrova {

namespace {

// A key that is absent, or present with an unusable value, gives the fallback.
int seconds(const QList<ConnectionStringPart> &parts, const QStringList &keys, int fallback)
{
    bool present = false;
    const QString text = connectionStringValue(parts, keys, &present);
    int value = 0;
    return present && usableTimeoutSeconds(text, &value) ? value : fallback;
}

} // namespace

bool usableTimeoutSeconds(const QString &text, int *seconds)
{
    bool ok = false;
    // Parsed as a 64-bit number so that a huge figure is refused by the range check rather than
    // wrapping. "90 " passes, while "90s" and "-1" do not.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < 0 || value > DbTimeouts::MaxSeconds)
        return false;
    if (seconds)
        *seconds = int(value);
    return true;
}

QString unusableTimeoutText(const QString &key, const QString &value, int fallback)
{
    // Empty and usable values give no sentence.
    if (value.trimmed().isEmpty() || usableTimeoutSeconds(value))
        return QString();
    return QStringLiteral("设置中的 %1=%2 不是可用的秒数（要写 0 到 %3 的整数，不带单位；0 表示一直等）：程序改用 %4 秒。")
        .arg(key, value.trimmed())
        .arg(DbTimeouts::MaxSeconds)
        .arg(fallback);
}

DbTimeouts timeoutsFromConnectionString(const QList<ConnectionStringPart> &parts)
{
    DbTimeouts t;
    t.loginSeconds = seconds(parts, {QStringLiteral("Connect Timeout"), QStringLiteral("Connection Timeout")},
                             DbTimeouts::DefaultLoginSeconds);
    t.querySeconds = seconds(parts, {QStringLiteral("Command Timeout")}, DbTimeouts::DefaultQuerySeconds);
    return t;
}

} // namespace kestrova
