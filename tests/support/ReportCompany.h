#pragma once

// The small company of the report tests: figures worked out by hand.
//
//   0101 锦绣花园, March 2026 (grid rows):
//     1 5101   办公费       支出预算  36.00   50.00  200.00  25.00%
//     2 4101   物业费收入   收入预算  80.00  140.00
//     3 2101   代收水电费   代收代付   5.00    5.00                 (visible)
//     4 510101 差旅费       支出预算   0.00    0.00  100.00
//     5 9999   其他         (none)
//     6 8001   经营结果     R7E-R1E   49.00   95.00                 (formula)
//     7 8002   收入合计     R2E+R3E   85.00  145.00  290.00  50.00% (formula)
//   01 物业一部 has children; 0102 翠湖苑 has a plan under review; 0103 新城 none.
#include "ReportFixture.h"

namespace kestrova::testing {

inline const QString Dept = QStringLiteral("0101");
inline const QString Plan = QStringLiteral("P2026-0101");

// The company: department 01 with the leaf 0101 (plan approved) and the leaf
// 0102 (plan under review); 0103 has no plan.  Returns the account system of
// 0101's plan, for tests that add accounts to it.
inline qint64 buildSmallCompany(ReportFixture &f)
{
    const auto d = &ReportFixture::day;
    f.department(QStringLiteral("01"), QStringLiteral("物业一部"));
    f.department(Dept, QStringLiteral("锦绣花园"), QStringLiteral("01"));
    f.department(QStringLiteral("0102"), QStringLiteral("翠湖苑"), QStringLiteral("01"));
    f.department(QStringLiteral("0103"), QStringLiteral("新城"), QStringLiteral("01"));
    f.department(QStringLiteral("02"), QStringLiteral("物业二部"));

    const qint64 sys = f.plan(Plan, Dept, QStringLiteral("2026"));
    const QVariant none;
    f.account(sys, Plan, 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"), none, 200);
    f.account(sys, Plan, 2, QStringLiteral("4101"), QStringLiteral("物业费收入"), QStringLiteral("收入预算"), none, 0);
    f.account(sys, Plan, 3, QStringLiteral("2101"), QStringLiteral("代收水电费"), QStringLiteral("代收代付"), none, 0);
    f.account(sys, Plan, 4, QStringLiteral("510101"), QStringLiteral("  差旅费 "), QStringLiteral("支出预算"), none, 100);
    f.account(sys, Plan, 5, QStringLiteral("9999"), QStringLiteral(" 其他 "), none, none, 0);
    f.account(sys, Plan, 6, QStringLiteral("8001"), QStringLiteral("经营结果"), none, QStringLiteral("R7E-R1E"), 0);
    f.account(sys, Plan, 7, QStringLiteral("8002"), QStringLiteral("收入合计"), none, QStringLiteral("R2E+R3E"), 290);

    const qint64 sys2 = f.plan(QStringLiteral("P2026-0102"), QStringLiteral("0102"), QStringLiteral("2026"), false);
    f.account(sys2, QStringLiteral("P2026-0102"), 1, QStringLiteral("5101"), QStringLiteral("办公费"), QStringLiteral("支出预算"));

    // Office costs 5101: monthly 12 + 8 + 4 (allocated) + 5 (personnel) + 10 (material) - 3 (invoice) = 36;
    // year to date adds a 分摊 claim of 7 paid in March and a February claim of 7: 50.
    ReportFixture::Claim c;
    c.dept = Dept;
    c.account = QStringLiteral("5101");
    c.amount = 12;
    c.paid = d(2026, 3, 5);
    f.claim(c);
    ReportFixture::Claim noApproval = c;
    noApproval.amount = 8;
    noApproval.approved = 0;
    noApproval.approvedOn = QVariant();
    f.claim(noApproval);
    ReportFixture::Claim split = c;
    split.amount = 7;
    split.form = QStringLiteral("分摊");
    f.claim(split);
    ReportFixture::Claim february = c;
    february.amount = 7;
    february.paid = d(2026, 2, 10);
    f.claim(february);
    // Claims that never count.
    ReportFixture::Claim bad = c;
    bad.amount = 1000;
    bad.voided = d(2026, 3, 6);
    f.claim(bad);
    bad = c;
    bad.amount = 2000;
    bad.returned = 1;
    f.claim(bad);
    bad = c;
    bad.amount = 3000;
    bad.type = QStringLiteral("向公司借款");
    f.claim(bad);
    bad = c;
    bad.amount = 4000;
    bad.approved = 0;
    f.claim(bad);
    bad = c;
    bad.amount = 5000;
    bad.paid = QVariant();
    f.claim(bad);
    bad = c;
    bad.amount = 6000;
    bad.type = QStringLiteral("非预算");
    f.claim(bad);
    bad = c;
    bad.amount = 7000;
    bad.paid = d(2026, 4, 1);
    f.claim(bad);
    // An allocation: department 02's claim paid in March generated a claim of 0101.
    ReportFixture::Claim allocated = c;
    allocated.dept = QStringLiteral("02");
    allocated.amount = 999;
    allocated.form = QStringLiteral("分摊");
    const qint64 a = f.claim(allocated);
    f.allocation(a, Dept, QStringLiteral("5101"), 4, QStringLiteral("1"));
    // An allocation whose claim was paid in April counts nowhere in March.
    ReportFixture::Claim later = allocated;
    later.paid = d(2026, 4, 2);
    f.allocation(f.claim(later), Dept, QStringLiteral("5101"), 400, QStringLiteral("2"));

    f.personnel(Dept, QStringLiteral("5101"), 5, d(2026, 3, 15));
    f.personnel(Dept, QStringLiteral("5101"), 600, d(2026, 3, 15), 0);
    f.personnel(Dept, QStringLiteral("5101"), 700, d(2026, 4, 15));
    f.material(Dept, QStringLiteral("5101"), 10, d(2026, 3, 20));
    f.material(Dept, QStringLiteral("5101"), 800, d(2026, 3, 20), 0);
    f.material(QStringLiteral("02"), QStringLiteral("5101"), 900, d(2026, 3, 20));

    auto inv = ReportFixture::makeInvoice(QStringLiteral("F1"), Dept, d(2026, 3, 3));
    const qint64 i1 = f.invoice(inv);
    f.invoiceLine(i1, inv, QStringLiteral("5101"), 3);
    f.invoiceLine(i1, inv, QStringLiteral("4101"), 100);
    f.invoiceLine(i1, inv, QStringLiteral("2101"), 50);
    auto jan = ReportFixture::makeInvoice(QStringLiteral("F2"), Dept, d(2026, 1, 3));
    f.invoiceLine(f.invoice(jan), jan, QStringLiteral("4101"), 60);

    // Income 4101: 100 - 20 = 80 in March, 160 - 20 = 140 to date.
    ReportFixture::Claim refund = c;
    refund.account = QStringLiteral("4101");
    refund.amount = 20;
    f.claim(refund);
    // Collected on behalf 2101: 50 - 45 = 5.
    ReportFixture::Claim paidOn = c;
    paidOn.account = QStringLiteral("2101");
    paidOn.amount = 45;
    f.claim(paidOn);
    // An account without a kind gets no amount.
    ReportFixture::Claim other = c;
    other.account = QStringLiteral("9999");
    other.amount = 11;
    f.claim(other);
    return sys;
}

} // namespace kestrova::testing
