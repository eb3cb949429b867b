#pragma once

#include "core/listing/DetailListingSql.h"
#include "core/report/ReportPeriod.h"

#include <QString>

#include <functional>
#include <optional>

namespace kestrova {

class Database;
class GridModel;

// Width of a text in twips in the font the grid is shown in.  Headless
// callers pass GridModel::estimateTextWidth.
using TextWidthFunction = std::function<int(const QString &)>;

// The account whose documents are listed, as its report-grid row shows it.
struct DetailAccount {
    QString code; // column 2
    QString name; // column 3
    QString dept; // department code of the report
    QString kind; // column 8: 收入预算, 支出预算, 代收代付 or anything else
};

// Fills the detail grid (9 columns, header row kept) with one row per document
// line of the account in the period, then a total row.  Returns the formula
// line to show under the grid, or nothing when no line was found (the caller
// keeps the line it shows).  Column widths only grow.  Redraw is on again on
// every way out.  A statement the database rejects raises DbError; documents
// whose stored dates or amounts the report would not read the same way
// (checkStoredForms), or an amount too large to keep its cents, raise
// BadStoredData naming them.
std::optional<QString> 月度执行明细(GridModel &grid, Database &db, const ReportPeriod &period,
                                  const DetailAccount &account, const TextWidthFunction &textWidth);
std::optional<QString> 累计执行明细(GridModel &grid, Database &db, const ReportPeriod &period,
                                  const DetailAccount &account, const TextWidthFunction &textWidth);

// The common procedure of the two listings.
std::optional<QString> runDetailListing(DetailPeriod period, GridModel &grid, Database &db,
                                        const ReportPeriod &texts, const DetailAccount &account,
                                        const TextWidthFunction &textWidth);

// Signed contribution of one listed line to the total, by its mark and the
// account's kind: +1, -1 or 0 (not counted).
int detailTotalSign(const QString &mark, const QString &kind);

// The formula line under the detail grid for the account's kind.
QString detailFormulaLine(DetailPeriod period, const QString &kind);

// Cell text of a listed date: yyyy-mm-dd, "" for NULL.
QString detailDateText(const QVariant &value);

} // namespace kestrova
