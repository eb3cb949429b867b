#include "core/rollup/RollupReport.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/formula/FormulaEvaluator.h"
#include "core/formula/FormulaTemplate.h"
#include "core/rollup/FigureSum.h"
#include "core/rollup/RollupFormula.h"
#include "core/rollup/LeafReports.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>


namespace kestrova {

namespace {

// An account row of the union.  Account systems reuse summary codes with
// other meanings (0001 is the operating profit of a project and the cost total
// of a functional department), so an account is its code and its name; the
// n-th row with both in a plan, so that a plan listing an account twice keeps
// two rows, matched occurrence by occurrence.
struct AccountKey {
    QString code;
    QString name; // without the indentation of sub-accounts
    int occurrence = 0;
    friend bool operator==(const AccountKey &a, const AccountKey &b)
    {
        return a.occurrence == b.occurrence && a.code == b.code && a.name == b.name;
    }
    friend size_t qHash(const AccountKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.code, key.name, key.occurrence);
    }
};

struct Contributor {
    const GridModel *grid = nullptr;
    QString deptCode;
    QString deptName;
    QVector<AccountKey> keys;     // per leaf grid row, from row 1
    QVector<int> unionIndexOfRow; // per leaf grid row (0 unused): index into the union
};

// Each leaf row's account key, in grid order.
QVector<AccountKey> accountKeys(const GridModel &grid)
{
    QVector<AccountKey> keys;
    QHash<QString, int> seen;
    for (int row = 1; row < grid.Rows(); ++row) {
        const QString code = grid.TextMatrix(row, ReportColumn::AccountCode);
        const QString name = grid.TextMatrix(row, ReportColumn::AccountName).trimmed();
        keys.append({code, name, seen[code + QChar(0x1f) + name]++});
    }
    return keys;
}

// Adds one plan's accounts to the union.  Accounts already there keep their
// place.  A new one goes after the rows of its code if the union has any (an
// account of another meaning under the same code), otherwise right after the
// account that precedes it in this plan: plans of one account system merge
// into that system's order.
void mergeAccounts(QList<AccountKey> &order, const QVector<AccountKey> &keys)
{
    qsizetype cursor = -1; // where the previous account of this plan stands in `order`
    for (const AccountKey &key : keys) {
        const qsizetype at = order.indexOf(key);
        if (at >= 0) {
            cursor = at;
            continue;
        }
        qsizetype sameCode = -1;
        for (qsizetype i = 0; i < order.size(); ++i)
            if (order.at(i).code == key.code)
                sameCode = i;
        cursor = sameCode >= 0 ? sameCode + 1 : cursor + 1;
        order.insert(cursor, key);
    }
}

void copyRowLook(const GridModel &from, int fromRow, GridModel &to, int toRow)
{
    to.setRowHeight(toRow, from.RowHeight(fromRow));
    for (int col = 0; col < to.Cols() && col < from.Cols(); ++col) {
        to.setBackColorAt(toRow, col, from.backColorAt(fromRow, col));
        to.setForeColorAt(toRow, col, from.foreColorAt(fromRow, col));
        to.setBoldAt(toRow, col, from.boldAt(fromRow, col));
        to.setPictureAt(toRow, col, from.pictureAt(fromRow, col));
        to.setPictureAlignmentAt(toRow, col, from.pictureAlignmentAt(fromRow, col));
    }
}

QString ratioText(const QString &budget, const QString &yearToDate)
{
    const double b = leadingNumber(budget);
    const double y = leadingNumber(yearToDate);
    return b != 0 && y != 0 ? formatNumber(y / b, NumberPattern::Percent) : QString();
}

// The row's own figures where the leaves' rates cannot be added: blank, with
// the reason in the remark.
void blankRate(GridModel &grid, int row)
{
    for (int col : {ReportColumn::Monthly, ReportColumn::YearToDate, ReportColumn::Budget, ReportColumn::Ratio})
        grid.setTextMatrix(row, col, QString());
    grid.setTextMatrix(row, ReportColumn::Remark, rateNotSummedText());
}

// Rates every leaf computes with one formula, computed again over the
// roll-up's summed rows.  A rate may read another rate, so the rows are swept
// until they settle, as the report's formula pass does.
void recomputeRates(GridModel &grid, const QList<int> &rows)
{
    const int last = grid.Cols() - 1;
    QList<int> settled = rows;
    for (qsizetype sweep = 0; sweep <= rows.size(); ++sweep) {
        bool changed = false;
        for (int row : std::as_const(settled)) {
            for (int col : {ReportColumn::Monthly, ReportColumn::YearToDate, ReportColumn::Budget}) {
                QString text;
                try {
                    text = formatNumber(FormulaTemplate(grid.TextMatrix(row, last)).evaluate(grid, col),
                                        NumberPattern::ZeroDot00);
                } catch (const FormulaError &) {
                    text.clear(); // a divisor that sums to zero: no rate
                }
                if (col == ReportColumn::Budget && leadingNumber(text) == 0)
                    text.clear();
                if (grid.TextMatrix(row, col) != text) {
                    grid.setTextMatrix(row, col, text);
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
    for (int row : rows)
        grid.setTextMatrix(row, ReportColumn::Ratio, ratioText(grid.TextMatrix(row, ReportColumn::Budget),
                                                               grid.TextMatrix(row, ReportColumn::YearToDate)));
}

} // namespace

QString rateNotSummedText()
{
    return QStringLiteral("比率不汇总");
}

QString renumberFormula(const QString &formula, const QVector<int> &rowOf)
{
    static const QRegularExpression reference(QStringLiteral("R(\\d+)E"));
    QString out;
    qsizetype last = 0;
    for (auto it = reference.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        out += formula.mid(last, m.capturedStart() - last);
        if (ok && n >= 0 && n < rowOf.size() && rowOf.at(n) > 0)
            out += QStringLiteral("R%1E").arg(rowOf.at(n));
        else
            out += m.captured(0);
        last = m.capturedEnd();
    }
    out += formula.mid(last);
    return out;
}

RollupSummary buildRollup(const QVector<RollupLeaf> &leaves, LeafReportSource &reports, GridModel &grid)
{
    RollupSummary summary;
    QList<AccountKey> order;
    QVector<Contributor> contributors;
    for (const RollupLeaf &leaf : leaves) {
        const LeafReport &report = reports.reportFor(leaf.code, leaf.name);
        if (!report.completed()) {
            summary.gaps.append({leaf.code, leaf.name, leafReportGap(report)});
            continue;
        }
        if (!report.warning.isEmpty())
            summary.warnings.append({leaf.code, leaf.name, report.warning});
        Contributor c;
        c.grid = report.grid.get();
        c.deptCode = leaf.code;
        c.deptName = leaf.name;
        c.keys = accountKeys(*c.grid);
        mergeAccounts(order, c.keys);
        contributors.append(c);
    }
    summary.summed = int(contributors.size());
    QHash<AccountKey, int> indexOf;
    for (int i = 0; i < order.size(); ++i)
        indexOf.insert(order.at(i), i);
    for (Contributor &c : contributors) {
        c.unionIndexOfRow = QVector<int>(c.keys.size() + 1, -1);
        for (int row = 1; row <= c.keys.size(); ++row)
            c.unionIndexOfRow[row] = indexOf.value(c.keys.at(row - 1));
    }

    grid.setRows(1);
    RedrawOffScope redrawOff(grid);
    const int rows = int(order.size());
    grid.setRows(rows + 1);
    summary.contributions.resize(rows);
    QVector<FigureSum> monthly(rows), yearToDate(rows), budget(rows);
    QVector<bool> described(rows, false);
    // Per roll-up row: each holding leaf's formula, renumbered ("" for a leaf
    // where the account is ordinary).
    QVector<QList<QString>> formulasOf(rows);
    const int last = grid.Cols() - 1;
    for (const Contributor &c : contributors) {
        // Grid row numbers of this leaf's rows in the roll-up, for its formulas.
        QVector<int> rollupRowOf(c.unionIndexOfRow.size(), 0);
        for (int row = 1; row < c.unionIndexOfRow.size(); ++row)
            rollupRowOf[row] = c.unionIndexOfRow.at(row) + 1;
        for (int row = 1; row < c.grid->Rows(); ++row) {
            const int index = c.unionIndexOfRow.at(row);
            const int target = index + 1;
            const QString m = c.grid->TextMatrix(row, ReportColumn::Monthly);
            const QString y = c.grid->TextMatrix(row, ReportColumn::YearToDate);
            const QString b = c.grid->TextMatrix(row, ReportColumn::Budget);
            monthly[index].add(m);
            yearToDate[index].add(y);
            budget[index].add(b);
            const QString name = c.grid->TextMatrix(row, ReportColumn::AccountName);
            const QString remark = c.grid->TextMatrix(row, ReportColumn::Remark);
            summary.contributions[index].append({c.deptCode, c.deptName, m, y, b, name, remark});
            formulasOf[index].append(renumberFormula(c.grid->TextMatrix(row, last), rollupRowOf));
            if (described.at(index)) {
                // A row one department shows (collected on behalf there) is shown.
                if (c.grid->RowHeight(row) > grid.RowHeight(target))
                    grid.setRowHeight(target, c.grid->RowHeight(row));
                continue;
            }
            described[index] = true;
            copyRowLook(*c.grid, row, grid, target);
            grid.setTextMatrix(target, ReportColumn::AccountCode, c.grid->TextMatrix(row, ReportColumn::AccountCode));
            grid.setTextMatrix(target, ReportColumn::AccountName, name);
            const QString formula = renumberFormula(c.grid->TextMatrix(row, last), rollupRowOf);
            grid.setTextMatrix(target, last - 1, renumberFormula(c.grid->TextMatrix(row, last - 1), rollupRowOf));
            grid.setTextMatrix(target, last, formula);
            grid.setTextMatrix(target, ReportColumn::Remark,
                               formula.isEmpty() ? remark : QStringLiteral("公式=") + formula);
        }
    }
    for (int index = 0; index < rows; ++index) {
        const int row = index + 1;
        grid.setTextMatrix(row, ReportColumn::Sequence, QString::number(row));
        const QString m = monthly.at(index).hasFigure() ? monthly.at(index).text() : QString();
        const QString y = yearToDate.at(index).hasFigure() ? yearToDate.at(index).text() : QString();
        // A budget of 0 shows as an empty cell, as in every department's report.
        const QString b = budget.at(index).isZero() ? QString() : budget.at(index).text();
        grid.setTextMatrix(row, ReportColumn::Monthly, m);
        grid.setTextMatrix(row, ReportColumn::YearToDate, y);
        grid.setTextMatrix(row, ReportColumn::Budget, b);
        grid.setTextMatrix(row, ReportColumn::Ratio, ratioText(b, y));
    }
    QList<int> ratesToRecompute;
    for (int index = 0; index < rows; ++index) {
        const int row = index + 1;
        const QList<QString> &formulas = formulasOf.at(index);
        bool dividesByRow = false;
        bool anyFormula = false;
        bool allFormula = true;
        for (const QString &f : formulas) {
            anyFormula = anyFormula || !f.isEmpty();
            allFormula = allFormula && !f.isEmpty();
            dividesByRow = dividesByRow || (!f.isEmpty() && formulaShape(f).dividesByRow);
        }
        if (dividesByRow || isRateAccountName(grid.TextMatrix(row, ReportColumn::AccountName))) {
            if (formulas.size() == 1)
                continue; // one department's rate: nothing was added up
            if (anyFormula && allFormula && formulas.count(formulas.first()) == formulas.size())
                ratesToRecompute.append(row);
            else
                blankRate(grid, row);
            continue;
        }
        if (!anyFormula || !allFormula)
            continue;
        // The sum of the leaves' rows is the leaves' formulas joined: a row
        // only some leaves have (an account another system names otherwise)
        // is named as well, so the formula expands to it and adds it.
        const std::optional<LinearFormula> joined = summedFormula(formulas);
        if (!joined || formulaShape(grid.TextMatrix(row, last)).linear == joined)
            continue;
        const QString text = linearFormulaText(*joined);
        grid.setTextMatrix(row, last - 1, text);
        grid.setTextMatrix(row, last, text);
        grid.setTextMatrix(row, ReportColumn::Remark, QStringLiteral("公式=") + text);
    }
    recomputeRates(grid, ratesToRecompute);
    return summary;
}

} // namespace kestrova
