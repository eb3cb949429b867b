/*
 * Checks worksheet names against the spreadsheet's rules and derives acceptable, unique ones.
 * Checking and deriving share the same forbidden characters, 31-character limit and reserved-name
 * test.
 */
#include "core/workbook/SheetName.h"

namespace kestrova {

namespace {

constexpr int MaxSheetNameLength = 31;

bool isForbidden(QChar ch)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    // Control characters below 0x20 are refused as well as the seven listed.
    return forbidden.contains(ch) || ch.unicode() < 0x20;
}

// Alternates trimming whitespace and stripping one apostrophe from either end until neither is
// left, e.g. " 'a' " becomes "a".
QString trimmedOfApostrophes(QString text)
{
    for (;;) {
        text = text.trimmed();
        if (text.startsWith(QLatin1Char('\'')))
            text.remove(0, 1);
        else if (text.endsWith(QLatin1Char('\'')))
            text.chop(1);
        else
            return text;
    }
}

} // namespace

QString sheetNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (name.size() > MaxSheetNameLength)
        return QStringLiteral("工作表名称“%1”超过31个字符").arg(name);
    for (const QChar ch : name) {
        if (isForbidden(ch))
            return QStringLiteral("工作表名称“%1”不能包含下列字符: [ ] : * ? / \\").arg(name);
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("工作表名称“%1”不能以单引号开头或结尾").arg(name);
    if (sameSheetName(name, QStringLiteral("History")))
        return QStringLiteral("工作表名称“History”是保留名称");
    return {};
}

bool sameSheetName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString makeSheetName(const QString &wanted, const QStringList &taken)
{
    QString base;
    for (const QChar ch : wanted)
        base.append(isForbidden(ch) ? QLatin1Char('_') : ch);
    // The name is cut before trimming, so apostrophes or spaces exposed at the cut end are removed
    // too.
    base.truncate(MaxSheetNameLength);
    base = trimmedOfApostrophes(base);
    if (base.isEmpty() || sameSheetName(base, QStringLiteral("History")))
        base = QStringLiteral("Sheet");

    auto isTaken = [&taken](const QString &name) {
        for (const QString &t : taken)
            if (sameSheetName(t, name))
                return true;
        return false;
    };
    QString name = base;
    // Tries " (2)", " (3)", ... until free, shortening the base so base plus suffix fits in 31.
    // For example, a 31-character base with " (2)" keeps at most 27 characters.
    for (int n = 2; isTaken(name); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = trimmedOfApostrophes(base.left(MaxSheetNameLength - suffix.size())) + suffix;
    }
    return name;
}

} // namespace kestrova
