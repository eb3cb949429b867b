#pragma once

// Reads an ODBC connection string back the way FreeTDS's driver does, so that
// a test can see what the driver will take each value to be: "KEY=value;",
// a value in braces running to the first "}" that ends the string or stands
// before a ";" (no doubling of "}").

#include <QList>
#include <QPair>
#include <QString>

namespace odbcreader {

inline QList<QPair<QString, QString>> parse(const QString &text)
{
    QList<QPair<QString, QString>> out;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        while (pos < n && text.at(pos) == QLatin1Char(';'))
            ++pos;
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        if (eq < 0)
            break;
        const QString key = text.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        QString value;
        if (pos < n && text.at(pos) == QLatin1Char('{')) {
            qsizetype close = pos + 1;
            for (;; ++close) {
                close = text.indexOf(QLatin1Char('}'), close);
                if (close < 0 || close + 1 == n || text.at(close + 1) == QLatin1Char(';'))
                    break;
            }
            if (close < 0)
                close = n;
            value = text.mid(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            qsizetype end = text.indexOf(QLatin1Char(';'), pos);
            if (end < 0)
                end = n;
            value = text.mid(pos, end - pos);
            pos = end;
        }
        out.append({key, value});
    }
    return out;
}

inline QString value(const QString &text, const QString &key, bool *found = nullptr)
{
    for (const auto &part : parse(text)) {
        if (part.first.compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return part.second;
        }
    }
    if (found)
        *found = false;
    return {};
}

} // namespace odbcreader
