#include "core/workbook/BatchExport.h"

#include "core/rollup/RollupScope.h"
#include "core/report/DepartmentFigures.h"
#include "core/report/DeptTree.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/ViewExport.h"
#include "core/views/ViewRun.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"

namespace kestrova {

namespace {

// Sheet label of a department: code, blank, name; a roll-up adds " 汇总".
QString sheetLabel(const DeptNode &node, bool rollup)
{
    return node.code + QLatin1Char(' ') + node.name + (rollup ? QStringLiteral(" 汇总") : QString());
}

// The departments of the run: without a list the company's and every region's
// roll-up first (each department with sub-departments, in tree order; not
// for a view, which is of one department's own report), then every leaf;
// with a list, the named ones in the order named.  A department the tree
// cannot hold is named, not silently left out.
QList<int> chosenDepartments(const QVector<DeptEntry> &list, const QVector<DeptNode> &nodes, const QStringList &codes,
                             bool withRollups, BatchOutcome &outcome,
                             const std::function<void(const QString &)> &progress)
{
    QList<int> chosen;
    if (codes.isEmpty()) {
        for (const bool rollups : {true, false})
            for (int i = 0; i < nodes.size(); ++i)
                if (nodes.at(i).hasChildren == rollups && (withRollups || !rollups))
                    chosen.append(i);
        QStringList named;
        for (const DeptEntry &entry : list) {
            const QString why = missingFromTreeReason(list, nodes, entry.Code);
            if (!why.isEmpty() && !named.contains(entry.Code)) {
                named.append(entry.Code);
                outcome.skipped.append({entry.Code, entry.Name, why});
                progress(entry.Code + QLatin1Char(' ') + entry.Name + QStringLiteral(": 跳过 (") + why + QLatin1Char(')'));
            }
        }
        return chosen;
    }
    for (const QString &code : codes) {
        const int index = findDeptNode(nodes, code);
        const QString why = missingFromTreeReason(list, nodes, code);
        if (index < 0)
            outcome.skipped.append({code, QString(), why.isEmpty() ? QStringLiteral("不在当前的部门列表中") : why});
        else if (!chosen.contains(index))
            chosen.append(index);
    }
    return chosen;
}

// Every leaf department a sheet of the run needs: the chosen leaves and the
// leaves below each chosen roll-up, once each.
QStringList leavesNeeded(const QVector<DeptNode> &nodes, const QList<int> &chosen)
{
    QStringList leaves;
    for (int index : chosen) {
        const QVector<int> below = nodes.at(index).hasChildren ? leafNodesBelow(nodes, index) : QVector<int>{index};
        for (int leaf : below)
            if (!leaves.contains(nodes.at(leaf).code))
                leaves.append(nodes.at(leaf).code);
    }
    return leaves;
}

} // namespace

BatchOutcome runBatchExport(Database &db, const BatchRequest &request,
                            const std::function<void(const QString &)> &progress)
{
    // Refuse a path that cannot be saved before computing anything.
    checkWorkbookPath(request.path);
    XlsxWorkbook workbook(request.path);

    const QVector<DeptEntry> list = readDepartmentList(db, true, QString());
    const QVector<DeptNode> nodes = 部门树加载(list, true);
    BatchOutcome outcome;
    const QList<int> chosen = chosenDepartments(list, nodes, request.deptCodes, !request.writesView, outcome, progress);

    const ReportPeriod period{request.year, request.month};
    // Every leaf's figures are read at once, and each leaf is computed once:
    // for its own sheet and for every roll-up above it.
    const SharedFigures shared = request.statements == StatementPath::SetBased
        ? readSharedFigures(db, leavesNeeded(nodes, chosen), period)
        : SharedFigures();
    StatisticsLeafReports reports(db, period, RunOptions{request.statements, &shared});
    // Names need only differ among this run's sheets: a sheet of the same name
    // already in the file is rewritten, as a single export rewrites it.
    QStringList taken;
    for (int index : chosen) {
        const DeptNode &node = nodes.at(index);
        const bool rollup = node.hasChildren;
        const QString label = sheetLabel(node, rollup);
        QString warning;
        QString reason;
        QString title = QStringLiteral("部门：") + node.name;
        QStringList noteLines;
        GridModel ownGrid;
        const GridModel *grid = &ownGrid;
        ViewResult view;
        if (rollup && request.writesView) {
            reason = QStringLiteral("有下级部门"); // a view is of one department's own report
        } else if (rollup) {
            const RollupResult result =
                rollupOfNode(nodes, index, reports, ownGrid, departmentsOutsideTree(list, nodes));
            if (result.outcome != RollupOutcome::Completed)
                reason = QStringLiteral("没有可以汇总的部门报表");
            title = rollupTitle(node.name, result.summary.summed);
            noteLines = rollupNoteLines(result.summary);
            warning = rollupWarningsLine(result.summary.warnings);
        } else if (request.writesView) {
            RecordingMessenger messenger;
            view = runViewForTarget(db, ViewRequest{request.view, period, false, RunOptions{request.statements, &shared}},
                                    ReportTarget{node.code, node.name, false}, ownGrid, messenger);
            LeafReport computed;
            computed.outcome = view.outcome;
            computed.message = view.message;
            computed.grid = std::make_shared<GridModel>(); // the view's grid is ownGrid
            reason = leafReportGap(computed);
        } else {
            const LeafReport &report = reports.reportFor(node.code, node.name);
            reason = leafReportGap(report);
            grid = report.grid.get();
            warning = report.warning;
        }
        if (reason.isEmpty() && grid->Rows() <= 1)
            reason = QStringLiteral("报表没有数据行");
        if (!reason.isEmpty()) {
            outcome.skipped.append({node.code, node.name, reason});
            progress(label + QStringLiteral(": 跳过 (") + reason + QLatin1Char(')'));
            continue;
        }
        const QString sheet = makeSheetName(label, taken);
        try {
            if (request.writesView) {
                ViewSheetRequest v;
                v.kind = request.view;
                v.view = grid;
                v.result = &view;
                v.reportMonth = period.monthNumber();
                v.title = QStringLiteral("部门：") + node.name;
                v.period = viewPeriodLine(view, request.year, request.month);
                v.today = request.today;
                const ViewSheet viewSheet = buildViewSheet(v);
                workbook.putSheet(sheet, viewSheet.table, viewSheet.hasChart ? &viewSheet.chart : nullptr);
            } else {
                ExportTable table = buildExportTable(*grid, captionedColumns(*grid), title,
                                                     exportPeriodLine(request.year, request.month), request.today);
                // The departments a roll-up leaves out, and its warnings, stay with it on paper.
                appendNoteLines(table, noteLines);
                workbook.putSheet(sheet, table);
            }
        } catch (const ExportError &e) {
            outcome.skipped.append({node.code, node.name, e.description()});
            progress(label + QStringLiteral(": 跳过 (") + e.description() + QLatin1Char(')'));
            continue;
        }
        taken.append(sheet);
        outcome.sheets.append(sheet);
        if (rollup)
            ++outcome.rollupSheets;
        progress(label + QStringLiteral(": 工作表 ") + sheet + QStringLiteral(", %1 行").arg(grid->Rows() - 1)
                 + (warning.isEmpty() ? QString() : QStringLiteral("；警告：") + warning));
    }
    if (!outcome.sheets.isEmpty())
        workbook.save(request.path);
    return outcome;
}

} // namespace kestrova
