/*
 * Finds stored values that the statistics run and the department listing could read differently.
 * storedWholeNumber turns one stored value into an int, or nothing. storedFormsSql joins one
 * SELECT per date or amount column of each document source into a single UNION ALL statement. Each
 * SELECT yields the rows whose value is not a plain ISO date, or not a plain number below
 * kLargestAmount. checkStoredForms runs that statement for a department, names up to
 * kFindingsNamed of the rows and throws BadStoredData if there is any row.
 */
#include "core/report/StoredData.h"

#include "core/database/Collation.h"
#include "core/database/Database.h"
#include "core/database/SqlQuote.h"

#include <QStringList>
#include <QVector>

#include <cmath>
#include <limits>

namespace kestrova {

std::optional<int> storedWholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        // Integer types are range-checked before narrowing, so an out-of-range count gives nothing
        // rather than a wrapped int.
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Only finite, whole values pass; 3.0 gives 3, 3.5 gives nothing. The magnitude test also
        // rejects the exact int minimum, since its absolute value exceeds the int maximum.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(d);
    }
    default: {
        bool ok = false;
        // Any other type, text included, goes through its trimmed text, so " 12 " gives 12 and
        // "12.0" gives nothing.
        const int n = value.toString().trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    }
}

} // namespace kestrova

namespace kestrova {

namespace {

// A stored date the report and the listing read alike: an ISO text, day
// first, then nothing or a time after a blank or a "T".
QString oddDate(const QString &column)
{
    // A value is odd unless it is text of four digits, dash, two digits, dash, two digits,
    // optionally followed by a blank or "T" and anything. Its month must also be 01–12 and its day
    // 01–31, compared as two-character text.
    return QStringLiteral("(%1 IS NOT NULL AND NOT (typeof(%1) = 'text' AND (%1 GLOB "
                          "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' OR %1 GLOB "
                          "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9][ T]*') AND substr(%1,6,2) BETWEEN '01' AND '12' "
                          "AND substr(%1,9,2) BETWEEN '01' AND '31'))")
        .arg(column);
}

// A stored amount that is no plain number, or one too large to add to the cent.
QString oddAmount(const QString &column)
{
    // A value is odd when it is a blob, or when it is text that is blank after trimming, holds any
    // character besides digits, dots and signs (so "1,000" or " 12"), holds two dots, or has a
    // sign after its first character. Any value whose magnitude reaches kLargestAmount is odd as
    // well.
    return QStringLiteral("(%1 IS NOT NULL AND (typeof(%1) = 'blob' OR (typeof(%1) = 'text' AND (trim(%1) = '' OR %1 "
                          "GLOB '*[^0-9.+-]*' OR %1 GLOB '*.*.*' OR %1 GLOB '?*[+-]*')) OR abs(CAST(%1 AS REAL)) >= %2))")
        .arg(column, QString::number(kLargestAmount, 'f', 0));
}

// Where the report and the listing read a department's documents: the table
// (with joins), the filters every statement of that source shares, the
// document's name and number, and the dates and amounts read.
struct Source {
    const char *document;
    const char *number;
    const char *from;
    const char *filter; // %1: the department
    QVector<const char *> dates;
    QVector<const char *> amounts;
};

const QVector<Source> &sources()
{
    // Each date column and each amount column of an entry becomes one SELECT. The same document
    // name can appear in several entries because its dates and amounts come from different joins.
    static const QVector<Source> list{
        {"报销单", "报销单表.报销单编号", "报销单表", "报销单表.部门代号 = %1 AND 报销单表.作废日期 IS NULL",
         {"报销单表.财务支付确认日期"}, {}},
        {"报销单", "报销单表.报销单编号", "报销单明细 INNER JOIN 报销单表 ON 报销单明细.报销单ID = 报销单表.报销单ID",
         "报销单表.部门代号 = %1 AND 报销单表.作废日期 IS NULL", {}, {"报销单明细.金额"}},
        // An allocation counts in the month its allocating claim was paid.
        {"报销单", "A.报销单编号",
         "报销单表 INNER JOIN 分摊单明细表 ON 报销单表.报销单编号 = 分摊单明细表.报销单编号 INNER JOIN 分摊单表 ON "
         "分摊单明细表.分摊单编号 = 分摊单表.分摊单编号 INNER JOIN 报销单表 A ON 分摊单表.报销单id = A.报销单ID",
         "报销单表.部门代号 = %1 AND A.作废日期 IS NULL", {"A.财务支付确认日期"}, {}},
        {"人事费用", "'ID ' || 人事费用.ID", "人事费用", "人事费用.预算部门 = %1 AND 人事费用.预算 = 1", {"人事费用.日期"},
         {"人事费用.金额"}},
        {"物资领用单", "KC领用单.领用单编号", "KC领用单", "KC领用单.部门编号 = %1 AND KC领用单.预算 = 1",
         {"KC领用单.提交日期", "KC领用单.领用日期"}, {"KC领用单.金额"}},
        {"票据", "票据.票据编号", "票据", "票据.开票部门编号 = %1 AND 票据.收款凭证编号 IS NOT NULL", {"票据.收款日期"}, {}},
        {"票据", "票据.票据编号", "票据开票数据 INNER JOIN 票据 ON 票据开票数据.票据id = 票据.ID",
         "票据.开票部门编号 = %1 AND 票据.收款凭证编号 IS NOT NULL", {}, {"票据开票数据.金额"}},
        {"租金收款", "WYZJ.发票号码",
         "WYZJ INNER JOIN 票据 ON 票据.票据编号 = WYZJ.发票号码 AND 票据.入库单编号 = WYZJ.票据入库单编号",
         "票据.开票部门编号 = %1 AND 票据.收款凭证编号 IS NOT NULL AND WYZJ.ZJ_Jzrq IS NULL AND WYZJ.ZJ_TZRQ IS NULL",
         {"WYZJ.ZJ_SKRQ"}, {"WYZJ.ZJ_JE"}},
        {"收入凭证", "收入凭证.凭证编号", "收入凭证", "收入凭证.收款部门编号 = %1 AND 收入凭证.作废日期 IS NULL",
         {"收入凭证.凭证日期", "收入凭证.交审日期"}, {}},
        {"收入凭证", "收入凭证.凭证编号", "收入凭证明细 INNER JOIN 收入凭证 ON 收入凭证明细.凭证ID = 收入凭证.ID",
         "收入凭证.收款部门编号 = %1 AND 收入凭证.作废日期 IS NULL", {}, {"收入凭证明细.借方金额"}},
    };
    return list;
}

// At most this many findings are named; one is enough to stop, a few show
// whether the fault is one record or a whole import.
constexpr int kFindingsNamed = 5;

QString quotedText(const QString &value)
{
    return QLatin1Char('\'') + sqlEscape(value) + QLatin1Char('\'');
}

bool plainNumberText(const QString &text, double *value)
{
    bool ok = false;
    *value = text.trimmed().toDouble(&ok);
    return ok && !text.contains(QLatin1Char(',')) && !text.trimmed().isEmpty();
}

} // namespace

bool amountKeepsCents(double value)
{
    // This is the same bound oddAmount uses: a magnitude equal to kLargestAmount is already out of
    // range.
    return std::isfinite(value) && std::fabs(value) < kLargestAmount;
}

QString amountBeyondCentsText()
{
    return QStringLiteral("超出能精确计算到分的范围（绝对值须小于 10 万亿）");
}

bool sameAccountCode(const QString &a, const QString &b)
{
    return sameCode(a, b);
}

QString storedFormsSql(const QString &dept)
{
    QStringList members;
    for (const Source &s : sources()) {
        // The department is quoted and escaped before it replaces %1 in the source's filter.
        const QString filter = QString::fromUtf8(s.filter).arg(quotedText(dept));
        auto member = [&](const char *column, bool date) {
            const QString c = QString::fromUtf8(column);
            // The field name shown is the column without its table, e.g. "报销单表.金额" becomes "金额".
            const QString field = c.section(QLatin1Char('.'), 1);
            members << QStringLiteral("SELECT '%1' AS 单据, %2 AS 编号, '%3' AS 字段, '%4' AS 类, %5 AS 值 FROM %6 WHERE %7 AND %8")
                           .arg(QString::fromUtf8(s.document), QString::fromUtf8(s.number), field,
                                date ? QStringLiteral("日期") : QStringLiteral("金额"), c, QString::fromUtf8(s.from),
                                filter, date ? oddDate(c) : oddAmount(c));
        };
        for (const char *column : s.dates)
            member(column, true);
        for (const char *column : s.amounts)
            member(column, false);
    }
    // The LIMIT covers the whole union and fetches one row past kFindingsNamed, so the caller can
    // tell that more findings exist without reading them all.
    return members.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT %1").arg(kFindingsNamed + 1);
}

void checkStoredForms(Database &db, const QString &dept)
{
    // When the database reports that it does not keep values as given, no check is made and
    // nothing is thrown.
    if (!db.keepsValuesAsGiven())
        return;
    QStringList findings;
    bool more = false;
    for (auto rs = db.open(storedFormsSql(dept)); !rs->eof(); rs->moveNext()) {
        // A sixth row only sets `more`, which adds a trailing "……" to the message instead of
        // naming that row.
        if (findings.size() == kFindingsNamed) {
            more = true;
            break;
        }
        const QString record = rs->text(QStringLiteral("单据")) + QLatin1Char(' ') + rs->text(QStringLiteral("编号"));
        const QString field = rs->text(QStringLiteral("字段"));
        const QVariant value = rs->value(QStringLiteral("值"));
        const QString text = value.toString();
        if (rs->text(QStringLiteral("类")) == QStringLiteral("日期")) {
            findings << QStringLiteral("%1 的%2为“%3”，不是“yyyy-mm-dd”形式的日期").arg(record, field, text);
            continue;
        }
        double amount = 0;
        // An amount that is stored as a number, or whose text reads as a plain number, can only be
        // odd for its size. Anything else is reported as not a number.
        const bool number = value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::LongLong
            || value.metaType().id() == QMetaType::Int || plainNumberText(text, &amount);
        if (number)
            findings << QStringLiteral("%1 的%2 %3 %4").arg(record, field, text, amountBeyondCentsText());
        else
            findings << QStringLiteral("%1 的%2为“%3”，不是数值").arg(record, field, text);
    }
    if (findings.isEmpty())
        return;
    throw BadStoredData{QStringLiteral("部门 %1 的单据中有报表和执行明细无法一致读取的数据：\r\n").arg(dept)
                        + findings.join(QStringLiteral("\r\n")) + (more ? QStringLiteral("\r\n……") : QString())
                        + QStringLiteral("\r\n请先在业务系统中更正这些单据。")};
}

} // namespace kestrova
