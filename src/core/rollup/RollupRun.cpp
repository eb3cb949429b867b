/*
 * Runs a department roll-up from start to finish. runRollup loads the department list and tree the
 * user may see, finds the requested node and hands it to rollupOfNode. rollupOfNode gathers the
 * leaves below that node, prepares the grid, has every leaf's report read ahead and checked, and
 * only then calls buildRollup to sum. The remaining functions turn a RollupSummary's gaps and
 * warnings into the note lines shown under a roll-up, each list joined by a full-width semicolon.
 */
#include "core/rollup/RollupRun.h"

#include "core/database/Database.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"
#include "core/rollup/LeafReports.h"

#include <QStringList>

namespace kestrova {

RollupResult rollupOfNode(const QVector<DeptNode> &nodes, int index, LeafReportSource &reports, GridModel &grid,
                          const QVector<DeptOutsideTree> &outsideTree)
{
    // The outcome starts as Failed, so every early return before the sums reports Failed together
    // with a message.
    RollupResult result;
    const DeptNode &node = nodes.at(index);
    result.deptCode = node.code;
    result.deptName = node.name;
    QVector<RollupLeaf> leaves;
    for (int leaf : leafNodesBelow(nodes, index))
        leaves.append({nodes.at(leaf).code, nodes.at(leaf).name});
    // Counts every leaf below the node, summed or not; a node that is itself a leaf yields one.
    result.leaves = int(leaves.size());
    QStringList codes;
    for (const RollupLeaf &leaf : leaves)
        codes.append(leaf.code);
    // The grid is prepared before anything is read, so a failed read or a failed leaf still leaves
    // it initialised.
    报表表格初始化(grid);
    // A sum of the departments that happened to finish before the connection
    // went is a wrong figure that looks right: the roll-up is made from every
    // leaf's report or not at all.  Each leaf is asked once here, in tree
    // order, and the first failure of the run ends it; the sums below get
    // the same kept reports.
    try {
        reports.readAhead(codes);
    } catch (const DbError &e) {
        result.message = QStringLiteral("汇总未完成：读取各部门的执行数时出错。\r\n") + e.description();
        return result;
    }
    // A second pass over the kept reports in tree order; the first failedRun ends the run with
    // that leaf's message, and any later failing leaf goes unnamed.
    for (const RollupLeaf &leaf : leaves) {
        const LeafReport &report = reports.reportFor(leaf.code, leaf.name);
        if (report.failedRun()) {
            result.message = rollupLeafFailedMessage(report);
            return result;
        }
    }
    result.summary = buildRollup(leaves, reports, grid);
    // Only a node without a parent names the departments outside the tree; for any other node
    // outsideTree is ignored.
    if (node.parentIndex < 0)
        for (const DeptOutsideTree &outside : outsideTree)
            result.summary.gaps.append({outside.code, outside.name, outside.reason});
    // For example, three leaves that all end up as gaps give summed 0, so the outcome is
    // NothingSummed even though gaps were listed.
    if (result.summary.summed > 0) {
        result.outcome = RollupOutcome::Completed;
    } else {
        result.outcome = RollupOutcome::NothingSummed;
        result.message = QStringLiteral("部门【%1】没有可以汇总的部门报表。").arg(node.name);
    }
    return result;
}

RollupResult runRollup(Database &db, const QString &deptCode, const RollupAccess &access, LeafReportSource &reports,
                       GridModel &grid)
{
    RollupResult result;
    result.deptCode = deptCode;
    QVector<DeptEntry> list;
    QVector<DeptNode> nodes;
    try {
        list = readDepartmentList(db, access.hasSpecialAudit, access.userDeptCode);
        // Both reads share one try block, so a DbError from either one gives Failed with the
        // database's description.
        nodes = 部门树加载(list, access.hasSpecialAudit);
    } catch (const DbError &e) {
        result.message = QStringLiteral("汇总未完成：读取部门列表时出错。\r\n") + e.description();
        return result;
    }
    const int index = findDeptNode(nodes, deptCode);
    // findDeptNode gives a negative index for a code missing from the tree this user sees.
    if (index < 0) {
        result.outcome = RollupOutcome::UnknownDepartment;
        result.message = QStringLiteral("部门【%1】不在当前的部门列表中。").arg(deptCode);
        return result;
    }
    // Without special audit the outside-tree list is empty, so even a top-level roll-up names no
    // outside departments.
    return rollupOfNode(nodes, index, reports, grid,
                        access.hasSpecialAudit ? departmentsOutsideTree(list, nodes) : QVector<DeptOutsideTree>{});
}

QString rollupWarningsLine(const QList<RollupWarning> &warnings)
{
    if (warnings.isEmpty())
        return {};
    QStringList parts;
    for (const RollupWarning &w : warnings) {
        QString text = w.text;
        // Line breaks inside a warning become blanks, so all warnings fit on one joined line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        parts << QStringLiteral("%1 %2：%3").arg(w.deptCode, w.deptName, text);
    }
    return QStringLiteral("汇总含有需要核对的部门数字：") + parts.join(QStringLiteral("；"));
}

QStringList rollupNoteLines(const RollupSummary &summary)
{
    QStringList lines;
    // Gaps come before warnings, and empty lines are dropped, so a summary with neither gives an
    // empty list.
    for (const QString &line : {rollupGapsLine(summary.gaps), rollupWarningsLine(summary.warnings)})
        if (!line.isEmpty())
            lines << line;
    return lines;
}

QString rollupLeafFailedMessage(const LeafReport &report)
{
    return QStringLiteral("汇总未完成：计算部门【%1 %2】时出错。\r\n").arg(report.deptCode, report.deptName)
        + report.message;
}

QString rollupGapText(const RollupGap &gap)
{
    return QStringLiteral("%1 %2（%3）").arg(gap.deptCode, gap.deptName, gap.reason);
}

QString rollupGapsLead()
{
    return QStringLiteral("未计入汇总：");
}

QString rollupGapsLine(const QList<RollupGap> &gaps)
{
    if (gaps.isEmpty())
        return {};
    QStringList parts;
    for (const RollupGap &gap : gaps)
        parts << rollupGapText(gap);
    // For example, two gaps give the lead words followed by "A 甲（r1）；B 乙（r2）".
    return rollupGapsLead() + parts.join(QStringLiteral("；"));
}

} // namespace kestrova
