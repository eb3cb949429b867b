/*
 * Lays out the same-period comparison: each data row of this year's report grid is copied with its
 * account columns, monthly and year-to-date figures and remark. Each row is then matched by
 * account code to the first row of last year's grid with that code, whose figures fill the
 * last-year columns and feed the change columns. Accounts found only last year are appended
 * afterwards with their last-year figures and a fixed remark. Change cells are computed from the
 * text already written into the view, so an empty figure on either side leaves its change empty.
 */
#include "core/views/CompareView.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/views/ViewGrid.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace kestrova {

namespace {

const QVector<ViewColumn> &compareColumns()
{
    // Captions, widths and alignments in the order of the CompareColumn indices: twelve entries,
    // one per column up to CompareColumn::Count, so an entry's position is the column it
    // describes.
    static const QVector<ViewColumn> columns{
        {QStringLiteral("序"), 500, AlignCenterCenter},
        {QStringLiteral("科目代号"), 1500, AlignLeftCenter},
        {QStringLiteral("科目名称"), 3200, AlignLeftCenter},
        {QStringLiteral("本月执行数"), 1600, AlignRightCenter},
        {QStringLiteral("上年同月执行数"), 1600, AlignRightCenter},
        {QStringLiteral("同比增减额"), 1600, AlignRightCenter},
        {QStringLiteral("同比增减%"), 1100, AlignRightCenter},
        {QStringLiteral("本年累计执行数"), 1700, AlignRightCenter},
        {QStringLiteral("上年同期累计数"), 1700, AlignRightCenter},
        {QStringLiteral("累计增减额"), 1600, AlignRightCenter},
        {QStringLiteral("累计增减%"), 1100, AlignRightCenter},
        {QStringLiteral("备注"), 3000, AlignLeftCenter},
    };
    return columns;
}

// The change between two figures of the report; empty when either is empty.
// The percentage is taken against the size of last year's figure, so that a
// rise reads positive whatever the sign, and is left out when that is zero.
void writeChange(GridModel &view, int row, int amountCol, int pctCol, const QString &now, const QString &before)
{
    if (now.isEmpty() || before.isEmpty())
        return;
    const double a = leadingNumber(now);
    const double b = leadingNumber(before);
    view.setTextMatrix(row, amountCol, formatNumber(a - b, NumberPattern::ZeroDot00));
    // Example: now -50 and before -100 give an amount of 50 and a percentage of 50 / |-100| = 0.5;
    // dividing by -100 instead would have shown -50%.
    if (b != 0)
        view.setTextMatrix(row, pctCol, formatNumber((a - b) / std::fabs(b), NumberPattern::Percent));
}

void writeYear(GridModel &view, int row, const GridModel &report, int reportRow, int monthlyCol, int ytdCol)
{
    view.setTextMatrix(row, monthlyCol, report.TextMatrix(reportRow, ReportColumn::Monthly));
    view.setTextMatrix(row, ytdCol, report.TextMatrix(reportRow, ReportColumn::YearToDate));
}

} // namespace

QString lastYearOnlyRemark()
{
    return QStringLiteral("仅上年有此科目");
}

void buildCompareView(const GridModel &thisYear, const GridModel *lastYear, GridModel &view)
{
    // First row of each code in last year's report.
    QHash<QString, int> lastYearRow;
    // Walking from the last row up lets an earlier row with the same code overwrite a later one,
    // so each code keeps its first row; the map stays empty when lastYear is null.
    if (lastYear)
        for (int r = lastYear->Rows() - 1; r >= 1; --r)
            lastYearRow.insert(lastYear->TextMatrix(r, ReportColumn::AccountCode), r);

    QSet<QString> thisYearCodes;
    for (int r = 1; r < thisYear.Rows(); ++r)
        thisYearCodes.insert(thisYear.TextMatrix(r, ReportColumn::AccountCode));
    QList<int> lastYearOnly;
    if (lastYear)
        for (int r = 1; r < lastYear->Rows(); ++r) {
            const QString code = lastYear->TextMatrix(r, ReportColumn::AccountCode);
            // The second test keeps only one row per code when last year repeats a code.
            if (!thisYearCodes.contains(code) && lastYearRow.value(code) == r)
                lastYearOnly.append(r);
        }

    // Data rows start at 1 in every loop here, so a grid of one row or none gives zero own rows.
    const int ownRows = qMax(0, thisYear.Rows() - 1);
    layoutViewGrid(view, compareColumns(), ownRows + int(lastYearOnly.size()));
    RedrawOffScope redrawOff(view);
    for (int r = 1; r <= ownRows; ++r) {
        copyAccountColumns(thisYear, r, view, r);
        writeYear(view, r, thisYear, r, CompareColumn::Monthly, CompareColumn::YearToDate);
        view.setTextMatrix(r, CompareColumn::Remark, thisYear.TextMatrix(r, ReportColumn::Remark));
        // -1 marks a code last year lacks; lastYearRow holds only rows from 1 up and is empty
        // without lastYear, so before > 0 also means lastYear is set.
        const int before = lastYearRow.value(thisYear.TextMatrix(r, ReportColumn::AccountCode), -1);
        if (before > 0) {
            writeYear(view, r, *lastYear, before, CompareColumn::LastYearMonthly, CompareColumn::LastYearToDate);
            writeChange(view, r, CompareColumn::MonthlyChange, CompareColumn::MonthlyChangePct,
                        view.TextMatrix(r, CompareColumn::Monthly), view.TextMatrix(r, CompareColumn::LastYearMonthly));
            writeChange(view, r, CompareColumn::YtdChange, CompareColumn::YtdChangePct,
                        view.TextMatrix(r, CompareColumn::YearToDate),
                        view.TextMatrix(r, CompareColumn::LastYearToDate));
        }
        if (isFormulaRow(thisYear, r))
            paintSummaryRow(view, r, CompareColumn::AccountCode);
    }
    // Last-year-only rows get no sequence, this-year or change cells, only code, name, last-year
    // figures and the remark.
    int row = ownRows;
    for (int before : lastYearOnly) {
        ++row;
        view.setTextMatrix(row, CompareColumn::AccountCode, lastYear->TextMatrix(before, ReportColumn::AccountCode));
        view.setTextMatrix(row, CompareColumn::AccountName, lastYear->TextMatrix(before, ReportColumn::AccountName));
        writeYear(view, row, *lastYear, before, CompareColumn::LastYearMonthly, CompareColumn::LastYearToDate);
        view.setTextMatrix(row, CompareColumn::Remark, lastYearOnlyRemark());
    }
}

} // namespace kestrova
