#pragma once

#include "core/report/DeptTree.h"
#include "core/report/ReportPeriod.h"
#include "core/report/ShownReport.h"
#include "core/rollup/RollupReport.h"
#include "core/rollup/RollupScope.h"

#include <QString>
#include <QVector>

namespace kestrova {

class Database;
class GridModel;
class LeafReportSource;
struct LeafReport;

enum class RollupOutcome {
    Completed,         // at least one department summed
    NothingSummed,     // no department below has a finished report: header only
    UnknownDepartment, // not in the tree this user sees
    Failed,            // the department list, the figures or a leaf's report could not be read: nothing summed
};

struct RollupResult {
    RollupOutcome outcome = RollupOutcome::Failed;
    QString deptCode;
    QString deptName;
    int leaves = 0; // leaf departments below, summed or not
    RollupSummary summary;
    QString message; // for the outcomes other than Completed
};

// The roll-up of node `index` of `nodes` into `grid`, which is prepared here.
// The roll-up of a top-level department (the company) names the departments
// of `outsideTree` among those left out: no roll-up holds them, and the
// company's total is short by them.  A leaf whose report failed for a reason
// not its own (LeafReport::failedRun) fails the whole roll-up: the grid keeps
// its header only and the message names the department and the step; no leaf
// after it is computed.
RollupResult rollupOfNode(const QVector<DeptNode> &nodes, int index, LeafReportSource &reports, GridModel &grid,
                          const QVector<DeptOutsideTree> &outsideTree = {});

// The roll-up of one department for one user: the department must be in the
// tree that user sees, and only leaves of that tree are summed.  A leaf
// department's roll-up is its own report.
RollupResult runRollup(Database &db, const QString &deptCode, const RollupAccess &access, LeafReportSource &reports,
                       GridModel &grid);

// "汇总未完成：计算部门【<code> <name>】时出错。" and the leaf's own message.
QString rollupLeafFailedMessage(const LeafReport &report);

// The line under a roll-up naming each department left out and why; empty
// when none was.
QString rollupGapsLine(const QList<RollupGap> &gaps);

// The line under a roll-up naming each summed department whose own report
// warns, with the warning; empty when none does.
QString rollupWarningsLine(const QList<RollupWarning> &warnings);

// What goes under a roll-up's figures wherever they are shown, written or
// printed: the departments left out, then the departments whose reports warn.
QStringList rollupNoteLines(const RollupSummary &summary);

// One department left out: code, name and the reason in brackets.
QString rollupGapText(const RollupGap &gap);
// "未计入汇总：", the words before the departments left out.
QString rollupGapsLead();

} // namespace kestrova
