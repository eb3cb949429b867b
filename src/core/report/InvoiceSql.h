#pragma once

#include <QString>

namespace kestrova {

// The invoice lines grouped per invoice and item: the derived table that the
// rent statements and the rent members of the listings read instead of the
// raw invoice-line table.  `lineFilter`, when given, is a condition on the
// lines grouped (only those of some charge items, say), so that the database
// need not group the lines nothing will join.
inline QString groupedInvoiceLinesSql(const QString &lineFilter = QString())
{
    return QStringLiteral(
               " SELECT 票据编号,项目,SUM(金额) AS 金额,科目代号,票据id,入库单编号,收费项目代号,SUM(税额) AS 税额,税率,应税科目"
               " From 票据开票数据 ")
        + (lineFilter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + lineFilter)
        + QStringLiteral(" GROUP BY 票据编号,项目,科目代号,票据id,入库单编号,收费项目代号,税率,应税科目");
}

} // namespace kestrova
