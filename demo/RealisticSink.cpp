#include "demo/RealisticSink.h"

#include "demo/DemoFacts.h"

#include <QDate>

#include <cmath>

namespace kestrova::demo {

namespace {

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

int at(const TableDef &table, const char *column)
{
    const QString name = s(column);
    for (int i = 0; i < table.columns.size(); ++i)
        if (table.columns.at(i).name == name)
            return i;
    return -1;
}

// Every row asks which table it belongs to many times: the answer is kept per table.
bool is(const TableDef &table, const char *name)
{
    static thread_local QHash<const TableDef *, QHash<const char *, bool>> known;
    QHash<const char *, bool> &answers = known[&table];
    const auto it = answers.constFind(name);
    if (it != answers.cend())
        return *it;
    return answers[name] = table.name == s(name);
}

double cents(double v) { return std::round(v * 100.0) / 100.0; }
double tenThousandths(double v) { return std::round(v * 10000.0) / 10000.0; }

// Splits an amount in two parts that add up to it again to the cent.
std::pair<double, double> splitAmount(double amount)
{
    const double first = cents(amount * 0.4);
    return {first, cents(amount - first)};
}

// Document lines split in two: both halves share every listing sort key
// (date, document kind, document number), so listings meet ties.  Rent
// invoice lines stay whole: the rent statements join them to their rent
// records, which a second line would count twice.
bool splits(const TableDef &table, const RowValues &v, qint64 n)
{
    if (is(table, "报销单明细"))
        return n % 8 == 3;
    if (is(table, "人事费用") || is(table, "KC领用单"))
        return n % 6 == 2;
    if (is(table, "票据开票数据"))
        return n % 8 == 3 && !v.at(at(table, "科目代号")).toString().startsWith(QStringLiteral("4002"));
    if (is(table, "收入凭证明细"))
        return n % 6 == 2 && !v.at(at(table, "借方金额")).isNull();
    return false;
}

// The amount columns that are halved when a line is split.
QList<int> splitAmounts(const TableDef &table)
{
    QList<int> out;
    for (const char *name : {"金额", "税额", "借方金额"})
        if (const int i = at(table, name); i >= 0)
            out << i;
    return out;
}

// The amount column of a document line that receives extra decimals.
int amountColumn(const TableDef &table)
{
    if (is(table, "报销单明细") || is(table, "票据开票数据") || is(table, "人事费用") || is(table, "KC领用单"))
        return at(table, "金额");
    if (is(table, "WYZJ"))
        return at(table, "ZJ_JE");
    if (is(table, "收入凭证明细"))
        return at(table, "借方金额");
    return -1;
}

bool isDocumentTable(const TableDef &table)
{
    for (const char *name : {"报销单表", "票据", "收入凭证", "人事费用", "KC领用单", "WYZJ", "分摊单表"})
        if (is(table, name))
            return true;
    return false;
}

// The last moment of a month that a SQL Server datetime can hold.
QString monthEnd(const QString &dateTime)
{
    const QDate d = QDate::fromString(dateTime.left(10), Qt::ISODate);
    if (!d.isValid())
        return dateTime;
    return QDate(d.year(), d.month(), d.daysInMonth()).toString(Qt::ISODate) + QStringLiteral(" 23:59:59.997");
}

// A text long past nvarchar(4000): the note repeated, with a character outside GBK.
QString longNote(const QString &note)
{
    QString text;
    while (text.size() <= 4200)
        text += note + QStringLiteral("；𠀀");
    return text;
}

} // namespace

void RealisticSink::add(const TableDef &table, const RowValues &values)
{
    const qint64 n = ++m_received[table.name];
    if (!splits(table, values, n)) {
        pass(table, values);
        return;
    }
    RowValues first = values, second = values;
    for (int i : splitAmounts(table)) {
        if (values.at(i).isNull())
            continue;
        const auto [a, b] = splitAmount(values.at(i).toDouble());
        first[i] = a;
        second[i] = b;
    }
    if (is(table, "票据开票数据")) {
        // Lines of one invoice on one account are grouped by their item name.
        const int item = at(table, "项目");
        second[item] = values.at(item).toString() + s("（补）");
    }
    pass(table, first);
    pass(table, second);
}

void RealisticSink::pass(const TableDef &table, RowValues v)
{
    const qint64 k = ++m_emitted[table.name];
    const qint64 n = m_received.value(table.name);

    // Tables whose lines may be split number their rows afresh; nothing
    // refers to their IDs.
    if (is(table, "报销单明细") || is(table, "人事费用") || is(table, "KC领用单") || is(table, "票据开票数据")
        || is(table, "收入凭证明细"))
        v[0] = k;

    // Amounts with 3 and 4 decimals.
    if (const int i = amountColumn(table); i >= 0 && !v.at(i).isNull()) {
        if (k % 7 == 3)
            v[i] = tenThousandths(v.at(i).toDouble() + 0.005);
        else if (k % 7 == 5)
            v[i] = tenThousandths(v.at(i).toDouble() + 0.0037);
        if (k % 7 == 3 || k % 7 == 5) {
            if (const int tax = at(table, "税额"), rate = at(table, "税率"); tax >= 0 && rate >= 0) {
                const double r = v.at(rate).toDouble();
                v[tax] = tenThousandths(v.at(i).toDouble() * r / (1 + r));
            }
        }
    }

    // Datetimes with milliseconds (those SQL Server's datetime can hold:
    // the last digit 0, 3 or 7), and payments at a month's last moment.
    if (isDocumentTable(table)) {
        static const char *const millis[] = {".003", ".127", ".510", ".997"};
        for (int i = 0; i < table.columns.size(); ++i) {
            if (table.columns.at(i).type != ColumnType::Date || v.at(i).isNull())
                continue;
            const QString text = v.at(i).toString();
            if (text.size() == 19 && (k + i) % 5 == 1)
                v[i] = text + QLatin1String(millis[(k + i) % 4]);
        }
        const char *settled = is(table, "报销单表") ? "财务支付确认日期"
                            : is(table, "票据")     ? "收款日期"
                            : is(table, "收入凭证") ? "凭证日期"
                                                    : nullptr;
        if (settled && k % 10 == 4) {
            const int i = at(table, settled);
            if (!v.at(i).isNull())
                v[i] = monthEnd(v.at(i).toString());
        }
    }

    // Letter case: the busiest department's plan rows name their plan in
    // lower case, every other adjustment form too; charge item codes of the
    // rent records alternate.
    if (is(table, "预算详细")) {
        const int i = at(table, "计划编号");
        const QString plan = v.at(i).toString();
        if (plan.endsWith(QLatin1Char('-') + s(facts::busiestDepartment)))
            v[i] = plan.toLower();
    } else if (is(table, "预算调整审批单") && k % 2 == 1) {
        const int i = at(table, "预算计划编号");
        v[i] = v.at(i).toString().toLower();
    } else if (is(table, "WYZJ") && k % 2 == 0) {
        const int i = at(table, "ZJ_LX");
        v[i] = v.at(i).toString().toLower();
    }

    // NULLs in the columns the listings join with '+', names outside GBK.
    if (is(table, "票据")) {
        const int address = at(table, "地址"), payer = at(table, "付款人");
        if (k % 9 == 2)
            v[payer] = QVariant();
        else if (k % 9 == 5)
            v[address] = QVariant();
        else if (k % 13 == 6)
            v[payer] = v.at(payer).toString() + s("𠀀");
    }
    if (is(table, "报销单明细")) {
        const int note = at(table, "摘要");
        if (k % 997 == 500)
            v[note] = longNote(v.at(note).toString());
        else if (k % 11 == 7)
            v[note] = v.at(note).toString() + s("🏠");
    } else if (is(table, "报销单表") && n % 997 == 500) {
        const int reason = at(table, "事由");
        v[reason] = longNote(v.at(reason).toString());
    }

    // char(n)/nchar(n) columns hold their blanks up to the width.
    for (int i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &c = table.columns.at(i);
        if (!c.fixedWidthWhenRealistic() || v.at(i).isNull())
            continue;
        const QString text = v.at(i).toString();
        if (text.size() < c.length)
            v[i] = text.leftJustified(c.length, QLatin1Char(' '));
    }

    m_inner.add(table, v);
}

} // namespace kestrova::demo
