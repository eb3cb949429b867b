#pragma once

#include <QString>

namespace kestrova {

// The period line of an export: "统计年月:" + year + month.
inline QString exportPeriodLine(const QString &year, const QString &month)
{
    return QStringLiteral("统计年月:") + year + month;
}

} // namespace kestrova
