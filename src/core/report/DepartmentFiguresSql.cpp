#include "core/report/DepartmentFiguresSql.h"

#include "core/database/Collation.h"
#include "core/database/SqlQuote.h"

#include <QDate>
#include <QStringList>

namespace kestrova {

namespace {

const char *const natureNames[] = {"收当年", "预收当年", "收历年", "预收明年"};

QString quoted(const QString &value)
{
    return QLatin1Char('\'') + sqlEscape(value) + QLatin1Char('\'');
}

// A day as the database reads it from its yyyymmdd text.
QString day(const QString &yyyymmdd)
{
    return QStringLiteral("CONVERT(datetime, ") + quoted(yyyymmdd) + QStringLiteral(", 112)");
}

// The runs as a derived table 运行表(运行, 计划编号, 部门, 部门N): the values the
// statements as written put between quotes, compared the same way.
QString runsTable(const QVector<FiguresRun> &runs)
{
    QStringList rows;
    for (int i = 0; i < runs.size(); ++i)
        rows << QStringLiteral("SELECT %1 AS 运行, %2 AS 计划编号, %3 AS 部门, N%3 AS 部门N")
                    .arg(i)
                    .arg(quoted(runs.at(i).plan), quoted(runs.at(i).dept));
    return QStringLiteral("(") + rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") 运行表");
}

// The runs' departments as an IN list, plain or Unicode literals as the
// statements as written quote them for that table.
QString deptList(const QVector<FiguresRun> &runs, bool unicode)
{
    QStringList values;
    for (const FiguresRun &run : runs)
        values << (unicode ? QStringLiteral("N") : QString()) + quoted(run.dept);
    return QStringLiteral("(") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// The account is in the run's plan's account system (the inner join with TX of
// the statements as written, without repeating a row per matching account).
QString inAccountSystem()
{
    return QStringLiteral(
        "EXISTS (SELECT 1 FROM 预算体系索引 INNER JOIN 预算体系明细表 ON 预算体系索引.ID = 预算体系明细表.体系ID "
        "INNER JOIN 预算计划 ON 预算体系索引.体系编号 = 预算计划.预算体系编号 WHERE 预算计划.计划编号 = 运行表.计划编号 "
        "AND 预算体系明细表.明细科目代号 = 预算详细.科目代码)");
}

// From January 1st up to the end of the report month; `column` is the date.
QString yearToDate(const QString &column, const PeriodBounds &b)
{
    return column + QStringLiteral(" >= ") + day(b.yearStart) + QStringLiteral(" AND ") + column + QStringLiteral(" < ")
        + day(b.monthEnd);
}

QString inMonth(const QString &column, const PeriodBounds &b)
{
    return column + QStringLiteral(" >= ") + day(b.monthStart);
}

QString approved(const QString &claim)
{
    return QStringLiteral("((%1.审批通过 = 1 AND NOT %1.审批日期 IS NULL) Or (%1.审批通过 = 0 AND %1.审批日期 IS NULL))")
        .arg(claim);
}

// The document lines of every source, one member each: the department, the
// account code, the source (1 reimbursements, 2 allocations, 3 personnel
// cost, 4 material requisitions, 5 invoice lines), whether the line counts in
// the month, whether it is non-routine, and the amount.  Each member keeps
// the filters of its statement as written; the year to date is the range.
QString reimbursementLines(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    const QString paid = QStringLiteral("报销单表.财务支付确认日期");
    return QStringLiteral("SELECT 报销单表.部门代号 AS 部门, 报销单明细.科目代号 AS 科目, 1 AS 来源, CASE WHEN ") + inMonth(paid, b)
        + QStringLiteral(" AND 报销单表.报销单类型<>'分摊' THEN 1 ELSE 0 END AS 本月, 0 AS 非日常, 报销单明细.金额 AS 金额 "
                         "FROM 报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID WHERE 报销单表.部门代号 IN ")
        + deptList(runs, false) + QStringLiteral(" AND ") + yearToDate(paid, b) + QStringLiteral(" AND ")
        + approved(QStringLiteral("报销单表"))
        + QStringLiteral(" AND 报销单表.作废日期 IS NULL AND 报销单表.报销类型<>'向公司借款' AND 报销单表.报销类型<>'非预算' AND "
                         "报销单表.出纳退回=0");
}

QString allocationLines(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    const QString paid = QStringLiteral("A.财务支付确认日期");
    return QStringLiteral("SELECT 报销单表.部门代号, 报销单明细.科目代号, 2, CASE WHEN ") + inMonth(paid, b)
        + QStringLiteral(" THEN 1 ELSE 0 END, 0, 报销单明细.金额 From 报销单明细 INNER JOIN 报销单表 ON "
                         "报销单明细.报销单ID=报销单表.报销单ID INNER JOIN 分摊单明细表 ON 报销单表.报销单编号=分摊单明细表.报销单编号 "
                         "INNER JOIN 分摊单表 ON 分摊单明细表.分摊单编号=分摊单表.分摊单编号 INNER JOIN 报销单表 A ON "
                         "分摊单表.报销单id=A.报销单ID WHERE 报销单表.部门代号 IN ")
        + deptList(runs, false) + QStringLiteral(" AND ") + yearToDate(paid, b)
        + QStringLiteral(" AND 报销单表.财务支付确认日期 IS NULL AND ") + approved(QStringLiteral("A"))
        + QStringLiteral(" AND A.作废日期 IS NULL AND 报销单表.报销单类型='分摊自动生成' AND 报销单表.出纳退回=0");
}

QString personnelLines(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    return QStringLiteral("SELECT 预算部门, 预算科目, 3, CASE WHEN ") + inMonth(QStringLiteral("日期"), b)
        + QStringLiteral(" THEN 1 ELSE 0 END, 0, 金额 From 人事费用 WHERE 预算 = 1 AND 预算部门 IN ") + deptList(runs, false)
        + QStringLiteral(" AND ") + yearToDate(QStringLiteral("日期"), b);
}

QString materialLines(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    return QStringLiteral("SELECT 部门编号, 科目代号, 4, CASE WHEN ") + inMonth(QStringLiteral("提交日期"), b)
        + QStringLiteral(" THEN 1 ELSE 0 END, 0, 金额 From KC领用单 WHERE 预算 = 1 AND 部门编号 IN ") + deptList(runs, true)
        + QStringLiteral(" AND ") + yearToDate(QStringLiteral("提交日期"), b);
}

// Valid invoices of the runs' departments that carry a receipt voucher.
QString vouchedInvoices(const QVector<FiguresRun> &runs)
{
    return QStringLiteral("票据.开票部门编号 IN ") + deptList(runs, false)
        + QStringLiteral(" AND 票据.收款凭证编号 IS NOT NULL");
}

QString invoiceLines(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    const QString collected = QStringLiteral("票据.收款日期");
    return QStringLiteral("SELECT 票据.开票部门编号, 票据开票数据.科目代号, 5, CASE WHEN ") + inMonth(collected, b)
        + QStringLiteral(" THEN 1 ELSE 0 END, CASE WHEN 票据开票数据.非日常=1 THEN 1 ELSE 0 END, 票据开票数据.金额 FROM 票据 "
                         "INNER JOIN 票据开票数据 ON 票据.ID = 票据开票数据.票据id WHERE ")
        + vouchedInvoices(runs) + QStringLiteral(" AND ") + yearToDate(collected, b)
        + QStringLiteral(" AND 票据.作废日期 is null");
}

// One conditional sum of the grouped document lines.
QString documentSum(int source, bool monthOnly, bool nonRoutineOnly, const QString &name)
{
    return QStringLiteral("SUM(CASE WHEN 来源 = %1%2%3 THEN 金额 ELSE 0 END) AS %4")
        .arg(source)
        .arg(monthOnly ? QStringLiteral(" AND 本月 = 1") : QString(),
             nonRoutineOnly ? QStringLiteral(" AND 非日常 = 1") : QString(), name);
}

// Every source's sums per department and account code, both columns.
QString documentSums(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    QStringList sums;
    const char *const names[] = {"执行", "分摊", "人事", "物资", "收入"};
    for (int source = 1; source <= 5; ++source) {
        const QString name = QString::fromUtf8(names[source - 1]);
        sums << documentSum(source, true, false, name + QStringLiteral("月"))
             << documentSum(source, false, false, name + QStringLiteral("累计"));
    }
    sums << documentSum(5, true, true, QStringLiteral("非日常月")) << documentSum(5, false, true, QStringLiteral("非日常累计"));
    return QStringLiteral("SELECT 部门, 科目, ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + reimbursementLines(runs, b) + QStringLiteral(" UNION ALL ") + allocationLines(runs, b)
        + QStringLiteral(" UNION ALL ") + personnelLines(runs, b) + QStringLiteral(" UNION ALL ") + materialLines(runs, b)
        + QStringLiteral(" UNION ALL ") + invoiceLines(runs, b) + QStringLiteral(") 单据 GROUP BY 部门, 科目");
}

// The condition of one nature for one column, the collection date as a range
// and the month the rent belongs to (ZJ_CNY) as the statements as written
// compare it.  Every rent row read is collected before the end of the month.
QString natureCondition(int nature, int column, const ReportPeriod &p, const PeriodBounds &b)
{
    const QString y01 = quoted(p.year + QStringLiteral("01"));
    const QString ym = quoted(p.year + p.month);
    const QString y12 = quoted(p.year + QStringLiteral("12"));
    const QString collectedInPeriod = column == 0 ? inMonth(QStringLiteral("WYZJ.ZJ_SKRQ"), b)
                                                  : QStringLiteral("WYZJ.ZJ_SKRQ >= ") + day(b.yearStart);
    const QString beforeTheYear = QStringLiteral("(WYZJ.ZJ_SKRQ < ") + day(b.yearStart)
        + QStringLiteral(" AND WYZJ.ZJ_CNY Between ") + y01 + QStringLiteral(" And ") + y12 + QLatin1Char(')');
    switch (nature) {
    case 0: {
        const QString inYear = QStringLiteral("(") + collectedInPeriod + QStringLiteral(" AND WYZJ.ZJ_CNY Between ") + y01
            + QStringLiteral(" And ") + ym + QLatin1Char(')');
        // Rent collected before the year for a month of it counts in January
        // and in every year to date.
        if (column == 1 || p.isJanuary())
            return QStringLiteral("(") + inYear + QStringLiteral(" OR ") + beforeTheYear + QLatin1Char(')');
        return inYear;
    }
    case 1:
        return collectedInPeriod + QStringLiteral(" AND WYZJ.ZJ_CNY > ") + ym + QStringLiteral(" AND WYZJ.ZJ_CNY<= ") + y12;
    case 2:
        return collectedInPeriod + QStringLiteral(" AND WYZJ.ZJ_CNY< ") + y01;
    default:
        return collectedInPeriod + QStringLiteral(" AND WYZJ.ZJ_CNY> ") + y12;
    }
}

// The rent rows every nature may count: on the departments' vouchered
// invoices, neither closed nor adjusted, collected before the end of the month.
QString countableRent(const QVector<FiguresRun> &runs, const PeriodBounds &b)
{
    return QStringLiteral("INNER JOIN WYZJ ON 票据.票据编号 = WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 WHERE ")
        + vouchedInvoices(runs) + QStringLiteral(" AND WYZJ.ZJ_Jzrq IS NULL AND WYZJ.ZJ_TZRQ IS NULL AND WYZJ.ZJ_SKRQ < ")
        + day(b.monthEnd);
}

// Rent per department and charge item.  The invoice lines are grouped per
// invoice and item exactly as the statements as written group them (a rent
// row counts once per group of its invoice and charge item), but only the
// lines of invoices that have countable rent rows are grouped.
QString rentCollections(const QVector<FiguresRun> &runs, const ReportPeriod &p, const PeriodBounds &b)
{
    QString sums;
    for (int nature = 0; nature < 4; ++nature)
        for (int column = 0; column < 2; ++column)
            sums += QStringLiteral(", SUM(CASE WHEN ") + natureCondition(nature, column, p, b)
                + QStringLiteral(" THEN WYZJ.ZJ_JE ELSE 0 END) AS ") + rentColumn(nature, column);
    return QStringLiteral("SELECT 票据.开票部门编号, WYZJ.ZJ_LX") + sums
        + QStringLiteral(" FROM (SELECT 票据id, 收费项目代号 From 票据开票数据 WHERE 票据id IN (SELECT 票据.ID FROM 票据 ")
        + countableRent(runs, b)
        + QStringLiteral(") GROUP BY 票据编号,项目,科目代号,票据id,入库单编号,收费项目代号,税率,应税科目) 票据开票数据 INNER JOIN 票据 "
                         "ON 票据开票数据.票据id = 票据.ID ")
        + countableRent(runs, b)
        + QStringLiteral(" AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX GROUP BY 票据.开票部门编号, WYZJ.ZJ_LX");
}

QString zeroIfNull(const QString &column)
{
    return QStringLiteral("COALESCE(%1, 0) AS %2").arg(column, column.section(QLatin1Char('.'), 1));
}

} // namespace

std::optional<PeriodBounds> PeriodBounds::of(const ReportPeriod &period)
{
    bool yearOk = false;
    bool monthOk = false;
    const int year = period.year.toInt(&yearOk);
    const int month = period.month.toInt(&monthOk);
    if (!yearOk || !monthOk || period.year.size() != 4 || period.month.size() != 2 || month < 1 || month > 12
        || year < 1800)
        return std::nullopt;
    const QDate start(year, month, 1);
    const QString format = QStringLiteral("yyyyMMdd");
    return PeriodBounds{QDate(year, 1, 1).toString(format), start.toString(format),
                        start.addMonths(1).toString(format)};
}

int collectionNatureIndex(const QString &nature)
{
    for (int i = 0; i < 4; ++i)
        if (sameCode(nature, QString::fromUtf8(natureNames[i])))
            return i;
    return -1;
}

QString rentColumn(int nature, int column)
{
    return QString::fromUtf8(natureNames[nature]) + (column == 0 ? QStringLiteral("月") : QStringLiteral("累计"));
}

QString accountFiguresSql(const QVector<FiguresRun> &runs, const PeriodBounds &bounds)
{
    QStringList columns{QStringLiteral("运行表.运行"), QStringLiteral("预算详细.序"), QStringLiteral("预算详细.科目代码"),
                        QStringLiteral("预算详细.数据来源"), QStringLiteral("预算详细.公式")};
    for (const char *sum : {"执行月", "执行累计", "分摊月", "分摊累计", "人事月", "人事累计", "物资月", "物资累计", "收入月",
                            "收入累计", "非日常月", "非日常累计"})
        columns << zeroIfNull(QStringLiteral("S.") + QString::fromUtf8(sum));
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + runsTable(runs)
        + QStringLiteral(" INNER JOIN 预算详细 ON 预算详细.计划编号 = 运行表.计划编号 LEFT JOIN (") + documentSums(runs, bounds)
        + QStringLiteral(") S ON S.部门 = 运行表.部门 AND S.科目 = 预算详细.科目代码 WHERE ") + inAccountSystem()
        + QStringLiteral(" ORDER BY 运行表.运行, 预算详细.序");
}

QString rentFiguresSql(const QVector<FiguresRun> &runs, const ReportPeriod &period, const PeriodBounds &bounds)
{
    QStringList columns{QStringLiteral("运行表.运行"), QStringLiteral("预算详细.序"),
                        QStringLiteral("收款年月性质对应科目设置.性质"), QStringLiteral("收款年月性质对应科目设置.收费项目代号")};
    for (int nature = 0; nature < 4; ++nature)
        for (int column = 0; column < 2; ++column)
            columns << QStringLiteral("租金.") + rentColumn(nature, column);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + runsTable(runs)
        + QStringLiteral(" INNER JOIN 预算详细 ON 预算详细.计划编号 = 运行表.计划编号 INNER JOIN 收款年月性质对应科目设置 ON "
                         "收款年月性质对应科目设置.对应科目代号 = 预算详细.科目代码 LEFT JOIN (")
        + rentCollections(runs, period, bounds)
        + QStringLiteral(") 租金 ON 租金.开票部门编号 = 运行表.部门 AND 租金.ZJ_LX = COALESCE(收款年月性质对应科目设置.收费项目代号, '') "
                         "WHERE 预算详细.公式 IS NULL AND 预算详细.数据来源 = N'收入预算' AND ")
        + inAccountSystem() + QStringLiteral(" ORDER BY 运行表.运行, 预算详细.序");
}

} // namespace kestrova
