#pragma once

#include <QString>

namespace kestrova {

// How a report reads its documents.  Both give the same figures.
//  - SetBased: a few statements that read every source once for both amount
//    columns (the normal way);
//  - Literal: the statements as they were first written, one per source and
//    amount column plus the income statements of every account.  Support
//    staff choose it to check a figure against the reference.
enum class StatementPath { SetBased, Literal };

// The choice in the per-user settings of the desktop program: key
// "Statements" of section "Report" (application "Kestrova2011"); the value
// "literal" (any letter case) selects the statements as written, anything
// else or nothing the set-based read.
StatementPath readStatementPathSetting();

// Reads the setting's text: "literal" or anything else.
StatementPath statementPathFromText(const QString &text);

} // namespace kestrova
