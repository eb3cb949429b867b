/*
 * Builds the wording of the detail panel over the departments behind a roll-up figure, and of one
 * department's listing reached from it. The amount variant picks the monthly or year-to-date
 * wording, and contributionDetailAccount gives the listing the account as that department
 * describes it.
 */
#include "core/rollup/RollupDrill.h"

namespace kestrova {

QString contributionPanelTitle(AmountVariant variant)
{
    return variant == AmountVariant::YearToDate ? QStringLiteral("执行数年度累计汇总：各部门")
                                                : QStringLiteral("执行数月度汇总：各部门");
}

QString contributionFormulaLine(int departments)
{
    return QStringLiteral("汇总数 = %1个部门的执行数之和；点击一行列出该部门的执行明细").arg(departments);
}

DetailAccount contributionDetailAccount(const QString &accountCode, const RollupContribution &contribution)
{
    // Fields in DetailAccount order: the roll-up's account code, then this department's account
    // name, department code and remark.
    return {accountCode, contribution.accountName, contribution.deptCode, contribution.remark};
}

QString contributionListingTitle(AmountVariant variant, const RollupContribution &contribution)
{
    return (variant == AmountVariant::YearToDate ? QStringLiteral("执行数年度累计明细")
                                                 : QStringLiteral("执行数月度明细"))
        + QStringLiteral("：") + contribution.deptCode + QLatin1Char(' ') + contribution.deptName;
}

} // namespace kestrova
