/*
 * Reads ahead, in a few chunked statements, the plan, account and budget rows that many department
 * reports would otherwise each fetch for themselves. Each statement joins a derived table of
 * numbered keys, and readByKey splits the result back into one KeptRows per key by that number.
 * read keeps a key's rows only where they can stand for that report's own statement. The lookups
 * hand kept rows back as a Recordset, or null so that the caller sends its own statement.
 */
#include "core/report/PlanReadAhead.h"

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"

#include <QSet>

namespace kestrova {

namespace {

// Rows handed back one by one, as a statement's result would be.
class KeptRecordset : public Recordset {
public:
    // Only a reference is held, so the KeptRows, and the PlanReadAhead that owns it, must outlive
    // the recordset.
    explicit KeptRecordset(const KeptRows &rows) : m_rows(rows) {}
    bool eof() const override { return m_at >= m_rows.rows.size(); }
    void moveNext() override
    {
        if (!eof())
            ++m_at;
    }
    int fieldCount() const override { return int(m_rows.fields.size()); }
    QString fieldName(int index) const override { return m_rows.fields.value(index); }
    QVariant value(int index) const override
    {
        // Reading past the last row fails as a statement's result would; moveNext at the end
        // simply stays there.
        if (eof())
            throw DbError(QStringLiteral("没有当前记录。"));
        return m_rows.rows.at(m_at).value(index);
    }

private:
    const KeptRows &m_rows;
    qsizetype m_at = 0;
};

// The keys as a derived table 预读表(预读号, 预读键): the value the statement of
// one report puts between quotes, compared by the database as it compares
// that one, and its index for telling the rows apart.
QString keysTable(const QStringList &keys)
{
    // Example: keys {"A01", "B02"} give "(SELECT 0 AS 预读号, 'A01' AS 预读键 UNION ALL SELECT 1 AS 预读号,
    // 'B02' AS 预读键) 预读表". readInChunks never builds an empty chunk, so there is always at least
    // one member.
    QStringList rows;
    for (int i = 0; i < keys.size(); ++i)
        rows << QStringLiteral("SELECT %1 AS 预读号, '%2' AS 预读键").arg(i).arg(sqlEscape(keys.at(i)));
    return QStringLiteral("(") + rows.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") 预读表");
}

bool keyColumn(const QString &field)
{
    return field.compare(QStringLiteral("预读号"), Qt::CaseInsensitive) == 0
        || field.compare(QStringLiteral("预读键"), Qt::CaseInsensitive) == 0;
}

// Sends the statement and sorts its rows by key (预读号), without the key
// columns: each key's rows are what its own statement returns, in that order.
QVector<KeptRows> readByKey(Database &db, const QString &sql, int keys)
{
    // There is one entry per key, so a key that matched nothing still gets the field names and an
    // empty row list, which read needs to tell "no rows" from "not read".
    QVector<KeptRows> byKey(keys);
    auto rs = db.open(sql);
    QStringList fields;
    // kept maps each field kept to its column in the result, so a row is copied without the key
    // columns but in the result's column order.
    QVector<int> kept;
    for (int i = 0; i < rs->fieldCount(); ++i) {
        if (keyColumn(rs->fieldName(i)))
            continue;
        fields << rs->fieldName(i);
        kept << i;
    }
    for (KeptRows &rows : byKey)
        rows.fields = fields;
    const int keyIndex = rs->indexOf(QStringLiteral("预读号"));
    for (; !rs->eof(); rs->moveNext()) {
        bool ok = false;
        const int key = rs->value(keyIndex).toInt(&ok);
        // A row whose key number is missing or outside 0..keys-1 cannot be assigned to a key. The
        // DbError makes readInChunks drop the whole chunk.
        if (!ok || key < 0 || key >= keys)
            throw DbError(QStringLiteral("预读的行没有可用的预读号。"));
        QVector<QVariant> row;
        row.reserve(kept.size());
        for (int i : kept)
            row << rs->value(i);
        byKey[key].rows << row;
    }
    return byKey;
}

// Rows in 序 order whose order is the database's own choice: two of them
// share a 序 (or both have none).
bool sequenceTies(const KeptRows &rows)
{
    const int column = [&] {
        for (int i = 0; i < rows.fields.size(); ++i)
            if (rows.fields.at(i).compare(QStringLiteral("序"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // Without a 序 column, any two rows have no defined order.
    if (column < 0)
        return rows.rows.size() > 1;
    // Only neighbours are compared, since the rows arrive sorted by 序. A null next to a value
    // counts as ordered, while two nulls or two equal trimmed texts do not. Example: 序 1, 2, 2
    // ties at the third row, and 1 followed by null does not.
    for (int i = 1; i < rows.rows.size(); ++i) {
        const QVariant &a = rows.rows.at(i - 1).at(column);
        const QVariant &b = rows.rows.at(i).at(column);
        if (a.isNull() != b.isNull())
            continue;
        if (a.isNull() || a.toString().trimmed() == b.toString().trimmed())
            return true;
    }
    return false;
}

// Keys, `chunk` at a time; a failing statement leaves its keys unread.
template <typename Sql, typename Keep>
void readInChunks(Database &db, const QStringList &keys, int chunk, Sql sql, Keep keep)
{
    for (qsizetype from = 0; from < keys.size(); from += chunk) {
        const QStringList part = keys.mid(from, chunk);
        QVector<KeptRows> rows;
        // A DbError, including one for a bad key, skips only this chunk: its keys get no entry and
        // their reports send their own statements, while later chunks are still read.
        try {
            rows = readByKey(db, sql(part), int(part.size()));
        } catch (const DbError &) {
            continue;
        }
        for (int i = 0; i < part.size(); ++i)
            keep(part.at(i), rows[i]);
    }
}

QString systemIdOf(const KeptRows &plans)
{
    const int column = [&] {
        for (int i = 0; i < plans.fields.size(); ++i)
            if (plans.fields.at(i).compare(QStringLiteral("体系id"), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }();
    // The value is turned into an integer and back, as lookUpPlan does with 体系id, so both name a
    // system by the same text.
    return QString::number(plans.rows.at(0).value(column).toInt());
}

QString planOf(const KeptRows &plans)
{
    for (int i = 0; i < plans.fields.size(); ++i)
        if (plans.fields.at(i).compare(QStringLiteral("计划编号"), Qt::CaseInsensitive) == 0)
            return plans.rows.at(0).value(i).toString();
    return QString();
}

} // namespace

std::unique_ptr<Recordset> KeptRows::recordset() const
{
    return std::make_unique<KeptRecordset>(*this);
}

QString approvedPlansAheadSql(const QStringList &depts, const QString &year)
{
    // select * brings the 预读表 columns along and readByKey drops them, leaving the columns of 预算计划,
    // 预算体系索引 and 体系id as in approvedPlanSql. Within one key the rows come in the database's order,
    // which matters only for keys that are not kept.
    return QStringLiteral("select * , 预算体系索引.ID as 体系id From ") + keysTable(depts)
        + QStringLiteral(" inner join 预算计划 on 预算计划.部门代号 = 预读表.预读键 inner join 预算体系索引 on "
                         "预算计划.预算体系编号=预算体系索引.体系编号 where 预算计划.审核通过=1 and 年度='")
        + sqlEscape(year) + QStringLiteral("' order by 预读表.预读号");
}

QString anyPlansAheadSql(const QStringList &depts, const QString &year)
{
    return QStringLiteral("select 预读表.预读号, 预算计划.计划编号 From ") + keysTable(depts)
        + QStringLiteral(" inner join 预算计划 on 预算计划.部门代号 = 预读表.预读键 where 年度='") + sqlEscape(year)
        + QStringLiteral("' order by 预读表.预读号");
}

QString accountRowsAheadSql(const QStringList &systemIds)
{
    // Ordering by key and then 序 gives each key its rows in the order planAccountRowsSql returns
    // them.
    return QStringLiteral("select * From ") + keysTable(systemIds)
        + QStringLiteral(" inner join 预算体系明细表 on 预算体系明细表.体系id = 预读表.预读键 "
                         "Order by 预读表.预读号, 预算体系明细表.序");
}

QString budgetDetailsAheadSql(const QStringList &plans)
{
    // Only what the report shows of a detail: the twelve month columns of
    // every plan would be most of what crosses the link, and no report reads
    // them.
    return QStringLiteral("select 预读表.预读号, 预算详细.序, 预算详细.科目代码, 预算详细.年度预算总额, 预算详细.公式 From ")
        + keysTable(plans)
        + QStringLiteral(" inner join 预算详细 on 预算详细.计划编号 = 预读表.预读键 order by 预读表.预读号, 预算详细.序");
}

// Example: statements {s0, s1} give "SELECT 0 AS 预读号, 预读0.* FROM (s0) 预读0 UNION ALL SELECT 1 AS
// 预读号, 预读1.* FROM (s1) 预读1". UNION ALL needs the same column count in every member.
QString unitedStatementsSql(const QStringList &statements)
{
    QStringList members;
    for (int i = 0; i < statements.size(); ++i)
        members << QStringLiteral("SELECT %1 AS 预读号, 预读%1.* FROM (").arg(i) + statements.at(i)
                + QStringLiteral(") 预读%1").arg(i);
    return members.join(QStringLiteral(" UNION ALL "));
}

PlanReadAhead PlanReadAhead::read(Database &db, const QStringList &deptCodes, const QString &year, int chunk)
{
    PlanReadAhead ahead;
    ahead.m_year = year;
    // With a chunk below one the loop in readInChunks would never advance.
    chunk = qMax(1, chunk);
    QStringList depts;
    // Duplicates are dropped in first-seen order, so each department sits in one chunk and gets
    // one key number.
    for (const QString &dept : deptCodes)
        if (!depts.contains(dept))
            depts << dept;

    QStringList withoutPlan;
    QStringList systems;
    QStringList plans;
    readInChunks(db, depts, chunk, [&](const QStringList &part) { return approvedPlansAheadSql(part, year); },
                 [&](const QString &dept, const KeptRows &rows) {
                     // An empty result is kept as well, so approvedPlans can answer "no approved
                     // plan" once anyPlan is read. The department then goes on to the second
                     // statement.
                     if (rows.rows.isEmpty()) {
                         withoutPlan << dept;
                         ahead.m_approved.insert(dept, rows);
                     } else if (rows.rows.size() == 1) {
                         ahead.m_approved.insert(dept, rows);
                         const QString system = systemIdOf(rows);
                         if (!systems.contains(system))
                             systems << system;
                         const QString plan = planOf(rows);
                         if (!plans.contains(plan))
                             plans << plan;
                     }
                 });
    // Only departments with an empty approved result are asked about plans of any state, and each
    // read one gets true or false.
    readInChunks(db, withoutPlan, chunk, [&](const QStringList &part) { return anyPlansAheadSql(part, year); },
                 [&](const QString &dept, const KeptRows &rows) { ahead.m_anyPlan.insert(dept, !rows.rows.isEmpty()); });
    // Keys whose rows tie on 序 are left out, so those reports read the order from their own
    // statement.
    readInChunks(db, systems, chunk, accountRowsAheadSql, [&](const QString &system, const KeptRows &rows) {
        if (!sequenceTies(rows))
            ahead.m_accounts.insert(system, rows);
    });
    readInChunks(db, plans, chunk, budgetDetailsAheadSql, [&](const QString &plan, const KeptRows &rows) {
        if (!sequenceTies(rows))
            ahead.m_budgets.insert(plan, rows);
    });
    return ahead;
}

std::unique_ptr<Recordset> PlanReadAhead::approvedPlans(const QString &dept) const
{
    const auto it = m_approved.constFind(dept);
    if (it == m_approved.constEnd())
        return nullptr;
    // A department without an approved plan is only told apart from one with
    // a plan under review when that was read ahead too.
    if (it->rows.isEmpty() && !m_anyPlan.contains(dept))
        return nullptr;
    return it->recordset();
}

std::optional<bool> PlanReadAhead::anyPlan(const QString &dept) const
{
    const auto it = m_anyPlan.constFind(dept);
    if (it == m_anyPlan.constEnd())
        return std::nullopt;
    return it.value();
}

std::unique_ptr<Recordset> PlanReadAhead::accountRows(const QString &systemId) const
{
    const auto it = m_accounts.constFind(systemId);
    // Null means the rows were not read or were left out for ties on 序; the report then sends
    // planAccountRowsSql.
    return it == m_accounts.constEnd() ? nullptr : it->recordset();
}

std::unique_ptr<Recordset> PlanReadAhead::budgetDetails(const QString &plan) const
{
    const auto it = m_budgets.constFind(plan);
    return it == m_budgets.constEnd() ? nullptr : it->recordset();
}

QString PlanReadAhead::approvedPlan(const QString &dept) const
{
    const auto it = m_approved.constFind(dept);
    // This is also empty for a department whose several approved plans were not kept.
    return it == m_approved.constEnd() || it->rows.isEmpty() ? QString() : planOf(*it);
}

} // namespace kestrova
