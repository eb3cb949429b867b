#pragma once

#include <QString>
#include <QStringList>

namespace kestrova {

// Why the spreadsheet would refuse `name` as a worksheet name, or an empty
// text when it is acceptable: empty, longer than 31 characters, one of
// [ ] : * ? / \ or a control character, an apostrophe at either end, or the
// reserved name "History".
QString sheetNameProblem(const QString &name);

// Worksheet names are compared as the spreadsheet compares them: without
// regard to case.
bool sameSheetName(const QString &a, const QString &b);

// Turns `wanted` into an acceptable name that differs from every name in
// `taken`: forbidden characters become "_", the text is cut to 31 characters
// and a " (2)", " (3)", ... suffix makes it unique.
QString makeSheetName(const QString &wanted, const QStringList &taken);

} // namespace kestrova
