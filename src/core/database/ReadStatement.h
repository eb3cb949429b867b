#pragma once

#include <QString>

namespace kestrova {

// Whether `sql` is exactly one statement that only reads: SELECT, or WITH …
// SELECT, with at most a ";" and comments after it; no second statement (SQL
// Server needs no ";" between two, so every word that starts a T-SQL
// statement is refused, and so is a SELECT that opens neither the query, a
// subquery nor a UNION branch), no SELECT … INTO, no NEXT VALUE FOR, no word
// that writes, runs code or reaches outside the database anywhere in it.  The
// check works on tokens (literals, comments and quoted names are never
// mistaken for words) and errs on the side of refusal: a read it cannot
// vouch for is refused.
// Returns "" when the statement is acceptable, else why not, in the words the
// user reads.
QString readStatementProblem(const QString &sql);

} // namespace kestrova
