/*
 * Looks up whether the user's department and post hold a special-audit permission row of one fixed
 * type, and records the answer in the UserContext.
 */
#include "core/session/SpecialAudit.h"

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/common/UserContext.h"

namespace kestrova {

QString specialAuditSql(const QString &deptCode, const QString &postCode)
{
    return QStringLiteral("SELECT     ID, 类型, 部门代号, 岗位代号 From 专项审核权限表 WHERE     (部门代号 = N'%1') "
                          "AND (岗位代号 = N'%2') AND (类型 = N'Orvanta')")
        .arg(sqlEscape(deptCode), sqlEscape(postCode));
}

void CheckSpecialAudit(Database &db, UserContext &user)
{
    user.HasSpecialAudit = false;
    const auto rows = db.open(specialAuditSql(user.DeptCode, user.PostCode));
    // Any matching row grants the permission; the row's columns are never read.
    user.HasSpecialAudit = !rows->eof();
}

} // namespace kestrova
