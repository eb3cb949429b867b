#pragma once

// The income cases of one department (0101), worked out by hand in
// tst_report_income: rent of every collection nature, the January rule, rent
// rows that are closed (ZJ_Jzrq) or adjusted (ZJ_TZRQ), void invoices and
// invoices without receipt voucher, another department's invoice, mapped and
// unmapped accounts with routine and non-routine lines.
//
//   4111 收当年 L1, 4112 预收当年 L1, 4113 收历年 L1, 4114 预收明年 L1,
//   4115 an unknown nature, 4131 收当年 L1 and L2, 4141 收当年 L3 (rent of a
//   void invoice), 4121 mapped (non-routine lines), 4122 unmapped, 5101 plain.
#include "ReportFixture.h"

namespace kestrova::testing {

inline void buildIncomeCases(ReportFixture &f)
{
    const auto d = &ReportFixture::day;
    // Rent of charge item L1 on one invoice; amounts are powers of two so
    // that every sum shows which records it took.
    auto inv1 = ReportFixture::makeInvoice(QStringLiteral("INV1"), QStringLiteral("0101"), d(2026, 3, 10));
    const qint64 id1 = f.invoice(inv1);
    f.invoiceLine(id1, inv1, QStringLiteral("4199"), 100, QStringLiteral("L1"));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 1, d(2026, 3, 10));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202605"), 2, d(2026, 3, 11));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202512"), 4, d(2026, 3, 12));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202701"), 8, d(2026, 3, 13));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 16, d(2026, 2, 5));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 32, d(2025, 12, 20)); // the January rule
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202606"), 64, d(2026, 2, 6));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202501"), 128, d(2026, 1, 7));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202702"), 256, d(2026, 2, 8));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 512, d(2026, 3, 14), d(2026, 3, 20));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202602"), 1024, d(2026, 3, 14), QVariant(), d(2026, 3, 20));
    f.rent(inv1, QStringLiteral("L1"), QStringLiteral("202604"), 2048, d(2026, 4, 1));
    f.mapping(QStringLiteral("4111"), QStringLiteral("收当年"), QStringLiteral("L1"));
    f.mapping(QStringLiteral("4112"), QStringLiteral("预收当年"), QStringLiteral("L1"));
    f.mapping(QStringLiteral("4113"), QStringLiteral("收历年"), QStringLiteral("L1"));
    f.mapping(QStringLiteral("4114"), QStringLiteral("预收明年"), QStringLiteral("L1"));
    f.mapping(QStringLiteral("4115"), QStringLiteral("其他性质"), QStringLiteral("L1"));

    // Two charge items on one account.
    auto inv3 = ReportFixture::makeInvoice(QStringLiteral("INV3"), QStringLiteral("0101"), d(2026, 3, 2));
    const qint64 id3 = f.invoice(inv3);
    f.invoiceLine(id3, inv3, QStringLiteral("4199"), 1000, QStringLiteral("L2"));
    f.rent(inv3, QStringLiteral("L2"), QStringLiteral("202603"), 1000, d(2026, 3, 2));
    f.mapping(QStringLiteral("4131"), QStringLiteral("收当年"), QStringLiteral("L1"));
    f.mapping(QStringLiteral("4131"), QStringLiteral("收当年"), QStringLiteral("L2"));

    // Void invoices and invoices without receipt voucher: their lines never
    // count; rent on a void invoice does (the rent test is the voucher only).
    auto inv4 = ReportFixture::makeInvoice(QStringLiteral("INV4"), QStringLiteral("0101"), d(2026, 3, 4));
    inv4.voided = d(2026, 3, 25);
    const qint64 id4 = f.invoice(inv4);
    f.invoiceLine(id4, inv4, QStringLiteral("5101"), 7, QStringLiteral("L3"));
    f.rent(inv4, QStringLiteral("L3"), QStringLiteral("202603"), 5, d(2026, 3, 4));
    auto inv5 = ReportFixture::makeInvoice(QStringLiteral("INV5"), QStringLiteral("0101"), d(2026, 3, 5));
    inv5.voucher = QVariant();
    const qint64 id5 = f.invoice(inv5);
    f.invoiceLine(id5, inv5, QStringLiteral("5101"), 9, QStringLiteral("L3"));
    f.rent(inv5, QStringLiteral("L3"), QStringLiteral("202603"), 6, d(2026, 3, 5));
    auto inv6 = ReportFixture::makeInvoice(QStringLiteral("INV6"), QStringLiteral("0101"), d(2026, 3, 6));
    const qint64 id6 = f.invoice(inv6);
    f.invoiceLine(id6, inv6, QStringLiteral("5101"), 3);
    auto other = ReportFixture::makeInvoice(QStringLiteral("INV7"), QStringLiteral("02"), d(2026, 3, 6));
    const qint64 id7 = f.invoice(other);
    f.invoiceLine(id7, other, QStringLiteral("5101"), 50);
    f.mapping(QStringLiteral("4141"), QStringLiteral("收当年"), QStringLiteral("L3"));

    // Non-routine lines: a mapped account takes only those (besides rent);
    // an unmapped one takes every line through the plain statement.
    auto inv8 = ReportFixture::makeInvoice(QStringLiteral("INV8"), QStringLiteral("0101"), d(2026, 3, 8));
    const qint64 id8 = f.invoice(inv8);
    f.invoiceLine(id8, inv8, QStringLiteral("4121"), 10);
    f.invoiceLine(id8, inv8, QStringLiteral("4121"), 20, {}, 1);
    f.invoiceLine(id8, inv8, QStringLiteral("4122"), 10);
    f.invoiceLine(id8, inv8, QStringLiteral("4122"), 20, {}, 1);
    auto inv9 = ReportFixture::makeInvoice(QStringLiteral("INV9"), QStringLiteral("0101"), d(2026, 1, 8));
    const qint64 id9 = f.invoice(inv9);
    f.invoiceLine(id9, inv9, QStringLiteral("4121"), 40, {}, 1);
    f.invoiceLine(id9, inv9, QStringLiteral("4122"), 80);
    f.mapping(QStringLiteral("4121"), QStringLiteral("收当年"), QStringLiteral("L9"));
}

} // namespace kestrova::testing
