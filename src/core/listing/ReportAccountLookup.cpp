/*
 * Finds an account as its report row would show it, giving up with the report's own outcome and
 * message whenever the report would stop first. The department, then the year's plan, are looked
 * up; only an approved plan lets the single statement from reportAccountSql run. Its rows are
 * scanned for the first place holding exactly the requested code. Each row at that place is
 * checked against the budget details before the account's kind is taken from it.
 */
#include "core/listing/ReportAccountLookup.h"

#include "core/common/Messenger.h"
#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/report/ExecutionAmounts.h"
#include "core/report/StoredData.h"

namespace kestrova {

QString reportAccountSql(const QString &systemId, const QString &plan, const QString &accountCode)
{
    // The plan is escaped once and used in three places; the budget details are joined twice, once
    // by place in 序 order (位) and once by 序 itself.
    const QString p = sqlEscape(plan);
    return QStringLiteral("SELECT 账目.行, 账目.明细科目代号, 账目.科目名称, 账目.公式, 预算详细.数据来源, 预算详细.科目代码, "
                          "顺序.位, 顺序.位序, 顺序.位科目代码 FROM (SELECT ROW_NUMBER() "
                          "OVER (ORDER BY 序) AS 行, 明细科目代号, 科目名称, 公式 FROM 预算体系明细表 WHERE 体系id = '")
        + sqlEscape(systemId)
        + QStringLiteral("') 账目 LEFT JOIN (SELECT ROW_NUMBER() OVER (ORDER BY 序) AS 位, 序 AS 位序, 科目代码 AS 位科目代码 "
                         "FROM 预算详细 WHERE 计划编号 = '")
        + p + QStringLiteral("') 顺序 ON 顺序.位 = 账目.行 LEFT JOIN 预算详细 ON 预算详细.计划编号 = '") + p
        + QStringLiteral("' AND 预算详细.序 = 账目.行 AND EXISTS (SELECT 1 FROM 预算体系索引 INNER JOIN 预算体系明细表 ON "
                         "预算体系索引.ID = 预算体系明细表.体系ID INNER JOIN 预算计划 ON 预算体系索引.体系编号 = 预算计划.预算体系编号 "
                         "WHERE 预算计划.计划编号 = '")
        + p + QStringLiteral("' AND 预算体系明细表.明细科目代号 = 预算详细.科目代码) WHERE 账目.明细科目代号 = '")
        + sqlEscape(accountCode) + QStringLiteral("' ORDER BY 账目.行");
}

ReportAccountLookup lookUpReportAccount(Database &db, const QString &deptCode, const ReportPeriod &period,
                                        const QString &accountCode, Messenger &messenger)
{
    ReportAccountLookup out;
    // A missing department ends here with no account, and with whatever findReportDepartment put
    // into out.run.
    const std::optional<DeptNode> node = findReportDepartment(db, deptCode, messenger, out.run);
    if (!node)
        return out;
    PlanLookup plan;
    try {
        // Unreadable plan data becomes a failed run rather than an exception; only BadStoredData
        // is caught here.
        plan = lookUpPlan(db, node->code, period.year);
    } catch (const BadStoredData &e) {
        out.run.outcome = RunOutcome::Failed;
        out.run.message = statisticsFailureMessage(QStringLiteral("读取预算计划"), e.description);
        messenger.inform(out.run.message, QString(), MessageIcon::Information);
        return out;
    }
    // A plan that is not found gives NoPlan, and one that is found but unapproved gives
    // PlanUnderReview, both shown without an icon.
    if (!plan.found || !plan.approved) {
        out.run.outcome = plan.found ? RunOutcome::PlanUnderReview : RunOutcome::NoPlan;
        out.run.message = plan.found ? planUnderReviewMessage(node->name, period.year)
                                     : noPlanMessage(node->name, period.year);
        messenger.inform(out.run.message, QString(), MessageIcon::None);
        return out;
    }
    // Set before the scan, so a code with no exact match leaves a completed run with no account.
    out.run.outcome = RunOutcome::Completed;
    out.run.planNumber = plan.plan;

    // The first row of exactly this code; its kind is what the report writes
    // last into that row: the formula remark, or the kind of its budget detail.
    int row = -1;
    for (auto rs = db.open(reportAccountSql(plan.systemId, plan.plan, accountCode)); !rs->eof(); rs->moveNext()) {
        const int place = int(rs->number(QStringLiteral("行")));
        // The statement matches codes as the database compares them, so rows of a code that
        // differs only in the way that comparison ignores can come back; only an exact match fixes
        // the row.
        if (row < 0 && rs->text(QStringLiteral("明细科目代号")) == accountCode) {
            row = place;
            out.account = DetailAccount{accountCode,
                                        indentedAccountName(accountCode, rs->text(QStringLiteral("科目名称"))),
                                        node->code, QString()};
        }
        // Later rows at the same place are checked too, and the last one's kind is kept.
        if (row < 0 || place != row)
            continue;
        // The report puts the row's budget from the detail at the same place
        // in 序 order and its figures from the detail of that 序, and refuses
        // either when it is another account's; so does the listing.
        const QString placedCode = rs->text(QStringLiteral("位科目代码"));
        // A null 位 means the plan has fewer details than the row's place, so there is nothing to
        // compare against.
        if (!rs->isNull(QStringLiteral("位")) && !sameAccountCode(placedCode, accountCode)) {
            // A failed run never carries an account.
            out.account.reset();
            out.run.outcome = RunOutcome::Failed;
            out.run.message = statisticsFailureMessage(
                QStringLiteral("读取年度预算"),
                budgetRowMismatchText(plan.plan,
                                      rs->isNull(QStringLiteral("位序")) ? QStringLiteral("（空）")
                                                                        : rs->text(QStringLiteral("位序")),
                                      placedCode, row, accountCode,
                                      rs->text(QStringLiteral("科目名称"))));
            messenger.inform(out.run.message, QString(), MessageIcon::Information);
            return out;
        }
        const QString detailCode = rs->text(QStringLiteral("科目代码"));
        if (!rs->isNull(QStringLiteral("科目代码")) && !sameAccountCode(detailCode, accountCode)) {
            out.account.reset();
            out.run.outcome = RunOutcome::Failed;
            out.run.message = statisticsFailureMessage(
                QStringLiteral("计算月度执行数"),
                amountRowMismatchText(plan.plan, row, detailCode, accountCode, rs->text(QStringLiteral("科目名称"))));
            messenger.inform(out.run.message, QString(), MessageIcon::Information);
            return out;
        }
        const QString formula = rs->text(QStringLiteral("公式"));
        // A formula row's kind reads "公式=" and then the formula; otherwise it is the detail's
        // 数据来源.
        out.account->kind = formula.isEmpty() ? rs->text(QStringLiteral("数据来源")) : QStringLiteral("公式=") + formula;
    }
    return out;
}

} // namespace kestrova
