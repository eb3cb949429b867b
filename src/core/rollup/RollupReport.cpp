#include "core/rollup/RollupReport.h"

#include "core/formula/NumberFormat.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/rollup/FigureSum.h"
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

} // namespace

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
            if (described.at(index))
                continue;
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
    return summary;
}

} // namespace kestrova
