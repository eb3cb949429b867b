/*
 * Builds one SQL statement per source of the execution figures for a department's plan and year,
 * each grouped by account and month and inner-joined to the plan's budget rows so that every
 * result row carries that row's 序. readMonthlySources runs them and folds each result row into
 * twelve-slot monthly arrays keyed by 序; readMonthlySourcesTogether does the same for several
 * requests, with one united statement per source. incomeForMonth and expensesForMonth then derive
 * a single month or a January-to-month figure from those arrays without further queries. Rent
 * groups are kept whole and sorted into months only when asked, through rentCounts.
 */
#include "core/views/MonthlySources.h"

#include "core/database/Collation.h"
#include "core/database/Database.h"
#include "core/database/SqlQuote.h"
#include "core/report/AccountKind.h"
#include "core/report/InvoiceSql.h"
#include "core/report/PlanReadAhead.h"

#include <QVector>

#include <functional>

namespace kestrova {

namespace {

QString firstMonth(const MonthlySourcesRequest &r)
{
    return sqlEscape(r.year) + QStringLiteral("01");
}

QString lastMonthText(const MonthlySourcesRequest &r)
{
    // Example: lastMonth 3 gives the year followed by "03"; the month is zero-padded to two digits
    // so that yyyymm texts compare correctly as strings.
    return sqlEscape(r.year) + QStringLiteral("%1").arg(r.lastMonth, 2, 10, QLatin1Char('0'));
}

// " Between 'yyyy01' And 'yyyymm'"
QString monthRange(const MonthlySourcesRequest &r)
{
    // The bounds are text, so the range relies on the fixed six-character yyyymm form that the
    // CONVERT expressions produce.
    return QStringLiteral(" Between '") + firstMonth(r) + QStringLiteral("' And '") + lastMonthText(r)
        + QStringLiteral("'");
}

// Joins a grouped source S (with column `codeColumn`) to the plan's rows.
QString joinedToPlan(const QString &columns, const QString &source, const QString &codeColumn, const QString &plan)
{
    // An inner join, so grouped sums whose account code matches no budget row of the plan are
    // dropped.
    return QStringLiteral("SELECT 预算详细.序, ") + columns + QStringLiteral(" FROM 预算详细 INNER JOIN (") + source
        + QStringLiteral(") S ON 预算详细.科目代码 = S.") + codeColumn + QStringLiteral(" WHERE 预算详细.计划编号 = '")
        + sqlEscape(plan) + QStringLiteral("'");
}

int monthIndex(const QString &yyyymm, const QString &year)
{
    // Returns the zero-based month: "yyyy07" of the requested year gives 6; text of another length
    // or year, or a month outside 1..12, gives -1, and the caller skips that row.
    if (yyyymm.size() != 6 || !yyyymm.startsWith(year))
        return -1;
    bool ok = false;
    const int m = yyyymm.mid(4).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m - 1 : -1;
}

QString monthText(const QString &year, int month)
{
    return year + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Whether a group of rent collections counts for the nature in month `month`,
// as the rent statements of the single-month computation decide it.
bool rentCounts(const RentGroup &g, const QString &year, int month, MonthFigure figure)
{
    // A group whose belonging month is NULL, or that has no collection month, never counts. All
    // months below are compared as yyyymm text.
    if (g.belongsToNull || g.collected.isEmpty())
        return false;
    const QString jan = year + QStringLiteral("01");
    const QString dec = year + QStringLiteral("12");
    const QString ym = monthText(year, month);
    const QString &s = g.collected;
    const QString &c = g.belongsTo;
    // For a single month only groups collected in that very month qualify; for the year to date,
    // any group collected from January up to it qualifies.
    const bool collectedThen = figure == MonthFigure::Month ? s == ym : (s >= jan && s <= ym);
    // Collected before January but belonging to this year; only 收当年 counts such money.
    const bool beforeYearForThisYear = s < jan && c >= jan && c <= dec;
    if (sameCode(g.nature, QStringLiteral("收当年"))) {
        const bool ownMonths = collectedThen && c >= jan && c <= ym;
        // Example, month 3: a group collected in month 3 for month 2 counts here, while one for
        // month 5 falls to 预收当年 instead. Pre-year collections for this year count only in
        // January's own figure, but in every year-to-date figure.
        if (figure == MonthFigure::Month)
            return ownMonths || (month == 1 && beforeYearForThisYear);
        return ownMonths || beforeYearForThisYear;
    }
    if (sameCode(g.nature, QStringLiteral("预收当年")))
        return collectedThen && c > ym && c <= dec;
    if (sameCode(g.nature, QStringLiteral("收历年")))
        return collectedThen && c < jan;
    if (sameCode(g.nature, QStringLiteral("预收明年")))
        return collectedThen && c > dec;
    return false;
}

template <typename T>
T upTo(const std::array<T, 12> &values, int month, MonthFigure figure)
{
    // month must be 1..12. Example, month 3: Month returns values[2], while ToDate returns
    // values[0] + values[1] + values[2].
    if (figure == MonthFigure::Month)
        return values[month - 1];
    T sum{};
    for (int m = 0; m < month; ++m)
        sum += values[m];
    return sum;
}

} // namespace

QString monthlyClaimsSql(const MonthlySourcesRequest &r)
{
    const QString month = QStringLiteral("CONVERT(nvarchar(6),报销单表.财务支付确认日期,112)");
    // 月度额 leaves out claims of type 分摊 while 累计额 includes them; both are grouped by account and by
    // the month of the payment confirmation, limited to the request's months and department.
    const QString source =
        QStringLiteral("SELECT 报销单明细.科目代号 AS 科目代码, ") + month
        + QStringLiteral(" AS 年月, SUM(CASE WHEN 报销单类型<>'分摊' THEN 报销单明细.金额 ELSE 0 END) AS 月度额, "
                         "SUM(报销单明细.金额) AS 累计额 FROM 报销单明细  INNER JOIN 报销单表 ON 报销单明细.报销单ID = "
                         "报销单表.报销单ID WHERE ")
        + month + monthRange(r)
        + QStringLiteral(" AND ((报销单表.审批通过 = 1 AND NOT 报销单表.审批日期 IS NULL) Or (报销单表.审批通过 = 0 AND "
                         "报销单表.审批日期 IS NULL))  AND 报销单表.作废日期 IS NULL AND 报销类型<>'向公司借款' AND "
                         "报销类型<>'非预算' AND 报销单表.出纳退回=0 AND 报销单表.财务支付确认日期 IS NOT NULL AND "
                         "报销单表.部门代号='")
        + sqlEscape(r.dept) + QStringLiteral("' GROUP BY 报销单明细.科目代号, ") + month;
    return joinedToPlan(QStringLiteral("S.年月, S.月度额, S.累计额"), source, QStringLiteral("科目代码"), r.plan);
}

QString monthlyAllocationsSql(const MonthlySourcesRequest &r)
{
    const QString month = QStringLiteral("CONVERT(nvarchar(6),A.财务支付确认日期,112)");
    // 报销单表 appears twice: once as the generated allocation claim, which must have no payment date
    // of its own, and once as A, the claim its allocation form points to, whose payment month and
    // approval state decide the row.
    const QString source =
        QStringLiteral("SELECT 报销单明细.科目代号 AS 科目代码, ") + month
        + QStringLiteral(" AS 年月, SUM(报销单明细.金额) AS 分摊额 From 报销单明细 INNER JOIN 报销单表 ON "
                         "报销单明细.报销单ID=报销单表.报销单ID  INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 "
                         "INNER JOIN  分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON "
                         "分摊单表.报销单id=A.报销单ID WHERE ")
        + month + monthRange(r)
        + QStringLiteral("   AND 报销单表.财务支付确认日期 IS NULL  AND ((A.审批通过 = 1 AND NOT A.审批日期 IS NULL) Or "
                         "(A.审批通过 = 0 AND A.审批日期 IS NULL))  AND A.作废日期 IS NULL AND "
                         "报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0 AND 报销单表.部门代号='")
        + sqlEscape(r.dept) + QStringLiteral("' GROUP BY 报销单明细.科目代号, ") + month;
    return joinedToPlan(QStringLiteral("S.年月, S.分摊额"), source, QStringLiteral("科目代码"), r.plan);
}

QString monthlyPersonnelSql(const MonthlySourcesRequest &r)
{
    const QString month = QStringLiteral("CONVERT(Char(6), 日期, 112)");
    const QString source = QStringLiteral("SELECT 预算科目, ") + month
        + QStringLiteral(" AS 年月, Sum(金额) AS 人事额 From 人事费用 WHERE 预算 = 1 AND 预算部门 = '") + sqlEscape(r.dept)
        + QStringLiteral("'  AND ") + month + monthRange(r) + QStringLiteral(" GROUP BY 预算科目, ") + month;
    return joinedToPlan(QStringLiteral("S.年月, S.人事额"), source, QStringLiteral("预算科目"), r.plan);
}

QString monthlyMaterialSql(const MonthlySourcesRequest &r)
{
    const QString month = QStringLiteral("Convert(Char(6),提交日期 ,112)");
    const QString source = QStringLiteral("SELECT 科目代号, ") + month
        + QStringLiteral(" AS 年月, SUM(金额) AS 物资额 From KC领用单 WHERE 预算 = 1  AND 部门编号 = N'") + sqlEscape(r.dept)
        + QStringLiteral("'  AND ") + month + monthRange(r) + QStringLiteral(" GROUP BY 科目代号, ") + month;
    return joinedToPlan(QStringLiteral("S.年月, S.物资额"), source, QStringLiteral("科目代号"), r.plan);
}

QString monthlyInvoiceLinesSql(const MonthlySourcesRequest &r)
{
    const QString month = QStringLiteral("CONVERT(nvarchar(6), 票据.收款日期, 112)");
    // je sums every invoice line and 非日常je only the lines flagged non-routine; only invoices that
    // have a receipt voucher and are not voided count.
    const QString source =
        QStringLiteral("SELECT 票据开票数据.科目代号 AS 科目代码, ") + month
        + QStringLiteral(" AS 年月, SUM(票据开票数据.金额) AS je, SUM(CASE WHEN 票据开票数据.非日常=1 THEN 票据开票数据.金额 "
                         "ELSE 0 END) AS 非日常je FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id Where ")
        + month + monthRange(r) + QStringLiteral(" AND (票据.开票部门编号 ='") + sqlEscape(r.dept)
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null GROUP BY 票据开票数据.科目代号, ")
        + month;
    return joinedToPlan(QStringLiteral("S.年月, S.je, S.非日常je"), source, QStringLiteral("科目代码"), r.plan);
}

QString planMappingsSql(const QString &plan)
{
    // Yields one row per mapping of a plan account; only the presence of rows matters, because its
    // reader just sets the mapped flag.
    return QStringLiteral("SELECT 预算详细.序, 收款年月性质对应科目设置.性质 FROM 预算详细 INNER JOIN 收款年月性质对应科目设置 ON "
                          "收款年月性质对应科目设置.对应科目代号 = 预算详细.科目代码 WHERE 预算详细.计划编号 = '")
        + sqlEscape(plan) + QStringLiteral("'");
}

QString monthlyRentSql(const MonthlySourcesRequest &r)
{
    const QString collected = QStringLiteral("CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)");
    const QString y = sqlEscape(r.year);
    // Only the lines of the charge items the plan's mappings name are grouped,
    // as a rent statement of one charge item groups only that item's lines;
    // no other line could join a mapping.
    const QString mappedItems = QStringLiteral(
                                    "收费项目代号 IN (SELECT 收款年月性质对应科目设置.收费项目代号 FROM 收款年月性质对应科目设置 INNER JOIN "
                                    "预算详细 ON 收款年月性质对应科目设置.对应科目代号 = 预算详细.科目代码 WHERE 预算详细.计划编号 = '")
        + sqlEscape(r.plan) + QStringLiteral("')");
    // Collected in the months shown, or before the year for the year itself
    // (what 收当年 counts in January and in every year to date).
    const QString source =
        QStringLiteral("SELECT WYZJ.ZJ_LX, ") + collected
        + QStringLiteral(" AS 收款年月, WYZJ.ZJ_CNY, SUM(WYZJ.ZJ_JE) AS je FROM (") + groupedInvoiceLinesSql(mappedItems)
        + QStringLiteral(") 票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID INNER JOIN WYZJ ON 票据.票据编号 = "
                         "WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX "
                         "WHERE (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='")
        + sqlEscape(r.dept) + QStringLiteral("')   and 票据.收款凭证编号 IS NOT NULL AND ((") + collected + monthRange(r)
        + QStringLiteral(") OR (") + collected + QStringLiteral("<'") + y + QStringLiteral("01' AND WYZJ.ZJ_CNY Between '") + y
        + QStringLiteral("01' And '") + y + QStringLiteral("12')) GROUP BY WYZJ.ZJ_LX, ") + collected
        + QStringLiteral(", WYZJ.ZJ_CNY");
    // Each rent group is joined back to every mapping row whose charge item matches, so a plan row
    // with several mappings can receive several groups, each tagged with that mapping's nature.
    return QStringLiteral("SELECT 预算详细.序, 收款年月性质对应科目设置.性质, R.收款年月, R.ZJ_CNY, R.je FROM 预算详细 INNER JOIN "
                          "收款年月性质对应科目设置 ON 收款年月性质对应科目设置.对应科目代号 = 预算详细.科目代码 INNER JOIN (")
        + source
        + QStringLiteral(") R ON R.ZJ_LX = 收款年月性质对应科目设置.收费项目代号 WHERE 预算详细.计划编号 = '")
        + sqlEscape(r.plan) + QStringLiteral("'");
}

namespace {

using TakeRow = std::function<void(MonthlySourceRow &, Recordset &)>;

// The seven statements of a request, each with what a row of it adds.
QVector<std::pair<QString, TakeRow>> sourceStatements(const MonthlySourcesRequest &r)
{
    // The year is copied into the lambdas, which are stored and run after this function returns.
    const QString year = r.year;
    auto monthOf = [year](Recordset &rs, const char *column) {
        return monthIndex(rs.text(QString::fromUtf8(column)), year);
    };
    // The order of the appends matters: readMonthlySourcesTogether pairs the statements of
    // different requests by position.
    QVector<std::pair<QString, TakeRow>> statements;
    statements.append({monthlyClaimsSql(r), [monthOf](MonthlySourceRow &row, Recordset &rs) {
                           const int m = monthOf(rs, "年月");
                           if (m < 0)
                               return;
                           row.claimsMonthly[m] += rs.number(QStringLiteral("月度额"));
                           row.claimsAll[m] += rs.number(QStringLiteral("累计额"));
                       }});
    statements.append({monthlyAllocationsSql(r), [monthOf](MonthlySourceRow &row, Recordset &rs) {
                           if (const int m = monthOf(rs, "年月"); m >= 0)
                               row.allocations[m] += rs.number(QStringLiteral("分摊额"));
                       }});
    statements.append({monthlyPersonnelSql(r), [monthOf](MonthlySourceRow &row, Recordset &rs) {
                           if (const int m = monthOf(rs, "年月"); m >= 0)
                               row.personnel[m] += rs.number(QStringLiteral("人事额"));
                       }});
    statements.append({monthlyMaterialSql(r), [monthOf](MonthlySourceRow &row, Recordset &rs) {
                           if (const int m = monthOf(rs, "年月"); m >= 0)
                               row.material[m] += rs.number(QStringLiteral("物资额"));
                       }});
    statements.append({monthlyInvoiceLinesSql(r), [monthOf](MonthlySourceRow &row, Recordset &rs) {
                           const int m = monthOf(rs, "年月");
                           if (m < 0)
                               return;
                           // Each row's sum is converted to Money as it arrives and only then
                           // added, rather than adding doubles first.
                           row.invoicePlain[m] += Money::fromDouble(rs.number(QStringLiteral("je")));
                           row.invoiceNonRoutine[m] += Money::fromDouble(rs.number(QStringLiteral("非日常je")));
                       }});
    statements.append({planMappingsSql(r.plan), [](MonthlySourceRow &row, Recordset &) { row.mapped = true; }});
    // Rent rows are kept without month filtering; rentCounts sorts them into months later, per
    // report month.
    statements.append({monthlyRentSql(r), [](MonthlySourceRow &row, Recordset &rs) {
                           RentGroup g;
                           g.nature = rs.text(QStringLiteral("性质"));
                           g.collected = rs.text(QStringLiteral("收款年月"));
                           g.belongsToNull = rs.isNull(QStringLiteral("ZJ_CNY"));
                           g.belongsTo = rs.text(QStringLiteral("ZJ_CNY"));
                           g.amount = Money::fromDouble(rs.number(QStringLiteral("je")));
                           row.rent.append(g);
                       }});
    return statements;
}

} // namespace

MonthlySources readMonthlySources(Database &db, const MonthlySourcesRequest &r)
{
    MonthlySources out;
    // rows[seq] creates an empty row on first use, so every 序 returned by any statement gets an
    // entry; statements counts the statements opened, seven per call.
    for (const auto &[sql, take] : sourceStatements(r)) {
        auto rs = db.open(sql);
        ++out.statements;
        for (; !rs->eof(); rs->moveNext()) {
            const int seq = int(rs->number(QStringLiteral("序")));
            take(out.rows[seq], *rs);
        }
    }
    return out;
}

QVector<MonthlySources> readMonthlySourcesTogether(Database &db, const QVector<MonthlySourcesRequest> &requests)
{
    // One result per request, in request order; with no requests nothing is sent.
    QVector<MonthlySources> out(requests.size());
    if (requests.isEmpty())
        return out;
    QVector<QVector<std::pair<QString, TakeRow>>> statements;
    for (const MonthlySourcesRequest &r : requests)
        statements.append(sourceStatements(r));
    // Every request contributes the same number of statements in the same order, so index source
    // picks the same kind of statement from each request, and the first request's count bounds the
    // loop.
    for (int source = 0; source < statements.first().size(); ++source) {
        QStringList united;
        for (const auto &own : std::as_const(statements))
            united << own.at(source).first;
        auto rs = db.open(unitedStatementsSql(united));
        for (; !rs->eof(); rs->moveNext()) {
            // 預读号 is read as the index of the request whose statement produced the row; it routes
            // the row to that request's own row handler and result.
            const int request = int(rs->number(QStringLiteral("预读号")));
            if (request < 0 || request >= requests.size())
                throw DbError(QStringLiteral("预读的行没有可用的预读号。"));
            const int seq = int(rs->number(QStringLiteral("序")));
            statements.at(request).at(source).second(out[request].rows[seq], *rs);
        }
    }
    return out;
}

Money incomeForMonth(const MonthlySourceRow &row, const QString &kind, bool formulaIsNull, const QString &year,
                     int month, MonthFigure figure)
{
    // A row with a formula gets a default Money here; only formula-less rows take their income
    // from the documents.
    if (!formulaIsNull)
        return Money();
    // Income rows with a nature mapping take the non-routine invoice lines plus the rent groups
    // that count for the month; every other row takes the plain invoice sums.
    if (sameCode(kind, kIncomeKind) && row.mapped) {
        Money income = upTo(row.invoiceNonRoutine, month, figure);
        for (const RentGroup &g : row.rent)
            if (rentCounts(g, year, month, figure))
                income += g.amount;
        return income;
    }
    return upTo(row.invoicePlain, month, figure);
}

ExpenseSums expensesForMonth(const MonthlySourceRow &row, int month, MonthFigure figure)
{
    ExpenseSums s;
    // Claims use the array without 分摊 for a single month and the array with it for the year to
    // date: month 3 with Month reads claimsMonthly[2], while ToDate sums claimsAll[0..2].
    s.claims = upTo(figure == MonthFigure::Month ? row.claimsMonthly : row.claimsAll, month, figure);
    s.allocations = upTo(row.allocations, month, figure);
    s.personnel = upTo(row.personnel, month, figure);
    s.material = upTo(row.material, month, figure);
    return s;
}

} // namespace kestrova
