/*
 * Fills one amount column of a budget report grid from the database, with one statement per plan,
 * department and variant. executionAmountsSql joins the plan's budget details to its account
 * system, to the approved adjustments and to four per-department document sums built by the
 * functions above it. executionAmounts runs that statement and checks each detail's 序 against its
 * grid row through checkAmountRow. It then asks invoiceIncome for the detail's income and passes
 * everything to writeExecutedAmount, which computes the amount for the kind through executedAmount
 * and writes it together with the kind.
 */
#include "core/report/ExecutionAmounts.h"

#include "core/database/Collation.h"
#include "core/report/StoredData.h"

#include "core/report/AccountKind.h"
#include "core/report/InvoiceIncome.h"
#include "core/formula/NumberFormat.h"
#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportColumns.h"

#include <cmath>
#include <optional>

namespace kestrova {

namespace {

// The executed amount of a kind from its terms, nullopt for a kind without
// amounts.  Added as the database adds decimal(18,4): exactly, to the
// ten-thousandth, whatever the order of the terms, so that a sum of cents
// never ends a hair below the half cent it rounds at.  A term that cannot be
// held to the cent keeps the doubles, for the caller's check to name.
std::optional<double> executedAmount(const QString &kind, double income, double e, double f, double p, double w)
{
    // The exact path is taken only when all five terms pass amountKeepsCents; if any one fails,
    // every term uses double arithmetic. For example, income 100.00, e 30.10, f 0, p 20.00 and w
    // 0.05 give 49.85 for the income kind and -49.85 for the expense kind.
    const bool exact = amountKeepsCents(income) && amountKeepsCents(e) && amountKeepsCents(f) && amountKeepsCents(p)
        && amountKeepsCents(w);
    const Money i = exact ? Money::fromDouble(income) : Money();
    const Money E = exact ? Money::fromDouble(e) : Money();
    const Money F = exact ? Money::fromDouble(f) : Money();
    const Money P = exact ? Money::fromDouble(p) : Money();
    const Money W = exact ? Money::fromDouble(w) : Money();
    // The on-behalf kind and the income kind give the same value, income less all four costs; only
    // the grouping in the double fallback differs. Any other kind, including an empty one, has no
    // amount.
    if (sameCode(kind, kOnBehalfKind))
        return exact ? (i - (E + P + F + W)).toDouble() : income - (e + p + f + w);
    if (sameCode(kind, kIncomeKind))
        return exact ? (i - E - F - P - W).toDouble() : income - e - f - p - w;
    if (sameCode(kind, kExpenseKind))
        return exact ? (E + F + P - i + W).toDouble() : e + f + p - income + w;
    return std::nullopt;
}

// The period test of the document sums: the report month, or January to it.
QString monthOrRange(const ReportPeriod &p, AmountVariant variant)
{
    // Year and month are joined as yyyymm text, so month "03" gives = 'yyyy03' for the month and
    // Between 'yyyy01' And 'yyyy03' for the year to date. This is a range only because the column
    // compared is six-character yyyymm text.
    const QString y = sqlEscape(p.year);
    const QString m = sqlEscape(p.month);
    if (variant == AmountVariant::Monthly)
        return QStringLiteral(" = '") + y + m + QStringLiteral("'");
    return QStringLiteral(" Between '") + y + QStringLiteral("01' And '") + y + m + QStringLiteral("'");
}

} // namespace

QString planAccountsSql(const QString &plan)
{
    // executionAmountsSql joins this list as TX, so a budget detail whose code is not in the
    // plan's account system gets no row at all.
    return QStringLiteral("SELECT 预算体系明细表.明细科目代号, 预算体系明细表.科目名称 FROM 预算体系索引 INNER JOIN 预算体系明细表 "
                          "ON 预算体系索引.ID = 预算体系明细表.体系ID INNER JOIN 预算计划 ON 预算体系索引.体系编号 = "
                          "预算计划.预算体系编号 WHERE (预算计划.计划编号 = '")
        + sqlEscape(plan) + QStringLiteral("')");
}

QString approvedAdjustmentsSql(const ReportPeriod &period, const QString &plan)
{
    // Sums the approved changes (new amount less original amount) per month word, plan and account
    // code. The HAVING keeps only the report month's word and this plan, so each code gets at most
    // one row.
    return QStringLiteral("SELECT 预算调整审批单.预算计划编号 AS 计划编号,  SUM(预算调整详细.拟调整预算额 - 预算调整详细.原预算金额) As "
                          "调整数1, 预算调整详细.科目代码 FROM 预算调整审批单 INNER JOIN 预算调整详细 ON 预算调整审批单.ID = "
                          "预算调整详细.预算调整ID WHERE 预算调整审批单.是否通过 = 1 GROUP BY 预算调整详细.月份, "
                          "预算调整审批单.预算计划编号,预算调整详细.科目代码 HAVING 预算调整详细.月份 = '")
        + sqlEscape(period.monthWord()) + QStringLiteral("' AND 预算计划编号='") + sqlEscape(plan)
        + QStringLiteral("'");
}

QString reimbursementsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant)
{
    const QString head = QStringLiteral(
        "SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 支出额1, 报销单表.部门代号 FROM 报销单明细  INNER JOIN "
        "报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE ");
    const QString approval = QStringLiteral(
        " AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND 报销单表.审批日期 IS NULL)) "
        " AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND 报销类型<>'非预算'");
    const QString tail = QStringLiteral(
        " AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING "
        "部门代号='")
        + sqlEscape(dept) + QStringLiteral("'");
    const QString y = sqlEscape(period.year);
    const QString m = sqlEscape(period.month);
    // The monthly variant also leaves out claims of type 分摊, which the year to date keeps. Both
    // variants need a payment confirmation date.
    if (variant == AmountVariant::Monthly)
        return head + QStringLiteral("(CONVERT(nvarchar(6),报销单表.财务支付确认日期,112) = '") + y + m
            + QStringLiteral("') ") + approval + QStringLiteral(" AND 报销单类型<>'分摊'") + tail;
    return head + QStringLiteral("CONVERT(nvarchar(6),报销单表.财务支付确认日期,112)  Between '") + y
        + QStringLiteral("01' And '") + y + m + QStringLiteral("'") + approval + tail;
}

QString allocationsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant)
{
    const QString y = sqlEscape(period.year);
    const QString m = sqlEscape(period.month);
    const QString periodTest = variant == AmountVariant::Monthly
        ? QStringLiteral("(CONVERT(nvarchar(6),A.财务支付确认日期,112) = '") + y + m + QStringLiteral("')")
        : QStringLiteral("(CONVERT(nvarchar(6),A.财务支付确认日期,112) Between '") + y + QStringLiteral("01' And '") + y
            + m + QStringLiteral("' )");
    return QStringLiteral(" SELECT 报销单明细.科目代号 AS 科目代码, SUM(报销单明细.金额) AS 分摊额1, 报销单表.部门代号 From 报销单明细 "
                          "INNER JOIN 报销单表 ON 报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON "
                          "报销单表.报销单编号=分摊单明细表.报销单编号 INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 "
                          "INNER JOIN 报销单表 A ON 分摊单表.报销单id=A.报销单ID WHERE ")
        + periodTest
        + QStringLiteral("   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or (A.审批通过 = 0 "
                         "AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND "
                         "报销单表.出纳退回=0 GROUP BY 报销单明细.科目代号, 报销单表.部门代号 HAVING 报销单表.部门代号='")
        + sqlEscape(dept) + QStringLiteral("'");
}

QString personnelCostSql(const ReportPeriod &period, const QString &dept, AmountVariant variant)
{
    return QStringLiteral("SELECT 预算科目, Sum(金额) AS 人事1 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '") + sqlEscape(dept)
        + QStringLiteral("'  AND CONVERT(Char(6), 日期, 112)") + monthOrRange(period, variant)
        + QStringLiteral(" GROUP BY 预算科目");
}

QString materialRequisitionsSql(const ReportPeriod &period, const QString &dept, AmountVariant variant)
{
    const QString y = sqlEscape(period.year);
    const QString m = sqlEscape(period.month);
    const QString periodTest = variant == AmountVariant::Monthly
        ? QStringLiteral("= '") + y + m + QStringLiteral("'")
        : QStringLiteral(" Between '") + y + QStringLiteral("01' And '") + y + m + QStringLiteral("'");
    // Here the department is compared as an N (Unicode) literal, unlike the other sources, and the
    // period test has the same two forms as monthOrRange.
    return QStringLiteral("SELECT 科目代号, SUM(金额) AS 物资1 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'") + sqlEscape(dept)
        + QStringLiteral("'  AND Convert(Char(6),提交日期 ,112)") + periodTest + QStringLiteral(" GROUP BY 科目代号");
}

QString executionAmountsSql(const ReportPeriod &period, const QString &plan, const QString &dept,
                            AmountVariant variant)
{
    // A left-joined sum is NULL for an account without documents and becomes 0. DISTINCT only
    // folds rows the joins repeat identically, such as a code listed twice in the account system
    // under the same name. Rows come in 序 order, the order in which the grid rows are written.
    return QStringLiteral("SELECT DISTINCT 预算详细.*, TX.科目名称, (case  when 调整数1 is null then 0 else 调整数1 end) as "
                          "调整数1,(case When 支出额1 Is Null then 0 else 支出额1 end)  as 执行1,(case When 分摊额1 Is Null then 0 "
                          "else 分摊额1 end)  as 分摊1, (case  when 人事1 is null then 0 else 人事1 end) as 人事1, (case  when 物资1 is "
                          "null then 0 else 物资1 end) as 物资1  FROM 预算详细 INNER JOIN (")
        + planAccountsSql(plan) + QStringLiteral(") AS TX ON 预算详细.科目代码 = TX.明细科目代号 Left Join (")
        + approvedAdjustmentsSql(period, plan) + QStringLiteral(") TZ1 On 预算详细.科目代码=TZ1.科目代码 Left Join (")
        + reimbursementsSql(period, dept, variant) + QStringLiteral(") BX1 On 预算详细.科目代码=BX1.科目代码 Left Join (")
        + allocationsSql(period, dept, variant) + QStringLiteral(") FT1 On 预算详细.科目代码=FT1.科目代码 Left Join (")
        + personnelCostSql(period, dept, variant) + QStringLiteral(") H1 On 预算详细.科目代码=H1.预算科目 Left Join (")
        + materialRequisitionsSql(period, dept, variant)
        + QStringLiteral(") WZ1 On 预算详细.科目代码=WZ1.科目代号 Where 预算详细.计划编号 = '") + sqlEscape(plan)
        + QStringLiteral("' ORDER BY 预算详细.序");
}

QString executedAmountText(const QString &kind, double income, const ExpenseSums &s)
{
    // Gives empty text for a kind without amounts, otherwise the amount in the Hash0Dot00 pattern.
    const std::optional<double> amount = executedAmount(kind, income, s.claims, s.allocations, s.personnel, s.material);
    return amount ? formatNumber(*amount, NumberPattern::Hash0Dot00) : QString();
}

void checkAmountRow(const GridModel &grid, const QString &plan, int row, const QString &code)
{
    // Row 0 is the header and Rows() is one past the last row, so a grid of 10 rows accepts 序 1 to
    // 9.
    if (row < 1 || row >= grid.Rows())
        throw GridRowOutOfRange{code, row, grid.Rows()};
    const QString rowCode = grid.TextMatrix(row, ReportColumn::AccountCode);
    // The detail's code must match the code already in that grid row. A 序 that points at another
    // account's row therefore stops the report instead of writing there.
    if (!sameAccountCode(code, rowCode))
        throw BadStoredData{amountRowMismatchText(plan, row, code, rowCode,
                                                  grid.TextMatrix(row, ReportColumn::AccountName).trimmed())};
}

QString amountRowMismatchText(const QString &plan, int row, const QString &detailCode, const QString &rowCode,
                              const QString &rowName)
{
    // The row number fills every %2 of the text.
    return QStringLiteral("预算详细（计划编号 %1）中序 %2 的科目代码是【%3】，它的执行数按序写在报表第%2行，"
                          "而第%2行的科目是【%4 %5】。预算详细与预算体系明细表的序没有对应，请在预算管理系统中检查。")
        .arg(plan)
        .arg(row)
        .arg(detailCode, rowCode, rowName.trimmed());
}

void writeExecutedAmount(GridModel &grid, int row, const QString &code, int amountColumn, const QString &kind,
                         double income, double e, double f, double p, double w)
{
    // Row 0 is the header; a NULL or stray 序 must not overwrite it or
    // another account's figures.
    if (row < 1 || row >= grid.Rows())
        throw GridRowOutOfRange{code, row, grid.Rows()};
    const std::optional<double> amount = executedAmount(kind, income, e, f, p, w);
    // A sum past the number range would print as "inf" and read as 0 in
    // every formula total above it.
    const QString column = amountColumn == ReportColumn::Monthly ? QStringLiteral("月度执行数") : QStringLiteral("本年累计执行数");
    if (amount && !std::isfinite(*amount))
        throw BadStoredData{
            QStringLiteral("科目【%1】的%2超出数值范围（收入 %3，报销 %4，分摊 %5，人事 %6，物资 %7），请检查它的单据金额。")
                .arg(code, column)
                .arg(income)
                .arg(e)
                .arg(f)
                .arg(p)
                .arg(w)};
    // A finite sum can still be wrong: beyond kLargestAmount the cents of
    // the smaller terms are gone, and a +huge and a -huge line cancel into a
    // plausible figure.
    if (amount
        && !(amountKeepsCents(*amount) && amountKeepsCents(income) && amountKeepsCents(e) && amountKeepsCents(f)
             && amountKeepsCents(p) && amountKeepsCents(w)))
        throw BadStoredData{QStringLiteral("科目【%1】的%2无法准确计算（收入 %3，报销 %4，分摊 %5，人事 %6，物资 %7）：金额%8，请检查它的单据金额。")
                                .arg(code, column)
                                .arg(income)
                                .arg(e)
                                .arg(f)
                                .arg(p)
                                .arg(w)
                                .arg(amountBeyondCentsText())};
    // For a kind without amounts the amount cell keeps its old text, but the kind is still written
    // into the remark column.
    if (amount)
        grid.setTextMatrix(row, amountColumn, formatNumber(*amount, NumberPattern::Hash0Dot00));
    grid.setTextMatrix(row, ReportColumn::Remark, kind);
}

void executionAmounts(Database &db, GridModel &grid, const ReportPeriod &period, const QString &plan,
                      const QString &dept, AmountVariant variant)
{
    const int amountColumn = variant == AmountVariant::Monthly ? ReportColumn::Monthly : ReportColumn::YearToDate;
    auto rs = db.open(executionAmountsSql(period, plan, dept, variant));
    // The grid stays hidden for the whole loop and is shown again after the last row.
    grid.setVisible(false);
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->text(QStringLiteral("科目代码"));
        const QVariant sequence = rs->value(QStringLiteral("序"));
        // A NULL 序 skips this test and is left to the row range check. A value that
        // storedWholeNumber rejects stops the report here, before int() could cut a fraction such
        // as 3.5 down to row 3.
        if (!sequence.isNull() && !storedWholeNumber(sequence))
            throw BadStoredData{QStringLiteral("预算详细（计划编号 %1）中科目【%2】的序“%3”不是整数，无法确定它在报表中的行。")
                                    .arg(plan, code, sequence.toString())};
        const int row = int(rs->number(QStringLiteral("序")));
        // The row is checked before the income is read, so a bad 序 fails without running the
        // income lookup.
        checkAmountRow(grid, plan, row, code);
        const QString kind = rs->text(QStringLiteral("数据来源"));
        // The third field is true when the detail has no 公式.
        const IncomeAccount account{code, kind, rs->isNull(QStringLiteral("公式"))};
        // The income is read separately for each detail, for the same department, period and
        // variant, and is passed on as a double.
        const double income = invoiceIncome(db, account, dept, period, variant).toDouble();
        writeExecutedAmount(grid, row, code, amountColumn, kind, income, rs->number(QStringLiteral("执行1")),
                            rs->number(QStringLiteral("分摊1")), rs->number(QStringLiteral("人事1")),
                            rs->number(QStringLiteral("物资1")));
    }
    grid.setVisible(true);
}

} // namespace kestrova
