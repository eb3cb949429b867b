#pragma once

#include <QString>

namespace kestrova {

// The one quoting helper: every value that goes into SQL text between single
// quotes passes through here, so a quote in a typed value can neither break
// nor alter the statement.
inline QString sqlEscape(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

} // namespace kestrova
