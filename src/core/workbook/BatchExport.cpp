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
#include "core/workbook/WorkbookLock.h"
#include "core/views/ViewReadAhead.h"
#include "core/views/ViewRun.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/common/Messenger.h"
#include "core/database/Database.h"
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

QString leafFailedMessage(const QString &code, const QString &name, const QString &message)
{
    return QStringLiteral("批量输出未完成：计算部门【%1 %2】时出错。\r\n").arg(code, name) + message;
}

// The first sheet: every sheet this run wrote with its department, then every
// department it left out with the reason.  Plain cells: a reader finds at a
// glance whether the workbook is whole.
ExportTable contentsTable(const BatchOutcome &outcome, const BatchRequest &request)
{
    ExportTable table;
    table.title = QStringLiteral("目录");
    table.period = exportPeriodLine(request.year, request.month);
    table.printDateLine = printDateLine(request.today);
    table.columnWidths = {36, 12, 28, 60};
    table.columnAlignments = {AlignLeftCenter, AlignLeftCenter, AlignLeftCenter, AlignLeftCenter};
    table.rows.append({QStringLiteral("工作表"), QStringLiteral("部门代号"), QStringLiteral("部门名称"),
                       QStringLiteral("说明")});
    table.rowShapes.append(RowShape{false, 0, false, true});
    for (const BatchSheet &sheet : outcome.written)
        table.rows.append({sheet.sheet, sheet.deptCode, sheet.deptName, sheet.note});
    const auto leftOut = [&table](const BatchSkip &skip, const QString &why) {
        table.rows.append({QStringLiteral("（未输出）"), skip.deptCode, skip.deptName, why});
    };
    for (const BatchSkip &skip : outcome.skipped)
        leftOut(skip, skip.reason);
    for (const BatchSkip &skip : outcome.leftOutOfRollups)
        leftOut(skip, skip.reason);
    return table;
}

} // namespace

QString batchContentsSheetName()
{
    return QStringLiteral("目录");
}

BatchOutcome runBatchExport(Database &db, const BatchRequest &request,
                            const std::function<void(const QString &)> &progress)
{
    // Refuse a path that cannot be saved before computing anything.
    checkWorkbookPath(request.path);
    // Held until the save: a second batch into this workbook reads it only
    // after this one's sheets are in it.
    const WorkbookRunLock lock(request.path, request.lockWaitMs, progress);
    XlsxWorkbook workbook(request.path);

    QVector<DeptEntry> list;
    try {
        list = readDepartmentList(db, true, QString());
    } catch (const DbError &e) {
        throw BatchFailure(QStringLiteral("批量输出未完成：读取部门列表时出错。\r\n") + e.description());
    }
    const QVector<DeptNode> nodes = 部门树加载(list, true);
    BatchOutcome outcome;
    const QList<int> chosen = chosenDepartments(list, nodes, request.deptCodes, !request.writesView, outcome, progress);

    const ReportPeriod period{request.year, request.month};
    // Every leaf's figures are read at once, and each leaf is computed once:
    // for its own sheet and for every roll-up above it.
    SharedFigures shared;
    try {
        if (request.statements == StatementPath::SetBased)
            shared = readSharedFigures(db, leavesNeeded(nodes, chosen), period);
    } catch (const DbError &e) {
        throw BatchFailure(QStringLiteral("批量输出未完成：读取各部门的执行数时出错。\r\n") + e.description());
    }
    // A view's own reads (the plan's rows, the months, last year) likewise.
    ViewReadAhead viewsAhead;
    if (request.writesView && request.statements == StatementPath::SetBased) {
        const QStringList leaves = leavesNeeded(nodes, chosen);
        QVector<ViewReadAheadRun> runs;
        for (const QString &leaf : leaves)
            if (const QString plan = shared.plans().approvedPlan(leaf); !plan.isEmpty())
                runs.append({plan, leaf});
        viewsAhead = ViewReadAhead::read(db, request.view, period, period.monthNumber(), runs, leaves);
    }
    StatisticsLeafReports reports(db, period, RunOptions{request.statements, &shared});
    // Names need only differ among this run's sheets: a sheet of the same name
    // already in the file is rewritten, as a single export rewrites it.
    QStringList taken{batchContentsSheetName()};
    QList<BatchSkip> leftOutOfRollups;
    for (int index : chosen) {
        const DeptNode &node = nodes.at(index);
        const bool rollup = node.hasChildren;
        const QString label = sheetLabel(node, rollup);
        QString warning;
        QString reason;
        QString title = QStringLiteral("部门：") + node.name;
        QStringList noteLines;
        QString gapsLine;
        QList<RollupGap> gaps;
        QString note;
        GridModel ownGrid;
        const GridModel *grid = &ownGrid;
        ViewResult view;
        if (rollup && request.writesView) {
            reason = QStringLiteral("有下级部门"); // a view is of one department's own report
        } else if (rollup) {
            const RollupResult result =
                rollupOfNode(nodes, index, reports, ownGrid, departmentsOutsideTree(list, nodes));
            if (result.outcome == RollupOutcome::Failed)
                throw BatchFailure(QStringLiteral("批量输出未完成：") + result.message);
            if (result.outcome != RollupOutcome::Completed)
                reason = QStringLiteral("没有可以汇总的部门报表");
            title = rollupTitle(node.name, result.summary.summed);
            noteLines = rollupNoteLines(result.summary);
            warning = rollupWarningsLine(result.summary.warnings);
            gapsLine = rollupGapsLine(result.summary.gaps);
            gaps = result.summary.gaps;
            note = QStringLiteral("汇总 %1 个部门").arg(result.summary.summed);
            if (!gapsLine.isEmpty())
                note += QStringLiteral("；") + gapsLine;
        } else if (request.writesView) {
            RecordingMessenger messenger;
            view = runViewForTarget(db, ViewRequest{request.view, period, false, RunOptions{request.statements, &shared}, &viewsAhead},
                                    ReportTarget{node.code, node.name, false}, ownGrid, messenger);
            if (view.outcome == RunOutcome::Failed && view.failure == FailureSource::Run)
                throw BatchFailure(leafFailedMessage(node.code, node.name, view.message));
            LeafReport computed;
            computed.outcome = view.outcome;
            computed.message = view.message;
            computed.grid = std::make_shared<GridModel>(); // the view's grid is ownGrid
            reason = leafReportGap(computed);
        } else {
            const LeafReport &report = reports.reportFor(node.code, node.name);
            if (report.failedRun())
                throw BatchFailure(leafFailedMessage(node.code, node.name, report.message));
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
        if (!warning.isEmpty())
            note += (note.isEmpty() ? QString() : QStringLiteral("；")) + QStringLiteral("警告：") + warning;
        outcome.written.append({sheet, node.code, node.name, note});
        for (const RollupGap &gap : gaps)
            leftOutOfRollups.append({gap.deptCode, gap.deptName, QStringLiteral("未计入“%1”：%2").arg(sheet, gap.reason)});
        if (rollup)
            ++outcome.rollupSheets;
        progress(label + QStringLiteral(": 工作表 ") + sheet + QStringLiteral(", %1 行").arg(grid->Rows() - 1)
                 + (warning.isEmpty() ? QString() : QStringLiteral("；警告：") + warning));
    }
    // A department a roll-up leaves out is named once, and not again when its
    // own sheet is already said to be missing.
    QStringList named;
    for (const BatchSkip &skip : outcome.skipped)
        named.append(skip.deptCode);
    for (const BatchSkip &skip : leftOutOfRollups) {
        if (named.contains(skip.deptCode))
            continue;
        named.append(skip.deptCode);
        outcome.leftOutOfRollups.append(skip);
    }
    if (!outcome.sheets.isEmpty()) {
        workbook.putFirstSheet(batchContentsSheetName(), contentsTable(outcome, request));
        workbook.save(request.path);
    }
    return outcome;
}

} // namespace kestrova
