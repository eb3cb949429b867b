/*
 * Fills the detail grid with the document lines behind one report account and adds their total.
 * runDetailListing checks stored forms and, for income accounts, reads the nature mappings. It
 * then opens the union statement built by detailListingSql and writes one row per record while
 * Redraw is off, widening columns through WidthFitter. A second pass reads the amounts and marks
 * back from the grid, signs them with detailTotalSign, adds them exactly in Money and appends a
 * total row. detailFormulaLine supplies the text returned for display under the grid; the two
 * named entry points differ only in the period they pass.
 */
#include "core/listing/DetailListing.h"

#include "core/database/Collation.h"
#include "core/report/AccountKind.h"
#include "core/report/InvoiceIncome.h"
#include "core/report/StoredData.h"
#include "core/formula/NumberFormat.h"
#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cmath>

namespace kestrova {

namespace {

// Columns of the detail grid.
constexpr int kColNumber = 0;
constexpr int kColDocumentKind = 1;
constexpr int kColDocumentNumber = 2;
constexpr int kColAccountCode = 3;
constexpr int kColAccountName = 4;
constexpr int kColDate = 5;
constexpr int kColSummary = 6;
// On the total row, column 0 stays empty, the label goes in column 1 and the exact sum goes here.
constexpr int kColAmount = 7;
// Added to each measured width: a text measured at 1200 twips asks for 1290.
constexpr int kWidthMargin = 90; // twips beside the text

// Measures each distinct text once: a long listing repeats the same account
// name, code, mark and document kind on every row.
class WidthFitter {
public:
    // Holds a reference to the caller's function, so that function must outlive the fitter;
    // runDetailListing passes its own parameter, which does.
    explicit WidthFitter(const TextWidthFunction &measure) : m_measure(measure) {}

    // Only ever widens. Each cell of the row is compared with its column's current width: 1290
    // against the default 960 sets 1290, while 800 against 1290 changes nothing.
    void widenFor(GridModel &grid, int row)
    {
        for (int k = 0; k < grid.Cols(); ++k) {
            const int w = width(grid.TextMatrix(row, k)) + kWidthMargin;
            if (w > grid.ColWidth(k))
                grid.setColWidth(k, w);
        }
    }

private:
    int width(const QString &text)
    {
        // Empty cells need no room and are neither measured nor cached.
        if (text.isEmpty())
            return 0;
        // A text is measured the first time it is seen and then stored; an empty measuring
        // function falls back to the grid's estimate.
        auto it = m_cache.constFind(text);
        if (it == m_cache.constEnd())
            it = m_cache.insert(text, m_measure ? m_measure(text) : GridModel::estimateTextWidth(text));
        return it.value();
    }

    const TextWidthFunction &m_measure;
    QHash<QString, int> m_cache;
};

// Text of a field; NULL reads as "".
QString fieldText(const Recordset &rs, int index)
{
    const QVariant v = rs.value(index);
    return v.isNull() ? QString() : v.toString();
}

QString amountText(const QVariant &value)
{
    // NULL gives an empty cell. A value that converts to a number is shown in the 0.00 pattern;
    // anything else is shown as its own text, which the total pass later reads with leadingNumber.
    if (value.isNull())
        return QString();
    bool ok = false;
    const double amount = value.toDouble(&ok);
    return ok ? formatNumber(amount, NumberPattern::ZeroDot00) : value.toString();
}

// Field positions of the listing result, looked up once.  The listing's
// columns are named by its first member; the order is the fallback when a
// back end names the union's columns differently.
struct ListingFields {
    int code, amount, mark, date, summary, kind, number;

    explicit ListingFields(const Recordset &rs)
    {
        // A name the result does not carry falls back to that field's position in the members'
        // select list, 0 to 6.
        auto find = [&rs](const char *name, int position) {
            const int i = rs.indexOf(QString::fromUtf8(name));
            return i >= 0 ? i : position;
        };
        code = find("科目代号", 0);
        amount = find("月度明细", 1);
        mark = find("说明", 2);
        date = find("日期", 3);
        summary = find("摘要", 4);
        kind = find("单据类型", 5);
        number = find("单据编号", 6);
    }
};

QVector<NatureMapping> readNatureMappings(Database &db, const QString &code)
{
    // Builds one (nature, charge item) pair per row of the mapping table for this account, in
    // result order. No rows leaves the list empty, and the plain invoice member is then used.
    QVector<NatureMapping> mappings;
    auto rs = db.open(natureMappingsSql(code));
    while (!rs->eof()) {
        mappings.append({rs->text(QStringLiteral("性质")), rs->text(QStringLiteral("收费项目代号"))});
        rs->moveNext();
    }
    return mappings;
}

} // namespace

QString detailDateText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    // Native date and date-time values are formatted directly; a date-time loses its time of day.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        break;
    }
    // Embedded back ends hand dates over as ISO texts ("2024-03-05" or
    // "2024-03-05 00:00:00"); a text that is no date is shown as it is.
    const QString text = value.toString();
    // Only the first ten characters are parsed, which drops any time part.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// An income account counts 收入 as +1 and 报销 as -1 but ignores 借方 (0). An expense account counts 借方
// as +1 and 收入 as -1, and a collected-on-behalf account counts 收入 as +1 and 借方 as -1. Any other
// account kind counts nothing, so its total is 0.
int detailTotalSign(const QString &mark, const QString &kind)
{
    const bool income = mark == QStringLiteral("收入");
    const bool debit = mark == QStringLiteral("借方");
    const bool expense = mark == QStringLiteral("报销") || mark == QStringLiteral("分摊")
        || mark == QStringLiteral("人事") || mark == QStringLiteral("物资");
    if (sameCode(kind, kIncomeKind))
        return income ? 1 : expense ? -1 : 0;
    if (sameCode(kind, kExpenseKind))
        return income ? -1 : (expense || debit) ? 1 : 0;
    if (sameCode(kind, kOnBehalfKind))
        return income ? 1 : (expense || debit) ? -1 : 0;
    return 0;
}

QString detailFormulaLine(DetailPeriod period, const QString &kind)
{
    // The monthly texts leave out 分摊 and the year-to-date texts name it; a kind that is none of
    // the three gives an empty text.
    if (period == DetailPeriod::Monthly) {
        if (sameCode(kind, kIncomeKind))
            return QStringLiteral("月度执行数计算公式：收入 - 报销费用 - 人事费用 - 物资领用");
        // Collected-on-behalf accounts show the expense text, although their
        // total counts income minus the expense sources.
        if (sameCode(kind, kExpenseKind) || sameCode(kind, kOnBehalfKind))
            return QStringLiteral("月度执行数计算公式： 报销费用 + 人事费用 + 收入凭证借方 + 物资领用 - 收入");
        return QString();
    }
    if (sameCode(kind, kIncomeKind))
        return QStringLiteral("执行数计算公式：收入 - 报销费用-分摊费用 - 人事费用 - 物资领用");
    if (sameCode(kind, kExpenseKind))
        return QStringLiteral("执行数计算公式： 报销费用 +分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入");
    if (sameCode(kind, kOnBehalfKind))
        return QStringLiteral("执行数计算公式： 报销费用 + 分摊费用+ 人事费用 + 收入凭证借方 + 物资领用 - 收入");
    return QString();
}

std::optional<QString> runDetailListing(DetailPeriod period, GridModel &grid, Database &db,
                                        const ReportPeriod &texts, const DetailAccount &account,
                                        const TextWidthFunction &textWidth)
{
    // The period texts plus the account's department and code are the four values every statement
    // template is filled with.
    const DetailStatementValues values{texts.year, texts.month, account.dept, account.code};
    // The report refuses documents whose dates or amounts it would read
    // otherwise than this listing; the listing refuses the same ones.
    checkStoredForms(db, account.dept);
    QVector<NatureMapping> mappings;
    // Only income accounts read nature mappings; every other kind passes an empty list.
    if (sameCode(account.kind, kIncomeKind))
        mappings = readNatureMappings(db, account.code);
    auto rs = db.open(detailListingSql(period, values, account.kind, mappings));

    const QString name = account.name.trimmed();
    // The last column (备注 in the 9-column detail grid) receives each line's mark, which the total
    // pass reads back.
    const int markCol = grid.Cols() - 1;
    WidthFitter fitter(textWidth);
    {
        RedrawOffScope redrawOff(grid);
        // Drops the previous listing's rows and keeps the header. Column widths are kept, so they
        // only grow from one listing to the next.
        grid.setRows(1);
        const ListingFields f(*rs);
        while (!rs->eof()) {
            // The new row's index doubles as its sequence number because row 0 is the header, so
            // the first line gets 1.
            const int r = grid.Rows();
            grid.setRows(r + 1);
            grid.setTextMatrix(r, kColNumber, QString::number(r));
            grid.setTextMatrix(r, kColDocumentKind, fieldText(*rs, f.kind));
            const QVariant number = rs->value(f.number);
            // A document number is shown behind one blank; NULL leaves the cell empty.
            grid.setTextMatrix(r, kColDocumentNumber,
                               number.isNull() ? QString() : QLatin1Char(' ') + number.toString());
            // A line without account code shows an empty cell instead of
            // breaking off the listing.
            grid.setTextMatrix(r, kColAccountCode, fieldText(*rs, f.code));
            grid.setTextMatrix(r, kColAccountName, name);
            grid.setTextMatrix(r, kColDate, detailDateText(rs->value(f.date)));
            grid.setTextMatrix(r, kColSummary, fieldText(*rs, f.summary));
            const QVariant amount = rs->value(f.amount);
            bool isNumber = false;
            const double value = amount.toDouble(&isNumber);
            // A NULL or non-numeric amount is not checked and is shown as it is. A failing amount
            // throws with the rows written so far left in the grid, and the scope still switches
            // Redraw back on.
            if (!amount.isNull() && isNumber && !amountKeepsCents(value))
                throw BadStoredData{QStringLiteral("%1 %2 的金额 %3 %4，请检查这张单据。")
                                        .arg(fieldText(*rs, f.kind), fieldText(*rs, f.number))
                                        .arg(value)
                                        .arg(amountBeyondCentsText())};
            grid.setTextMatrix(r, kColAmount, amountText(amount));
            grid.setTextMatrix(r, markCol, fieldText(*rs, f.mark));
            fitter.widenFor(grid, r);
            rs->moveNext();
        }
    }
    // When no record was read, only the header row remains and nothing is returned, so the caller
    // keeps its formula line.
    if (grid.Rows() == 1)
        return std::nullopt;

    // This second scope lasts to the end of the function, covering the total pass and the total
    // row.
    RedrawOffScope redrawOff(grid);
    // The lines add as the database adds amounts, exactly; the doubles only
    // tell a total too large for its cents.
    double total = 0;
    Money exact;
    for (int r = 1; r < grid.Rows(); ++r) {
        // Marks and amounts are read back from the cells, so the total is built from exactly what
        // is shown; for example, 1234.50 marked 报销 in an income account adds -1234.5.
        const int sign = detailTotalSign(grid.TextMatrix(r, markCol), account.kind);
        if (sign == 0)
            continue;
        const double line = sign * leadingNumber(grid.TextMatrix(r, kColAmount));
        total += line;
        // A line beyond cents stays out of the exact sum and enters only the double total.
        if (amountKeepsCents(line))
            exact += Money::fromDouble(line);
    }
    // This throws before the total row is added, so the listed lines are left without a total.
    if (!amountKeepsCents(total))
        throw BadStoredData{QStringLiteral("科目【%1 %2】的执行明细合计 %3 %4。")
                                .arg(account.code, name)
                                .arg(total)
                                .arg(amountBeyondCentsText())};
    // The total row carries a label in the document-kind column and the exact sum in the amount
    // column; its mark cell stays empty, so it never feeds a later sign.
    const int r = grid.Rows();
    grid.setRows(r + 1);
    grid.setTextMatrix(r, kColDocumentKind,
                       period == DetailPeriod::Monthly ? QStringLiteral("月度执行数") : QStringLiteral("执行数"));
    grid.setTextMatrix(r, kColAmount, formatNumber(exact.toDouble(), NumberPattern::ZeroDot00));
    fitter.widenFor(grid, r);
    // An account of another kind returns an empty text rather than nothing, so the caller replaces
    // its line with an empty one.
    return detailFormulaLine(period, account.kind);
}

std::optional<QString> 月度执行明细(GridModel &grid, Database &db, const ReportPeriod &period,
                                  const DetailAccount &account, const TextWidthFunction &textWidth)
{
    return runDetailListing(DetailPeriod::Monthly, grid, db, period, account, textWidth);
}

std::optional<QString> 累计执行明细(GridModel &grid, Database &db, const ReportPeriod &period,
                                  const DetailAccount &account, const TextWidthFunction &textWidth)
{
    return runDetailListing(DetailPeriod::YearToDate, grid, db, period, account, textWidth);
}

} // namespace kestrova
