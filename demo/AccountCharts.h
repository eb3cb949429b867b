#pragma once

#include <QList>
#include <QString>
#include <QVector>

namespace kestrova::demo {

// What a budget account is used for by the documents of the demo company.
enum AccountUse : unsigned {
    UseNone = 0,
    UseClaims = 1u << 0,       // reimbursement claims are booked to it
    UsePersonnel = 1u << 1,    // personnel cost rows (人事费用)
    UseMaterial = 1u << 2,     // material requisitions (KC领用单)
    UseInvoices = 1u << 3,     // invoice lines (票据开票数据) booked to it
    UseNonRoutine = 1u << 4,   // its invoice lines are non-routine (非日常 = 1)
    UseRent = 1u << 5,         // income reached through the rent nature mappings
    UseAllocation = 1u << 6,   // target of cost allocations from head office
    UseVoucherDebit = 1u << 7, // debited on income vouchers
};

struct DemoAccount {
    int row = 0;          // 序, 1..n without gaps
    QString code;
    QString name;
    QString kind;         // 数据来源: 收入预算 / 支出预算 / 代收代付, empty = NULL
    QString formula;      // R<n>E form, empty for ordinary accounts
    unsigned uses = UseNone;
    QString chargeItem;   // 收费项目代号 of its invoice lines
    QString itemName;     // 项目 of its invoice lines
    double monthlyBase = 0; // typical monthly amount for a project of size 1
};

struct DemoAccountSystem {
    int id = 0;
    QString code;   // 体系编号
    QString name;
    QList<DemoAccount> accounts;

    const DemoAccount *find(const QString &accountCode) const;
};

// The three budget account systems: residential projects, commercial
// projects, and the functional departments of head office.
QList<DemoAccountSystem> demoAccountSystems();

// Evaluates a formula in R<n>E form over values indexed by row (values[n-1]);
// returns false when the text is not a plain arithmetic expression or names
// a row outside the values.
bool evaluateRowFormula(const QString &formula, const QVector<double> &values, double *result);

// The row numbers a formula refers to, in order of appearance.
QList<int> formulaRowReferences(const QString &formula);

} // namespace kestrova::demo
