#pragma once

#include <QString>

namespace kestrova {

class Database;
struct UserContext;

// The statement that looks for the report permission of one department and post.
QString specialAuditSql(const QString &deptCode, const QString &postCode);

// Decides once per run whether the logged-in post may report on every
// department: HasSpecialAudit := a permission row exists for the user's
// department and post.  HasSpecialAudit is False before the query runs, so a
// failing query (DbError, passed on to the caller) never grants anything.
void CheckSpecialAudit(Database &db, UserContext &user);

} // namespace kestrova
