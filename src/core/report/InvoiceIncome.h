#pragma once

#include "core/report/ReportPeriod.h"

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
    Money &operator-=(Money other)
    {
        m_units -= other.m_units;
        return *this;
    }
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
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

// What one account row of the execution statement brings to the income side.
struct IncomeAccount {
    QString code;
    QString kind;          // 数据来源, empty for NULL
    bool formulaIsNull = true;
};

// The message of an income sum that cannot be held to the cent (see
// amountKeepsCents), the same for the set-based read and the statements.
QString incomeBeyondCentsText(const QString &code, const QString &dept, double sum);

// The invoice and rent-collection income of one account for the period, with
// the statements as written: one per mapping row and one for the invoice lines.
// Throws DbError, or BadStoredData for a sum too large to keep its cents.
Money invoiceIncome(Database &db, const IncomeAccount &account, const QString &dept,
                    const ReportPeriod &period, AmountVariant variant);

} // namespace kestrova
