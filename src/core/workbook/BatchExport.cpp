#include "core/workbook/BatchExport.h"

#include "core/report/DepartmentFigures.h"
#include "core/report/DeptTree.h"
#include "core/report/StatisticsRun.h"
#include "core/workbook/ExportPeriod.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/ViewExport.h"
#include "core/views/ViewRun.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/common/Messenger.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

namespace kestrova {

namespace {

QString lastMessage(const RecordingMessenger &messenger)
{
    return messenger.entries.isEmpty() ? QString() : messenger.entries.constLast().text;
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
    QList<int> chosen;
    BatchOutcome outcome;
    if (request.deptCodes.isEmpty()) {
        for (int i = 0; i < nodes.size(); ++i)
            if (!nodes.at(i).hasChildren)
                chosen.append(i);
        // A department the tree cannot hold is named, not silently left out.
        QStringList named;
        for (const DeptEntry &entry : list) {
            const QString why = missingFromTreeReason(list, nodes, entry.Code);
            if (!why.isEmpty() && !named.contains(entry.Code)) {
                named.append(entry.Code);
                outcome.skipped.append({entry.Code, entry.Name, why});
                progress(entry.Code + QLatin1Char(' ') + entry.Name + QStringLiteral(": 跳过 (") + why + QLatin1Char(')'));
            }
        }
    } else {
        for (const QString &code : request.deptCodes) {
            const int index = findDeptNode(nodes, code);
            const QString why = missingFromTreeReason(list, nodes, code);
            if (index < 0)
                outcome.skipped.append({code, QString(), why.isEmpty() ? QStringLiteral("不在当前的部门列表中") : why});
            else if (!chosen.contains(index))
                chosen.append(index);
        }
    }

    const ReportPeriod period{request.year, request.month};
    QStringList leaves;
    for (int index : chosen)
        if (!nodes.at(index).hasChildren)
            leaves.append(nodes.at(index).code);
    const SharedFigures shared =
        request.statements == StatementPath::SetBased ? readSharedFigures(db, leaves, period) : SharedFigures();
    // Names need only differ among this run's sheets: a sheet of the same name
    // already in the file is rewritten, as a single export rewrites it.
    QStringList taken;
    for (int index : chosen) {
        const DeptNode &node = nodes.at(index);
        const QString label = node.code + QLatin1Char(' ') + node.name;
        if (node.hasChildren) {
            outcome.skipped.append({node.code, node.name, QStringLiteral("有下级部门")});
            progress(label + QStringLiteral(": 跳过 (有下级部门)"));
            continue;
        }
        GridModel grid;
        RecordingMessenger messenger;
        const ReportTarget target{node.code, node.name, false};
        RunOutcome computed = RunOutcome::Failed;
        QString warning;
        ViewResult view;
        if (request.writesView) {
            view = runViewForTarget(db, ViewRequest{request.view, period, false, RunOptions{request.statements, &shared}},
                                    target, grid, messenger);
            computed = view.outcome;
        } else {
            报表表格初始化(grid);
            StatisticsObserver silent;
            const RunResult result =
                runStatistics(db, grid, messenger, target, period, silent, RunOptions{request.statements, &shared});
            computed = result.outcome;
            warning = result.warning;
        }
        QString reason;
        switch (computed) {
        case RunOutcome::Completed: break;
        case RunOutcome::NoPlan: reason = QStringLiteral("没有已审批的预算计划"); break;
        case RunOutcome::PlanUnderReview: reason = QStringLiteral("预算计划尚未审批"); break;
        case RunOutcome::HasSubDepartments: reason = QStringLiteral("有下级部门"); break;
        default: reason = QStringLiteral("统计失败: ") + lastMessage(messenger); break;
        }
        if (reason.isEmpty() && grid.Rows() <= 1)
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
                v.view = &grid;
                v.result = &view;
                v.reportMonth = period.monthNumber();
                v.title = QStringLiteral("部门：") + node.name;
                v.period = viewPeriodLine(view, request.year, request.month);
                v.today = request.today;
                const ViewSheet viewSheet = buildViewSheet(v);
                workbook.putSheet(sheet, viewSheet.table, viewSheet.hasChart ? &viewSheet.chart : nullptr);
            } else {
                workbook.putSheet(sheet, buildExportTable(grid, captionedColumns(grid), QStringLiteral("部门：") + node.name,
                                                          exportPeriodLine(request.year, request.month), request.today));
            }
        } catch (const ExportError &e) {
            outcome.skipped.append({node.code, node.name, e.description()});
            progress(label + QStringLiteral(": 跳过 (") + e.description() + QLatin1Char(')'));
            continue;
        }
        taken.append(sheet);
        outcome.sheets.append(sheet);
        progress(label + QStringLiteral(": 工作表 ") + sheet + QStringLiteral(", %1 行").arg(grid.Rows() - 1)
                 + (warning.isEmpty() ? QString() : QStringLiteral("；警告：") + warning));
    }
    if (!outcome.sheets.isEmpty())
        workbook.save(request.path);
    return outcome;
}

} // namespace kestrova
