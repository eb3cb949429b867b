#include "core/database/DbTimeouts.h"

namespace kestrova {

namespace {

int seconds(const QList<ConnectionStringPart> &parts, const QStringList &keys, int fallback)
{
    bool present = false;
    const QString text = connectionStringValue(parts, keys, &present).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    return present && ok && value >= 0 ? value : fallback;
}

} // namespace

DbTimeouts timeoutsFromConnectionString(const QList<ConnectionStringPart> &parts)
{
    DbTimeouts t;
    t.loginSeconds = seconds(parts, {QStringLiteral("Connect Timeout"), QStringLiteral("Connection Timeout")},
                             DbTimeouts::DefaultLoginSeconds);
    t.querySeconds = seconds(parts, {QStringLiteral("Command Timeout")}, DbTimeouts::DefaultQuerySeconds);
    return t;
}

} // namespace kestrova
