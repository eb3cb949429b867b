#include "core/workbook/BatchExport.h"

#include "core/report/DeptTree.h"
#include "core/report/StatisticsRun.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/grid/GridModel.h"

namespace kestrova {

namespace {

// Sheet label of a department: code, blank, name; a roll-up adds " 汇总".
QString sheetLabel(const DeptNode &node, bool rollup)
{
    return node.code + QLatin1Char(' ') + node.name + (rollup ? QStringLiteral(" 汇总") : QString());
}

// The departments of the run: without a list the company's and every region's
// roll-up first (each department with sub-departments, in tree order), then
// every leaf; with a list, the named ones in the order named.
QList<int> chosenDepartments(const QVector<DeptNode> &nodes, const QStringList &codes, BatchOutcome &outcome)
{
    QList<int> chosen;
    if (codes.isEmpty()) {
        for (const bool rollups : {true, false})
            for (int i = 0; i < nodes.size(); ++i)
                if (nodes.at(i).hasChildren == rollups)
                    chosen.append(i);
        return chosen;
    }
    for (const QString &code : codes) {
        const int index = findDeptNode(nodes, code);
        if (index < 0)
            outcome.skipped.append({code, QString(), QStringLiteral("不在当前的部门列表中")});
        else if (!chosen.contains(index))
            chosen.append(index);
    }
    return chosen;
}

} // namespace

BatchOutcome runBatchExport(Database &db, const BatchRequest &request,
                            const std::function<void(const QString &)> &progress)
{
    // Refuse a path that cannot be saved before computing anything.
    checkWorkbookPath(request.path);
    XlsxWorkbook workbook(request.path);

    const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(db, true, QString()), true);
    BatchOutcome outcome;
    const QList<int> chosen = chosenDepartments(nodes, request.deptCodes, outcome);

    const ReportPeriod period{request.year, request.month};
    // Each leaf is computed once: for its own sheet and for every roll-up above it.
    StatisticsLeafReports reports(db, period);
    // Names need only differ among this run's sheets: a sheet of the same name
    // already in the file is rewritten, as a single export rewrites it.
    QStringList taken;
    for (int index : chosen) {
        const DeptNode &node = nodes.at(index);
        const bool rollup = node.hasChildren;
        const QString label = sheetLabel(node, rollup);
        QString reason;
        QString title = QStringLiteral("部门：") + node.name;
        QString gapsLine;
        GridModel rollupGrid;
        const GridModel *grid = &rollupGrid;
        if (rollup) {
            const RollupResult result = rollupOfNode(nodes, index, reports, rollupGrid);
            if (result.outcome != RollupOutcome::Completed)
                reason = QStringLiteral("没有可以汇总的部门报表");
            title = rollupTitle(node.name, result.summary.summed);
            gapsLine = rollupGapsLine(result.summary.gaps);
        } else {
            const LeafReport &report = reports.reportFor(node.code, node.name);
            reason = leafReportGap(report);
            grid = report.grid.get();
        }
        if (reason.isEmpty() && grid->Rows() <= 1)
            reason = QStringLiteral("报表没有数据行");
        if (!reason.isEmpty()) {
            outcome.skipped.append({node.code, node.name, reason});
            progress(label + QStringLiteral(": 跳过 (") + reason + QLatin1Char(')'));
            continue;
        }
        const QString sheet = makeSheetName(label, taken);
        ExportTable table = buildExportTable(*grid, captionedColumns(*grid), title,
                                             exportPeriodLine(request.year, request.month), request.today);
        // The departments a roll-up leaves out stay with it on paper.
        if (!gapsLine.isEmpty()) {
            QStringList line(table.columnCount());
            line.first() = gapsLine;
            table.rows.append(line);
        }
        try {
            workbook.putSheet(sheet, table);
        } catch (const ExportError &e) {
            outcome.skipped.append({node.code, node.name, e.description()});
            progress(label + QStringLiteral(": 跳过 (") + e.description() + QLatin1Char(')'));
            continue;
        }
        taken.append(sheet);
        outcome.sheets.append(sheet);
        if (rollup)
            ++outcome.rollupSheets;
        progress(label + QStringLiteral(": 工作表 ") + sheet + QStringLiteral(", %1 行").arg(grid->Rows() - 1));
    }
    if (!outcome.sheets.isEmpty())
        workbook.save(request.path);
    return outcome;
}

} // namespace kestrova
