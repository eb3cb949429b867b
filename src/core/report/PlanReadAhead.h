#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace kestrova {

class Database;
class Recordset;

// Rows of one statement kept for later, read by a report as if the statement
// had just been sent (field names, values, NULLs as they came).
struct KeptRows {
    QStringList fields;
    QVector<QVector<QVariant>> rows;
    std::unique_ptr<Recordset> recordset() const;
};

// What the reports of many departments read before their figures, read once
// for all of them: the approved plans of the year, whether a department
// without one has a plan at all, the account rows of every account system and
// the budget details of every plan.  Each report then uses these rows instead
// of its own statements, with every check it makes on them.
//
// Where the rows cannot stand for the department's own statement they are
// not kept, and that report sends its own: more than one approved plan (which
// the database returns first is its choice, and the message names them in
// that order), and rows of a system or plan that share a 序 (their order is
// the database's choice).  A statement that fails leaves its part unread.
class PlanReadAhead {
public:
    PlanReadAhead() = default;
    // One statement each for the plans, the plans under review (only when some
    // department has no approved plan), the account rows and the budget
    // details; `chunk` departments, systems or plans per statement.
    static PlanReadAhead read(Database &db, const QStringList &deptCodes, const QString &year, int chunk = 500);

    const QString &year() const { return m_year; }
    // The department's approved plans as approvedPlanSql returns them, or
    // null when they were not read ahead.
    std::unique_ptr<Recordset> approvedPlans(const QString &dept) const;
    // Whether a department without an approved plan has any plan of the
    // year (unapprovedPlanSql), when read ahead.
    std::optional<bool> anyPlan(const QString &dept) const;
    std::unique_ptr<Recordset> accountRows(const QString &systemId) const;
    std::unique_ptr<Recordset> budgetDetails(const QString &plan) const;
    // The plan the department's report will show (its one approved plan), or
    // "" when none was read ahead.
    QString approvedPlan(const QString &dept) const;

private:
    QString m_year;
    QHash<QString, KeptRows> m_approved;
    QHash<QString, bool> m_anyPlan;
    QHash<QString, KeptRows> m_accounts;
    QHash<QString, KeptRows> m_budgets;
};

// The statements of the read ahead (every value through sqlEscape): each
// names the key it was asked for in 预读号, the index into `keys`.
QString approvedPlansAheadSql(const QStringList &depts, const QString &year);
QString anyPlansAheadSql(const QStringList &depts, const QString &year);
QString accountRowsAheadSql(const QStringList &systemIds);
QString budgetDetailsAheadSql(const QStringList &plans);

// Several statements sent as one: each one's rows, with its index in
// `statements` in 预读号.  Each must name its columns uniquely and have no
// ORDER BY (it becomes a derived table).
QString unitedStatementsSql(const QStringList &statements);

} // namespace kestrova
