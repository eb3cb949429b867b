/*
 * Name-based reading for every Recordset, built on the index-based members each back end supplies.
 * indexOf finds the column, value(name) throws when none matches, and text and number read NULL as
 * "" and 0.
 */
#include "core/database/Database.h"

namespace kestrova {

// A linear search; when two columns share a name, the first wins.
int Recordset::indexOf(const QString &name) const
{
    const int n = fieldCount();
    for (int i = 0; i < n; ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Recordset::value(const QString &name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw DbError(QStringLiteral("在结果中找不到字段“%1”").arg(name));
    return value(i);
}

bool Recordset::isNull(const QString &name) const
{
    return value(name).isNull();
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

double Recordset::number(const QString &name) const
{
    const QVariant v = value(name);
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace kestrova
