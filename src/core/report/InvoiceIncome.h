#pragma once

#include "core/report/ReportPeriod.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

namespace kestrova {

class Database;

// A money amount with four decimal places, held as ten-thousandths so that
// running totals add up without binary drift.
class Money {
public:
    Money() = default;
    static Money fromDouble(double value);
    double toDouble() const { return double(m_units) / 10000.0; }
    std::int64_t units() const { return m_units; }
    Money &operator+=(Money other)
    {
        m_units += other.m_units;
        return *this;
    }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend bool operator==(Money a, Money b) { return a.m_units == b.m_units; }

private:
    std::int64_t m_units = 0;
};

// Statement texts of the income side, one function per template.
QString mappingRowsSql(const QString &accountCode);
// The rent statement of one collection nature; empty for a nature that counts nothing.
QString rentCollectionSql(const QString &nature, const QString &chargeItem, const QString &dept,
                          const ReportPeriod &period, AmountVariant variant);
QString nonRoutineInvoiceSql(const QString &accountCode, const QString &dept, const ReportPeriod &period,
                             AmountVariant variant);
QString plainInvoiceSql(const QString &accountCode, const QString &dept, const ReportPeriod &period,
                        AmountVariant variant);

// The department's valid, vouchered invoice lines of the period, read once
// per column so that the plain and non-routine sums of every account need no
// statement of their own.  Each line's amount is added as a four-decimal
// money amount, which is exactly the decimal sum the per-account statement
// returns.  An account code that the database might compare differently from
// plain text equality (another line's code equal to it but for letter case or
// trailing blanks) is not answered here: the caller then sends the
// per-account statement.
class InvoiceLinesOfPeriod {
public:
    static QString sql(const QString &dept, const ReportPeriod &period, AmountVariant variant);
    void load(Database &db, const QString &dept, const ReportPeriod &period, AmountVariant variant);

    bool answers(const QString &accountCode) const;
    Money plain(const QString &accountCode) const;
    Money nonRoutine(const QString &accountCode) const;

private:
    struct Sums {
        Money all;
        Money nonRoutine;
    };
    QHash<QString, Sums> m_sums;
    QSet<QString> m_ambiguous; // folded codes met in more than one spelling
    QHash<QString, QString> m_spelling; // folded code -> the one spelling met
};

// What one account row of the execution statement brings to the income side.
struct IncomeAccount {
    QString code;
    QString kind;          // 数据来源, empty for NULL
    bool formulaIsNull = true;
};

// The invoice and rent-collection income of one account for the period.  With
// `lines` (loaded for the same department, period and variant) the plain and
// non-routine sums come from there instead of a statement per account.
Money invoiceIncome(Database &db, const IncomeAccount &account, const QString &dept,
                    const ReportPeriod &period, AmountVariant variant, const InvoiceLinesOfPeriod *lines = nullptr);

} // namespace kestrova
