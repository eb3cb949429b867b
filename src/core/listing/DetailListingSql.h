#pragma once

#include "core/report/ReportPeriod.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace kestrova {

// Which documents a listing shows: those of the report month, or those of
// January to the report month; the listing behind each of the two amount
// columns.
using DetailPeriod = AmountVariant;

// The values a listing statement is built from, as the user sees them
// (unescaped; the builders quote them).
struct DetailStatementValues {
    QString year;  // "2024"
    QString month; // "01" .. "12"
    QString dept;  // department code of the report
    QString code;  // account code
};

// One row of the account's collection-nature mapping table.
struct NatureMapping {
    QString nature;     // 性质
    QString chargeItem; // 收费项目代号
};

// The statement that reads the account's nature mappings.
QString natureMappingsSql(const QString &code);

// The rent member of one mapping, or an empty text for a nature that lists nothing.
QString rentMemberSql(DetailPeriod period, const DetailStatementValues &values, const NatureMapping &mapping);

// The income part of the listing: the rent members of every mapping and then
// the non-routine invoice lines when the account is an income account with
// mappings; otherwise the plain invoice member alone.
QString incomeMembersSql(DetailPeriod period, const DetailStatementValues &values, const QString &kind,
                         const QVector<NatureMapping> &mappings);

// The whole listing statement: reimbursements, allocations, income, income
// voucher debits, personnel cost and material requisitions, ordered by date,
// document kind and document number.
QString detailListingSql(DetailPeriod period, const DetailStatementValues &values, const QString &kind,
                         const QVector<NatureMapping> &mappings);

} // namespace kestrova
