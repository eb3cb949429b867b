#pragma once

#include <QString>

namespace kestrova {

// Whether `sql` is exactly one statement that only reads: SELECT, or WITH …
// SELECT, with at most a ";" and comments after it; no second statement, no
// SELECT … INTO, no word that writes, runs code or reaches outside the
// database anywhere in it.  The check works on tokens (literals, comments and
// quoted names are never mistaken for words) and errs on the side of refusal:
// a read it cannot vouch for is refused.
// Returns "" when the statement is acceptable, else why not, in the words the
// user reads.
QString readStatementProblem(const QString &sql);

} // namespace kestrova
