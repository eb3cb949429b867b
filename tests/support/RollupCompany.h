#pragma once

// A company with a region, a region inside it and departments whose plans use
// different account systems, for the roll-up tests.  Period: March 2026.
//
//   01 总公司
//     0101 锦绣花园      system A: 5101 办公费 (200), 4101 物业费收入 (1000), 8001 = R2E-R1E
//     0102 华东区域
//       010201 滨江      system B: 5101 (300), 5102 差旅费 (50), 4101 (0), 8001 = R3E-R1E-R2E
//       010202 梧桐苑    no plan
//       010203 南区
//         01020301 翠湖  system E: 5101 (100), 2101 代收水电费, 5102 维修费 (20), 8001 = R2E-R1E
//     0103 新城          plan under review
//
//   figures (month / year to date):
//     0101     5101 12.10 / 19.15   4101 100.30 / 100.30   8001 88.20 / 81.15
//     010201   5101  0.20 /  0.20   5102 10.00 / 10.00   4101 0.00 / 0.10   8001 -10.20 / -10.10
//     01020301 5101  0.10 /  0.10   2101  5.00 /  5.00   5102 3.00 / 3.00   8001 4.90 / 4.90
//   (5102 means travel in system B and repairs in system E: two accounts.)
#include "ReportFixture.h"

namespace kestrova::testing {

namespace rollup {
inline const QString Company = QStringLiteral("01");
inline const QString LeafA = QStringLiteral("0101");
inline const QString Region = QStringLiteral("0102");
inline const QString LeafB = QStringLiteral("010201");
inline const QString NoPlanLeaf = QStringLiteral("010202");
inline const QString SubRegion = QStringLiteral("010203");
inline const QString LeafE = QStringLiteral("01020301");
inline const QString ReviewLeaf = QStringLiteral("0103");
inline const QString Year = QStringLiteral("2026");
inline const QString Month = QStringLiteral("03");
} // namespace rollup

// `brokenHierarchy` adds what a careless edit of the hierarchy table leaves
// behind: 010201 under the company as well, a link from 01020301 back up to
// 0102 (a cycle through the region), and two departments that are each
// other's parent.
inline void buildRollupCompany(ReportFixture &f, bool brokenHierarchy = false)
{
    using namespace rollup;
    const auto d = &ReportFixture::day;
    const QVariant none;
    const QString expense = QStringLiteral("支出预算");
    const QString income = QStringLiteral("收入预算");
    f.department(Company, QStringLiteral("总公司"));
    f.department(LeafA, QStringLiteral("锦绣花园"), Company);
    f.department(Region, QStringLiteral("华东区域"), Company);
    f.department(LeafB, QStringLiteral("滨江"), Region);
    f.department(NoPlanLeaf, QStringLiteral("梧桐苑"), Region);
    f.department(SubRegion, QStringLiteral("南区"), Region);
    f.department(LeafE, QStringLiteral("翠湖"), SubRegion);
    f.department(ReviewLeaf, QStringLiteral("新城"), Company);
    if (brokenHierarchy) {
        auto link = [&f](const QString &dept, const QString &parent) {
            f.db.insert(QStringLiteral("上级部门new"),
                        {{QStringLiteral("职能部门编号"), dept}, {QStringLiteral("上级部门编号"), parent}});
        };
        link(LeafB, Company);
        link(Region, LeafE);
        f.department(QStringLiteral("09"), QStringLiteral("甲"), QStringLiteral("0901"));
        f.department(QStringLiteral("0901"), QStringLiteral("乙"), QStringLiteral("09"));
    }

    const QString planA = QStringLiteral("PA");
    const qint64 a = f.plan(planA, LeafA, Year);
    f.account(a, planA, 1, QStringLiteral("5101"), QStringLiteral("办公费"), expense, none, 200);
    f.account(a, planA, 2, QStringLiteral("4101"), QStringLiteral("物业费收入"), income, none, 1000);
    f.account(a, planA, 3, QStringLiteral("8001"), QStringLiteral("经营结果"), none, QStringLiteral("R2E-R1E"), 0);

    const QString planB = QStringLiteral("PB");
    const qint64 b = f.plan(planB, LeafB, Year);
    f.account(b, planB, 1, QStringLiteral("5101"), QStringLiteral("办公费"), expense, none, 300);
    f.account(b, planB, 2, QStringLiteral("5102"), QStringLiteral("差旅费"), expense, none, 50);
    f.account(b, planB, 3, QStringLiteral("4101"), QStringLiteral("物业费收入"), income, none, 0);
    f.account(b, planB, 4, QStringLiteral("8001"), QStringLiteral("经营结果"), none, QStringLiteral("R3E-R1E-R2E"), 0);

    const QString planE = QStringLiteral("PE");
    const qint64 e = f.plan(planE, LeafE, Year);
    f.account(e, planE, 1, QStringLiteral("5101"), QStringLiteral("办公费"), expense, none, 100);
    f.account(e, planE, 2, QStringLiteral("2101"), QStringLiteral("代收水电费"), QStringLiteral("代收代付"), none, 0);
    f.account(e, planE, 3, QStringLiteral("5102"), QStringLiteral("维修费"), expense, none, 20);
    f.account(e, planE, 4, QStringLiteral("8001"), QStringLiteral("经营结果"), none, QStringLiteral("R2E-R1E"), 0);

    const QString planD = QStringLiteral("PD");
    const qint64 review = f.plan(planD, ReviewLeaf, Year, false);
    f.account(review, planD, 1, QStringLiteral("5101"), QStringLiteral("办公费"), expense, none, 999);

    auto claim = [&f](const QString &dept, const QString &account, double amount, const QVariant &paid) {
        ReportFixture::Claim c;
        c.dept = dept;
        c.account = account;
        c.amount = amount;
        c.paid = paid;
        f.claim(c);
    };
    auto invoice = [&f](const QString &number, const QString &dept, const QString &account, double amount,
                        const QVariant &collected) {
        const auto inv = ReportFixture::makeInvoice(number, dept, collected);
        f.invoiceLine(f.invoice(inv), inv, account, amount);
    };
    claim(LeafA, QStringLiteral("5101"), 12.10, d(2026, 3, 5));
    claim(LeafA, QStringLiteral("5101"), 7.05, d(2026, 2, 10));
    invoice(QStringLiteral("FA1"), LeafA, QStringLiteral("4101"), 100.30, d(2026, 3, 3));
    claim(LeafB, QStringLiteral("5101"), 0.20, d(2026, 3, 1));
    claim(LeafB, QStringLiteral("5102"), 10.00, d(2026, 3, 2));
    invoice(QStringLiteral("FB1"), LeafB, QStringLiteral("4101"), 0.10, d(2026, 1, 15));
    claim(LeafE, QStringLiteral("5101"), 0.10, d(2026, 3, 3));
    invoice(QStringLiteral("FE1"), LeafE, QStringLiteral("2101"), 50, d(2026, 3, 4));
    claim(LeafE, QStringLiteral("2101"), 45, d(2026, 3, 4));
    claim(LeafE, QStringLiteral("5102"), 3, d(2026, 3, 6));
    // Documents of the departments left out must not reach any sum.
    claim(NoPlanLeaf, QStringLiteral("5101"), 5000, d(2026, 3, 5));
    claim(ReviewLeaf, QStringLiteral("5101"), 6000, d(2026, 3, 5));
}

} // namespace kestrova::testing
