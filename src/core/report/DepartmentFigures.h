#pragma once

#include "core/report/DepartmentFiguresSql.h"
#include "core/report/PlanReadAhead.h"
#include "core/report/ReportPeriod.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace kestrova {

class Database;
class GridModel;

// What the execution amounts need of one budget detail of the plan, for both
// amount columns (index 0 the month, 1 the year to date).
struct AccountFigures {
    int sequence = 0;   // 序: the grid row
    QString code;       // 科目代码
    QString kind;       // 数据来源, empty for NULL
    double reimbursed[2] = {};  // 执行1
    double allocated[2] = {};   // 分摊1
    double personnel[2] = {};   // 人事1
    double material[2] = {};    // 物资1
    double income[2] = {};      // invoice and rent-collection income
    QString badSequence;        // why 序 names no row (a text that is no number), else empty
    QString badIncome[2];       // why the income of that column cannot be held to the cent, else empty
};

// The budget details of one run in 序 order.  `useStatements` is set when the
// read cannot stand for the statements as written: two details share a 序,
// and which of them the report shows is the database's choice.
struct DepartmentFigures {
    QVector<AccountFigures> accounts;
    bool useStatements = false;
};

// Reads every run's figures with two statements (one when no account can have
// rent income).  Returns nothing when the period is no date.  Throws DbError.
std::optional<QVector<DepartmentFigures>> readDepartmentFigures(Database &db, const QVector<FiguresRun> &runs,
                                                                const ReportPeriod &period);

// Figures read ahead for several runs, as the month-end batch shares them.
class SharedFigures {
public:
    SharedFigures() = default;
    SharedFigures(QVector<FiguresRun> runs, QVector<DepartmentFigures> figures)
        : m_runs(std::move(runs)), m_figures(std::move(figures)) {}
    // The figures of exactly this plan and department, or null.
    const DepartmentFigures *find(const QString &plan, const QString &dept) const;
    // The plans, account rows and budget details read with the figures.
    const PlanReadAhead &plans() const { return m_plans; }
    void setPlans(PlanReadAhead plans) { m_plans = std::move(plans); }

private:
    PlanReadAhead m_plans;
    QVector<FiguresRun> m_runs;
    QVector<DepartmentFigures> m_figures;
};

// The figures of several departments' reports read once: the plans, account
// rows and budget details of all of them (PlanReadAhead), then the set-based
// read of the figures of every approved plan.  What cannot be read here (a failing
// statement, a period that is no date) is left to each report, which then
// reads its own and says what failed.
SharedFigures readSharedFigures(Database &db, const QStringList &deptCodes, const ReportPeriod &period);

// Writes column 4 (monthly) or 5 (year to date) and the kind into column 8,
// in 序 order, exactly as the statements as written do, with the same checks
// in the same order; the grid is hidden while rows are written.  `plan` is
// the plan the figures are of, for messages.  Throws GridRowOutOfRange or
// BadStoredData.
void writeDepartmentFigures(GridModel &grid, const DepartmentFigures &figures, AmountVariant variant,
                            const QString &plan);

} // namespace kestrova
