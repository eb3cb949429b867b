/*
 * Computes an account's invoice income for a department and a report period, either for one month
 * or for the year up to that month, by building SQL Server statements and summing their je column.
 * Accounts of the income kind that have rows in the mapping table are summed from rent collections
 * (WYZJ), split by collection nature, plus their non-routine invoice lines. Every other account,
 * and an income account with no mapping rows, is summed from all of its invoice lines. Each sum
 * passes through readJe, which refuses amounts that would lose cents and turns the rest into
 * Money.
 */
#include "core/report/InvoiceIncome.h"

#include "core/database/Collation.h"
#include "core/report/AccountKind.h"
#include "core/report/DepartmentFiguresSql.h"
#include "core/report/InvoiceSql.h"
#include "core/report/StoredData.h"
#include "core/database/Database.h"
#include "core/database/SqlQuote.h"

#include <cmath>

namespace kestrova {

namespace {

// Natures in the order of the running totals.
enum Nature { CurrentYear, AdvanceCurrentYear, EarlierYears, AdvanceNextYear, NatureCount, NoNature = -1 };

// The index must follow the enum's order. Any index outside 0..3 falls to the default case of
// rentCollectionSql, which builds no statement.
Nature natureOf(const QString &text)
{
    return Nature(collectionNatureIndex(text));
}

// Every sum is the column je of the single row returned; NULL counts as 0.
// A sum too large for its cents is refused before it becomes Money, which
// would wrap around past its range.
Money readJe(Database &db, const QString &sql, const IncomeAccount &account, const QString &dept)
{
    // An empty result gives a zero amount. The cents check runs before the conversion, and its
    // message names the account and the department.
    auto rs = db.open(sql);
    if (rs->eof())
        return Money();
    const double je = rs->number(QStringLiteral("je"));
    if (!amountKeepsCents(je))
        throw BadStoredData{incomeBeyondCentsText(account.code, dept, je)};
    return Money::fromDouble(je);
}

QString rentHead(const QString &chargeItem)
{
    // The statement ends inside an open quote after the charge item. Each condition below starts
    // with the closing quote, so a head and a condition only form valid SQL together.
    return QStringLiteral("SELECT SUM(WYZJ.ZJ_JE) AS je FROM (") + groupedInvoiceLinesSql()
        + QStringLiteral(") 票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID INNER JOIN WYZJ ON 票据.票据编号 = "
                         "WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号 AND 票据开票数据.收费项目代号 = WYZJ.ZJ_LX "
                         "WHERE WYZJ.ZJ_LX='")
        + sqlEscape(chargeItem);
}

QString currentYearMonthlyCondition(const QString &y, const QString &m, const QString &d)
{
    // CONVERT style 112 gives yyyymmdd, and cutting it to six characters leaves the collection's
    // year and month; ZJ_CNY is compared as text against y+m values. This form counts collections
    // made in the month for a ZJ_CNY from y01 up to y+m, with ZJ_Jzrq and ZJ_TZRQ both null and a
    // receipt voucher number present.
    return QStringLiteral("'  AND (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='") + y + m
        + QStringLiteral("' ) AND (WYZJ.ZJ_CNY Between '") + y + QStringLiteral("01' And '") + y + m
        + QStringLiteral("')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')   and 票据.收款凭证编号 IS NOT NULL ");
}

QString currentYearJanuaryCondition(const QString &y, const QString &m, const QString &d)
{
    // January adds a second branch: rows collected before y01 for any ZJ_CNY from y01 to y12.
    return QStringLiteral("'  AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='") + y + m
        + QStringLiteral("' ) AND (WYZJ.ZJ_CNY Between '") + y + QStringLiteral("01' And '") + y + m
        + QStringLiteral("'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'") + y
        + QStringLiteral("01'  ) AND (WYZJ.ZJ_CNY Between '") + y + QStringLiteral("01' And '") + y
        + QStringLiteral("12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')   and 票据.收款凭证编号 IS NOT NULL ");
}

QString advanceCurrentYearMonthlyCondition(const QString &y, const QString &m, const QString &d)
{
    // Collected in the month for a ZJ_CNY after y+m, up to y12.
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='") + y + m
        + QStringLiteral("' ) AND (WYZJ.ZJ_CNY > '") + y + m + QStringLiteral("' AND WYZJ.ZJ_CNY<= '") + y
        + QStringLiteral("12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString earlierYearsMonthlyCondition(const QString &y, const QString &m, const QString &d)
{
    // Collected in the month for a ZJ_CNY before y01.
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='") + y + m
        + QStringLiteral("' ) AND (WYZJ.ZJ_CNY< '") + y
        + QStringLiteral("01')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString advanceNextYearMonthlyCondition(const QString &y, const QString &m, const QString &d)
{
    // Collected in the month for a ZJ_CNY past y12.
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) ='") + y + m
        + QStringLiteral("' ) AND (WYZJ.ZJ_CNY> '") + y
        + QStringLiteral("12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString currentYearToDateCondition(const QString &y, const QString &m, const QString &d)
{
    // Year to date: rows collected from y01 to y+m for a ZJ_CNY in that same range, or rows
    // collected before y01 for any ZJ_CNY of this year. Every month uses the second branch here,
    // not only January.
    return QStringLiteral("' AND ( ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '") + y
        + QStringLiteral("01'  AND '") + y + m + QStringLiteral("' ) AND (WYZJ.ZJ_CNY Between '") + y
        + QStringLiteral("01' And '") + y + m + QStringLiteral("'))  OR  ((CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)<'") + y
        + QStringLiteral("01'  ) AND (WYZJ.ZJ_CNY Between '") + y + QStringLiteral("01' And '") + y
        + QStringLiteral("12')) ) AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')   and 票据.收款凭证编号 IS NOT NULL ");
}

QString advanceCurrentYearToDateCondition(const QString &y, const QString &m, const QString &d)
{
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112)  between '") + y
        + QStringLiteral("01'  AND '") + y + m + QStringLiteral("' ) AND (WYZJ.ZJ_CNY > '") + y + m
        + QStringLiteral("' AND WYZJ.ZJ_CNY<= '") + y
        + QStringLiteral("12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString earlierYearsToDateCondition(const QString &y, const QString &m, const QString &d)
{
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '") + y
        + QStringLiteral("01'  AND '") + y + m + QStringLiteral("') AND (WYZJ.ZJ_CNY< '") + y
        + QStringLiteral("01')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString advanceNextYearToDateCondition(const QString &y, const QString &m, const QString &d)
{
    return QStringLiteral("' and (CONVERT(nvarchar(6), WYZJ.ZJ_SKRQ, 112) between '") + y
        + QStringLiteral("01'  AND '") + y + m + QStringLiteral("' ) AND (WYZJ.ZJ_CNY> '") + y
        + QStringLiteral("12')  AND (WYZJ.ZJ_Jzrq IS NULL) AND (WYZJ.ZJ_TZRQ IS NULL)  AND (票据.开票部门编号 ='") + d
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  ");
}

QString invoiceLinesHead(const QString &code)
{
    // Opens a parenthesis around the converted collection date, and invoicePeriodCondition closes
    // it. 科目代号 is matched against the account code.
    return QStringLiteral(" SELECT SUM(票据开票数据.金额) AS je FROM 票据 INNER JOIN 票据开票数据 ON 票据.ID = "
                          "票据开票数据.票据id Where 票据开票数据.科目代号='")
        + sqlEscape(code) + QStringLiteral("' and (CONVERT(nvarchar(6), 票据.收款日期, 112) ");
}

QString invoicePeriodCondition(const ReportPeriod &p, AmountVariant variant)
{
    const QString y = sqlEscape(p.year);
    const QString m = sqlEscape(p.month);
    if (variant == AmountVariant::Monthly)
        return QStringLiteral("='") + y + m + QStringLiteral("' )");
    return QStringLiteral("between '") + y + QStringLiteral("01'  AND '") + y + m + QStringLiteral("' )");
}

QString invoiceDeptCondition(const QString &dept)
{
    // Lines whose 作废日期 is set are left out here, a condition the rent statements do not carry.
    return QStringLiteral(" AND (票据.开票部门编号 ='") + sqlEscape(dept)
        + QStringLiteral("')  and 票据.收款凭证编号 IS NOT NULL  AND 票据.作废日期 is null");
}

} // namespace

QString incomeBeyondCentsText(const QString &code, const QString &dept, double sum)
{
    // %1 and %2 take the code and the department, %3 the sum, and %4 the shared text about cents.
    return QStringLiteral("科目【%1】在部门 %2 的收入合计 %3 %4，请检查它的票据和租金金额。")
        .arg(code, dept)
        .arg(sum)
        .arg(amountBeyondCentsText());
}

Money Money::fromDouble(double value)
{
    // An amount read from the database has four decimals at most: take them
    // as written, not from the scaled double, whose last unit is gone past
    // 2^53 ten-thousandths (some 900 billion).
    Money m;
    // When exactTenThousandths returns true it has filled m_units from the written decimals.
    // Otherwise the value is scaled by 10000 and rounded, so 12.3456 becomes 123456 units.
    if (!exactTenThousandths(value, m.m_units))
        m.m_units = std::llround(value * 10000.0);
    return m;
}

QString mappingRowsSql(const QString &accountCode)
{
    return QStringLiteral("Select * From 收款年月性质对应科目设置 Where 对应科目代号='") + sqlEscape(accountCode)
        + QStringLiteral("'");
}

QString rentCollectionSql(const QString &nature, const QString &chargeItem, const QString &dept,
                          const ReportPeriod &period, AmountVariant variant)
{
    const QString y = sqlEscape(period.year);
    const QString m = sqlEscape(period.month);
    const QString d = sqlEscape(dept);
    const bool monthly = variant == AmountVariant::Monthly;
    QString condition;
    // A nature outside the four gives an empty statement, which invoiceIncome skips.
    switch (natureOf(nature)) {
    case CurrentYear:
        // Year to date has a single condition; a monthly January period takes the January form.
        if (!monthly)
            condition = currentYearToDateCondition(y, m, d);
        else if (period.isJanuary())
            condition = currentYearJanuaryCondition(y, m, d);
        else
            condition = currentYearMonthlyCondition(y, m, d);
        break;
    case AdvanceCurrentYear:
        condition = monthly ? advanceCurrentYearMonthlyCondition(y, m, d) : advanceCurrentYearToDateCondition(y, m, d);
        break;
    case EarlierYears:
        condition = monthly ? earlierYearsMonthlyCondition(y, m, d) : earlierYearsToDateCondition(y, m, d);
        break;
    case AdvanceNextYear:
        condition = monthly ? advanceNextYearMonthlyCondition(y, m, d) : advanceNextYearToDateCondition(y, m, d);
        break;
    default:
        return QString();
    }
    return rentHead(chargeItem) + condition;
}

QString nonRoutineInvoiceSql(const QString &accountCode, const QString &dept, const ReportPeriod &period,
                             AmountVariant variant)
{
    return invoiceLinesHead(accountCode) + invoicePeriodCondition(period, variant) + invoiceDeptCondition(dept)
        + QStringLiteral(" AND 票据开票数据.非日常=1 ");
}

QString plainInvoiceSql(const QString &accountCode, const QString &dept, const ReportPeriod &period,
                        AmountVariant variant)
{
    return invoiceLinesHead(accountCode) + invoicePeriodCondition(period, variant) + invoiceDeptCondition(dept);
}

Money invoiceIncome(Database &db, const IncomeAccount &account, const QString &dept, const ReportPeriod &period,
                    AmountVariant variant)
{
    // An account with a formula has no invoice income of its own, so the result is zero.
    if (!account.formulaIsNull)
        return Money();

    Money income;
    bool mapped = false;
    if (sameCode(account.kind, kIncomeKind)) {
        Money totals[NatureCount];
        auto mappings = db.open(mappingRowsSql(account.code));
        for (; !mappings->eof(); mappings->moveNext()) {
            // A mapping row marks the account as mapped even when its nature builds no statement,
            // so the plain invoice sum is then not used.
            mapped = true;
            const QString nature = mappings->text(QStringLiteral("性质"));
            const QString sql = rentCollectionSql(nature, mappings->text(QStringLiteral("收费项目代号")), dept,
                                                  period, variant);
            if (sql.isEmpty())
                continue;
            // Each sum goes to its nature's running total, and income is rebuilt from all four
            // after every row. For example, rows summing 100 current-year and 40 earlier-years
            // give 140.
            totals[natureOf(nature)] += readJe(db, sql, account, dept);
            income = totals[CurrentYear] + totals[AdvanceCurrentYear] + totals[EarlierYears] + totals[AdvanceNextYear];
        }
        // Mapped accounts add only their invoice lines marked 非日常=1; their other invoice lines are
        // not counted.
        if (mapped)
            income += readJe(db, nonRoutineInvoiceSql(account.code, dept, period, variant), account, dept);
    }
    // Used for every account outside the income kind and for an income account with no mapping
    // rows. It sums all of the account's invoice lines.
    if (!mapped)
        income = readJe(db, plainInvoiceSql(account.code, dept, period, variant), account, dept);
    return income;
}

} // namespace kestrova
