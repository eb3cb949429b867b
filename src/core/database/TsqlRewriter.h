#pragma once

#include <QString>

namespace kestrova {

// Translates the few T-SQL idioms of the system's statements into SQLite:
//  - N'…' Unicode literals become plain literals;
//  - CONVERT(nvarchar(n) | varchar(n) | char(n) | nchar(n), <date>, 112) becomes the
//    yyyymmdd text of an ISO date text ("yyyy-mm-dd[ hh:mm:ss]"), cut to n characters
//    (NULL stays NULL);
//  - CONVERT(datetime | smalldatetime | date, 'yyyymmdd', 112) becomes the ISO text
//    'yyyy-mm-dd' of that day, the bound of a date range compared with stored dates;
//  - LEN(x) becomes length(rtrim(x)): SQL Server's LEN ignores trailing blanks;
//  - a `+` chain with a string operand (a literal or a CONVERT to text) becomes `||`.
// Everything else, above all the text inside literals, comments and quoted or
// bracketed identifiers, passes through unchanged.  SQL Server itself gets the
// statements untouched; only the embedded database calls this.
// Throws DbError when parentheses nest deeper than maxSqlNesting.
QString rewriteTsqlForSqlite(const QString &tsql);

// The deepest nesting of parentheses the rewriter takes: far beyond any
// statement of the system, and a bound on the stack it needs.
inline constexpr int maxSqlNesting = 256;

} // namespace kestrova
