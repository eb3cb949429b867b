/*
 * Lists the budget-detail rows the execution statement fills, keyed by 序, with each row's
 * data-source kind and whether its formula is null. The read for several plans unites one
 * statement per plan and sends each result row back to its plan by the 预读号 it carries.
 */
#include "core/views/PlanRows.h"

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/report/ExecutionAmounts.h"
#include "core/report/PlanReadAhead.h"

namespace kestrova {

QString planRowsSql(const QString &plan)
{
    // The same inner join with the account system as the execution statement,
    // so that exactly the rows it writes are listed.
    return QStringLiteral("SELECT DISTINCT 预算详细.序, 预算详细.数据来源, 预算详细.公式 FROM 预算详细 INNER JOIN (")
        + planAccountsSql(plan) + QStringLiteral(") AS TX ON 预算详细.科目代码 = TX.明细科目代号 Where 预算详细.计划编号 = '")
        + sqlEscape(plan) + QStringLiteral("'");
}

QHash<int, PlanRow> readPlanRows(Database &db, const QString &plan)
{
    QHash<int, PlanRow> rows;
    auto rs = db.open(planRowsSql(plan));
    for (; !rs->eof(); rs->moveNext()) {
        const int seq = int(rs->number(QStringLiteral("序")));
        // insert replaces, so a 序 returned twice keeps the later row; DISTINCT only removes rows
        // that are equal in all three columns.
        rows.insert(seq, PlanRow{rs->text(QStringLiteral("数据来源")), rs->isNull(QStringLiteral("公式"))});
    }
    return rows;
}

QVector<QHash<int, PlanRow>> readPlanRowsTogether(Database &db, const QStringList &plans)
{
    QVector<QHash<int, PlanRow>> rows(plans.size());
    // With no plans, an empty vector is returned and no statement is sent.
    if (plans.isEmpty())
        return rows;
    QStringList statements;
    for (const QString &plan : plans)
        statements << planRowsSql(plan);
    auto rs = db.open(unitedStatementsSql(statements));
    for (; !rs->eof(); rs->moveNext()) {
        const int plan = int(rs->number(QStringLiteral("预读号")));
        // 预读号 is an index into `plans`. A row outside 0..size-1 cannot be given to any plan, so
        // the whole read fails rather than dropping that row.
        if (plan < 0 || plan >= plans.size())
            throw DbError(QStringLiteral("预读的行没有可用的预读号。"));
        const int seq = int(rs->number(QStringLiteral("序")));
        rows[plan].insert(seq, PlanRow{rs->text(QStringLiteral("数据来源")), rs->isNull(QStringLiteral("公式"))});
    }
    return rows;
}

} // namespace kestrova
