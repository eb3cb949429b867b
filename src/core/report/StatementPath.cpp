/*
 * Maps the stored settings text to the statement path a report uses.
 */
#include "core/report/StatementPath.h"

#include <QSettings>

namespace kestrova {

StatementPath statementPathFromText(const QString &text)
{
    // Surrounding blanks are ignored, so " Literal " selects Literal; an empty or missing value
    // gives SetBased.
    return text.trimmed().compare(QLatin1String("literal"), Qt::CaseInsensitive) == 0 ? StatementPath::Literal
                                                                                     : StatementPath::SetBased;
}

StatementPath readStatementPathSetting()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrova2011"),
                    QStringLiteral("Kestrova2011"));
    return statementPathFromText(store.value(QStringLiteral("Report/Statements")).toString());
}

} // namespace kestrova
