/*
 * Fills one department's report grid for a period. It finds the department's one approved plan,
 * lists the plan's account rows in 序 order and writes each row's annual budget. It then fills the
 * monthly and the year-to-date amounts, each followed by a formula pass, and finally ratios,
 * styles and remarks. On the set-based path, plan, account and budget rows come from a shared
 * PlanReadAhead of the same year, otherwise from the statements here. Each step runs under
 * runStep, which turns errors into a RunFailure naming the step; runStatistics catches it,
 * restores the grid and reports the outcome.
 */
#include "core/report/StatisticsRun.h"

#include "core/database/Collation.h"
#include "core/report/AccountKind.h"
#include "core/report/DepartmentFigures.h"
#include "core/report/DeptTree.h"
#include "core/report/ExecutionAmounts.h"
#include "core/report/StoredData.h"
#include "core/formula/FormulaCycles.h"
#include "core/formula/FormulaEvaluator.h"
#include "core/formula/FormulaPass.h"
#include "core/formula/NumberFormat.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/database/SqlQuote.h"
#include "core/grid/GridModel.h"
#include "core/grid/RedrawOff.h"
#include "core/grid/ReportColumns.h"
#include "core/grid/ReportGridLayout.h"

#include <QVector>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace kestrova {

namespace {

// One 预算详细 record of the plan; only the annual total is shown, the rest
// travels with the entry.
struct BudgetDetail {
    QString plan;
    QString code;
    double annualTotal = 0;
    double months[12] = {};
    QString formula;
    // This is the 1-based position in read order, and also the grid row the budget lands on, since
    // row 0 is the header.
    int number = 0;
    QString sequence; // 序 as stored, for messages
};

// A failure of the run, already worded for the user.
struct RunFailure {
    QString text;
    FailureSource source = FailureSource::Run;
};

RunFailure failureAt(const QString &step, const QString &detail, FailureSource source = FailureSource::Run)
{
    return {statisticsFailureMessage(step, detail), source};
}

QString accountLabel(const GridModel &grid, int row)
{
    // A row outside the account rows, such as the header or one past the end, is named only by its
    // number.
    if (row < 1 || row >= grid.Rows())
        return QStringLiteral("第%1行").arg(row);
    const QString code = grid.TextMatrix(row, ReportColumn::AccountCode);
    const QString name = grid.TextMatrix(row, ReportColumn::AccountName).trimmed();
    return QStringLiteral("科目【%1 %2】（第%3行）").arg(code, name).arg(row);
}

// Runs one step and turns whatever it raises into a worded failure.
template <typename Step>
void runStep(const QString &what, Step &&step)
{
    // A RunFailure from a nested step passes through unchanged so it is not worded twice. The
    // specific types are caught before std::exception, which takes only what they leave.
    try {
        step();
    } catch (const RunFailure &) {
        throw;
    } catch (const DbError &e) {
        throw failureAt(what, e.description());
    } catch (const BadStoredData &e) {
        throw failureAt(what, e.description, FailureSource::StoredData);
    } catch (const GridRowOutOfRange &e) {
        // rows counts the header, so the last account row is rows - 1: with 21 grid rows the
        // message says rows 1 to 20.
        throw failureAt(what,
                        QStringLiteral("科目【%1】的序为 %2，报表只有第 1 至 %3 行。")
                            .arg(e.accountCode)
                            .arg(e.sequence)
                            .arg(e.rows - 1),
                        FailureSource::StoredData);
    } catch (const std::exception &e) {
        throw failureAt(what, QString::fromLocal8Bit(e.what()));
    }
}

void formulaPass(GridModel &grid, int column)
{
    const QString what = column == ReportColumn::Monthly ? QStringLiteral("计算月度执行数公式")
                                                 : QStringLiteral("计算本年累计执行数公式");
    // A FormulaError is reported as stored data at the row it names, together with the formula and
    // the reason.
    try {
        公式计算轮次(grid, column);
    } catch (const FormulaError &e) {
        throw failureAt(what,
                        QStringLiteral("%1 的公式【%2】无法计算：%3")
                            .arg(accountLabel(grid, e.row()), e.formula(), e.reason()),
                        FailureSource::StoredData);
    } catch (const std::exception &e) {
        throw failureAt(what, QString::fromLocal8Bit(e.what()));
    }
}

// The rows a report read ahead with other reports, when they are there;
// otherwise its own statement.
const PlanReadAhead *readAheadFor(const RunOptions &options, const QString &year)
{
    // The Literal path never uses read-ahead rows, and rows read for another year would name other
    // plans.
    if (options.statements != StatementPath::SetBased || !options.shared || options.shared->plans().year() != year)
        return nullptr;
    return &options.shared->plans();
}

void listAccounts(Database &db, GridModel &grid, const QString &systemId, const PlanReadAhead *ahead)
{
    // Null from the read ahead, because the rows were not read or were left out for ties, falls
    // back to the department's own statement.
    std::unique_ptr<Recordset> rs = ahead ? ahead->accountRows(systemId) : nullptr;
    if (!rs)
        rs = db.open(planAccountRowsSql(systemId));
    // Only the header row is kept; each record then adds one row, so grid row n holds the n-th
    // account in 序 order.
    grid.setRows(1);
    RedrawOffScope redrawOff(grid);
    const int last = grid.Cols() - 1;
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = rs->text(QStringLiteral("明细科目代号"));
        const QString formula = rs->text(QStringLiteral("公式"));
        // The rows are in 序 order and the budget details name their row by
        // number: a 序 that is no number sorts apart and shifts every figure.
        const QVariant sequence = rs->value(QStringLiteral("序"));
        // A null 序 is let through; only a stored value that is no whole number stops the run.
        if (!sequence.isNull() && !storedWholeNumber(sequence))
            throw BadStoredData{QStringLiteral("预算体系明细表（体系id %1）中科目【%2 %3】的序“%4”不是整数，各科目的行无法对应。")
                                    .arg(systemId, code, rs->text(QStringLiteral("科目名称")).trimmed(),
                                         sequence.toString())};
        grid.setRows(grid.Rows() + 1);
        const int row = grid.Rows() - 1;
        // The 序 column shows the grid row number, which is also how writeBudgets places the n-th
        // budget detail.
        grid.setTextMatrix(row, ReportColumn::Sequence, QString::number(row));
        grid.setTextMatrix(row, ReportColumn::AccountCode, code);
        grid.setTextMatrix(row, ReportColumn::AccountName, indentedAccountName(code, rs->text(QStringLiteral("科目名称"))));
        // The formula goes into both of the last two columns; styleRows and writeRemarks read the
        // last one to tell formula rows apart.
        grid.setTextMatrix(row, last - 1, formula);
        grid.setTextMatrix(row, last, formula);
    }
}

QVector<BudgetDetail> readBudgetDetails(Database &db, const QString &plan, const PlanReadAhead *ahead)
{
    static const char *const monthColumns[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                                 "七月", "八月", "九月", "十月", "十一月", "十二月"};
    QVector<BudgetDetail> list;
    std::unique_ptr<Recordset> rs = ahead ? ahead->budgetDetails(plan) : nullptr;
    if (!rs)
        rs = db.open(budgetDetailsSql(plan));
    for (; !rs->eof(); rs->moveNext()) {
        BudgetDetail d;
        d.plan = plan;
        d.code = rs->text(QStringLiteral("科目代码"));
        const QVariant sequence = rs->value(QStringLiteral("序"));
        if (!sequence.isNull() && !storedWholeNumber(sequence))
            throw BadStoredData{QStringLiteral("预算详细（计划编号 %1）中科目【%2】的序“%3”不是整数，各科目的行无法对应。")
                                    .arg(plan, d.code, sequence.toString())};
        d.annualTotal = rs->number(QStringLiteral("年度预算总额"));
        // A total that is infinite or NaN stops the run, with the plan and account named.
        if (!std::isfinite(d.annualTotal))
            throw BadStoredData{QStringLiteral("预算详细（计划编号 %1）中科目【%2】的年度预算总额超出数值范围。").arg(plan, d.code)};
        for (int m = 0; m < 12; ++m) {
            const QString column = QString::fromUtf8(monthColumns[m]);
            // Read-ahead detail rows carry no month columns because budgetDetailsAheadSql leaves
            // them out, so a missing month column reads as 0.
            d.months[m] = rs->indexOf(column) >= 0 ? rs->number(column) : 0.0;
        }
        d.formula = rs->text(QStringLiteral("公式"));
        // This counts records, not stored 序 values: the third record gets row 3 whatever its 序.
        d.number = int(list.size()) + 1;
        d.sequence = sequence.isNull() ? QStringLiteral("（空）") : sequence.toString();
        list.append(d);
    }
    return list;
}

void writeBudgets(GridModel &grid, const QVector<BudgetDetail> &details)
{
    for (const BudgetDetail &d : details) {
        // Example: three accounts give 4 grid rows, so a fourth detail (number 4) has no row and
        // stops the run as GridRowOutOfRange.
        if (d.number >= grid.Rows())
            throw GridRowOutOfRange{d.code, d.number, grid.Rows()};
        // The n-th detail takes the n-th row without looking at the code; a
        // detail deleted or renumbered would put every budget below it under
        // the next account's name.
        const QString rowCode = grid.TextMatrix(d.number, ReportColumn::AccountCode);
        if (!sameAccountCode(d.code, rowCode))
            throw BadStoredData{budgetRowMismatchText(d.plan, d.sequence, d.code, d.number, rowCode,
                                                      grid.TextMatrix(d.number, ReportColumn::AccountName))};
        // A zero total leaves the budget cell blank rather than showing 0.00.
        grid.setTextMatrix(d.number, ReportColumn::Budget,
                           d.annualTotal == 0 ? QString() : formatNumber(d.annualTotal, NumberPattern::ZeroDot00));
    }
}

void writeRatios(GridModel &grid)
{
    RedrawOffScope redrawOff(grid);
    for (int row = 1; row < grid.Rows(); ++row) {
        // The amounts are read back from the cell texts, so this runs after both formula passes
        // have filled the formula rows.
        const double budget = leadingNumber(grid.TextMatrix(row, ReportColumn::Budget));
        const double ytd = leadingNumber(grid.TextMatrix(row, ReportColumn::YearToDate));
        // A zero budget or a zero year-to-date amount leaves the ratio cell untouched. Example: a
        // year-to-date amount of 50 over a budget of 200 gives 0.25, written with the percent
        // pattern.
        if (budget == 0 || ytd == 0)
            continue;
        const double ratio = ytd / budget;
        // A very small budget under a large amount can still overflow the ratio; that case is
        // reported against the row.
        if (!std::isfinite(ratio))
            throw BadStoredData{QStringLiteral("%1 的预算占比超出数值范围（本年累计 %2，预算 %3）。")
                                    .arg(accountLabel(grid, row), grid.TextMatrix(row, ReportColumn::YearToDate),
                                         grid.TextMatrix(row, ReportColumn::Budget))};
        grid.setTextMatrix(row, ReportColumn::Ratio, formatNumber(ratio, NumberPattern::Percent));
    }
}

void styleRows(GridModel &grid)
{
    RedrawOffScope redrawOff(grid);
    const int last = grid.Cols() - 1;
    for (int row = 1; row < grid.Rows(); ++row) {
        // Formula rows, those with the last column set, get the collapsed icon and the formula
        // colours. The colours cover AccountCode up to Cols()-3 and leave the two formula columns
        // alone.
        if (!grid.TextMatrix(row, last).isEmpty()) {
            grid.setPictureAt(row, 0, PictureCollapsed);
            grid.setPictureAlignmentAt(row, 0, AlignCenterCenter);
            for (int col = ReportColumn::AccountCode; col <= grid.Cols() - 3; ++col) {
                grid.setForeColorAt(row, col, ReportColor::FormulaText);
                grid.setBackColorAt(row, col, ReportColor::FormulaBack);
                if (col == ReportColumn::AccountCode || col == ReportColumn::AccountName)
                    grid.setBoldAt(row, col, true);
            }
        } else {
            // Other rows are hidden unless their remark names the on-behalf kind.
            const bool onBehalf = sameCode(grid.TextMatrix(row, ReportColumn::Remark), kOnBehalfKind);
            grid.setRowHeight(row, onBehalf ? ReportRowShown : ReportRowHidden);
        }
    }
}

void writeRemarks(GridModel &grid)
{
    const int last = grid.Cols() - 1;
    for (int row = 1; row < grid.Rows(); ++row) {
        const QString formula = grid.TextMatrix(row, last);
        if (!formula.isEmpty())
            grid.setTextMatrix(row, ReportColumn::Remark, QStringLiteral("公式=") + formula);
    }
}

// The two amount columns, from the set-based read (made once, when the month
// is written) or from the statements as written.
class ExecutedAmounts {
public:
    ExecutedAmounts(Database &db, const RunOptions &options, const ReportPeriod &period, const QString &plan,
                    const QString &dept)
        : m_db(db), m_options(options), m_period(period), m_plan(plan), m_dept(dept) {}

    // The set-based figures are read on the first call only, so the year-to-date call reuses what
    // the monthly call read.
    void write(GridModel &grid, AmountVariant variant)
    {
        if (m_options.statements == StatementPath::SetBased && !m_read) {
            m_read = true;
            m_figures = figures();
        }
        // When there are no figures, or the figures are marked useStatements, the statements as
        // written fill this column. The Literal path always takes them.
        if (m_figures && !m_figures->useStatements)
            writeDepartmentFigures(grid, *m_figures, variant, m_plan);
        else
            executionAmounts(m_db, grid, m_period, m_plan, m_dept, variant);
    }

private:
    // Figures already read for a shared run are copied. Otherwise this one department is read on
    // its own, and a read that gives nothing leaves the work to the statements.
    std::optional<DepartmentFigures> figures() const
    {
        if (m_options.shared) {
            if (const DepartmentFigures *shared = m_options.shared->find(m_plan, m_dept))
                return *shared;
        }
        const auto read = readDepartmentFigures(m_db, {FiguresRun{m_plan, m_dept}}, m_period);
        if (!read)
            return std::nullopt;
        return read->value(0);
    }

    // These are references to runStatistics' own arguments, so the object must not outlive that
    // call.
    Database &m_db;
    const RunOptions &m_options;
    const ReportPeriod &m_period;
    const QString &m_plan;
    const QString &m_dept;
    bool m_read = false;
    std::optional<DepartmentFigures> m_figures;
};

// Whatever happened, the user gets a grid that is shown and repaints.
void restoreGrid(GridModel &grid)
{
    grid.setVisible(true);
    grid.setRedraw(true);
}

} // namespace

QString statisticsRunningText()
{
    return QStringLiteral("请稍候,正在进行统计...");
}

QString statisticsDoneText()
{
    return QStringLiteral("统计完成,请核对！");
}

QString statisticsFailedText()
{
    return QStringLiteral("统计未完成");
}

QString statisticsFailureMessage(const QString &step, const QString &detail)
{
    // The step and the detail go on two lines, split by CR LF.
    return QStringLiteral("报表统计未完成：%1时出错。\r\n%2").arg(step, detail);
}

QString approvedPlanSql(const QString &dept, const QString &year)
{
    // Values go through sqlEscape inside quotes. Only approved plans (审核通过=1) are returned, and
    // there may be more than one.
    return QStringLiteral("select * , 预算体系索引.ID as 体系id From 预算计划 inner join 预算体系索引 on "
                          "预算计划.预算体系编号=预算体系索引.体系编号 where 预算计划.部门代号 ='")
        + sqlEscape(dept) + QStringLiteral("' and 预算计划.审核通过=1 and 年度='") + sqlEscape(year)
        + QStringLiteral("'");
}

QString unapprovedPlanSql(const QString &dept, const QString &year)
{
    return QStringLiteral("select 计划编号 From 预算计划 where 预算计划.部门代号 ='") + sqlEscape(dept)
        + QStringLiteral("' and 年度='") + sqlEscape(year) + QStringLiteral("'");
}

QString planAccountRowsSql(const QString &systemId)
{
    return QStringLiteral("select * From 预算体系明细表 Where 体系id = '") + sqlEscape(systemId)
        + QStringLiteral("' Order by 序");
}

QString budgetDetailsSql(const QString &plan)
{
    return QStringLiteral("select * From 预算详细 where 计划编号='") + sqlEscape(plan) + QStringLiteral("' order by 序");
}

RunResult runStatistics(Database &db, GridModel &grid, Messenger &messenger, const ReportTarget &target,
                        const ReportPeriod &period, StatisticsObserver &observer, const RunOptions &options)
{
    RunResult result;
    observer.statusText(statisticsRunningText());
    observer.resetNodeColours();

    // A department with sub-departments has no plan of its own: the grid keeps only its header and
    // nothing is read.
    if (target.hasChildren) {
        observer.statusText(QString());
        observer.departmentCleared();
        grid.setRows(1);
        result.outcome = RunOutcome::HasSubDepartments;
        return result;
    }
    observer.departmentChosen(target);

    try {
        const PlanReadAhead *ahead = readAheadFor(options, period.year);
        PlanLookup found;
        runStep(QStringLiteral("读取预算计划"), [&] { found = lookUpPlan(db, target.deptCode, period.year, ahead); });
        // No plan at all, or a plan only under review, is a normal outcome told to the user, not a
        // failure; the grid has not been touched yet.
        if (!found.found) {
            result.outcome = RunOutcome::NoPlan;
            result.message = noPlanMessage(target.deptName, period.year);
            observer.statusText(QString());
            messenger.inform(result.message, QString(), MessageIcon::None);
            return result;
        }
        if (!found.approved) {
            result.outcome = RunOutcome::PlanUnderReview;
            result.message = planUnderReviewMessage(target.deptName, period.year);
            observer.statusText(QString());
            messenger.inform(result.message, QString(), MessageIcon::None);
            return result;
        }
        const QString &systemId = found.systemId;
        const QString &plan = found.plan;

        runStep(QStringLiteral("读取预算科目"), [&] { listAccounts(db, grid, systemId, ahead); });
        runStep(QStringLiteral("读取年度预算"), [&] { writeBudgets(grid, readBudgetDetails(db, plan, ahead)); });
        // The grid's tag carries the plan number once the accounts and budgets are in place.
        grid.setTag(plan);
        result.planNumber = plan;

        ExecutedAmounts amounts(db, options, period, plan, target.deptCode);
        runStep(QStringLiteral("计算月度执行数"), [&] {
            // Before any sum: a document the sums would read otherwise than
            // its listing stops the run here, whichever statements are sent.
            checkStoredForms(db, target.deptCode);
            amounts.write(grid, AmountVariant::Monthly);
        });
        // formulaPass runs outside runStep because it words its own failures as RunFailure.
        formulaPass(grid, ReportColumn::Monthly);
        runStep(QStringLiteral("计算本年累计执行数"), [&] { amounts.write(grid, AmountVariant::YearToDate); });
        formulaPass(grid, ReportColumn::YearToDate);
        // Ratios read the year-to-date column after its formula pass, so formula rows already hold
        // their sums.
        runStep(QStringLiteral("计算预算占比"), [&] { writeRatios(grid); });
        runStep(QStringLiteral("设置报表格式"), [&] {
            styleRows(grid);
            writeRemarks(grid);
        });
    } catch (const RunFailure &failure) {
        // Whatever was written before the failure stays in the grid.
        restoreGrid(grid);
        result.outcome = RunOutcome::Failed;
        result.failure = failure.source;
        result.message = failure.text;
        observer.statusText(statisticsFailedText());
        messenger.inform(failure.text, QString(), MessageIcon::Information);
        return result;
    }

    restoreGrid(grid);
    // The sweeps stay as they are; a formula that reads itself is said, not hidden.
    result.warning = formulaCycleWarning(grid, rowsInFormulaCycles(grid));
    observer.statusText(result.warning.isEmpty() ? statisticsDoneText()
                                                 : statisticsDoneText() + QStringLiteral("  ") + result.warning);
    result.outcome = RunOutcome::Completed;
    return result;
}

QString budgetRowMismatchText(const QString &plan, const QString &sequence, const QString &detailCode, int row,
                              const QString &rowCode, const QString &rowName)
{
    return QStringLiteral("预算详细（计划编号 %1）中序 %2 的科目代码是【%3】，它的年度预算按顺序落在报表第%4行，"
                          "而第%4行的科目是【%5 %6】。预算详细与预算体系明细表的序没有对应，请在预算管理系统中检查。")
        .arg(plan, sequence, detailCode)
        .arg(row)
        .arg(rowCode, rowName.trimmed());
}

QString indentedAccountName(const QString &code, const QString &name)
{
    // Codes of four characters or fewer keep the name as stored. Longer codes get the name
    // stripped of ASCII blanks and indented by one blank per code character. Example: code 110101
    // with name " 现金 " gives six blanks followed by 现金.
    if (code.size() <= 4)
        return name;
    QString trimmed = name;
    while (trimmed.startsWith(QLatin1Char(' ')))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    return QString(code.size(), QLatin1Char(' ')) + trimmed;
}

PlanLookup lookUpPlan(Database &db, const QString &dept, const QString &year, const PlanReadAhead *ahead)
{
    PlanLookup found;
    // Read-ahead rows are used only for the same year; a null from them means they were not kept,
    // and approvedPlanSql is sent instead.
    std::unique_ptr<Recordset> rs = ahead && ahead->year() == year ? ahead->approvedPlans(dept) : nullptr;
    if (!rs)
        rs = db.open(approvedPlanSql(dept, year));
    if (rs->eof()) {
        // The plan statement only returns approved plans, so a plan under
        // review would be reported as missing; look for it so that the user
        // is told it awaits approval.
        const std::optional<bool> readAhead = ahead && ahead->year() == year ? ahead->anyPlan(dept) : std::nullopt;
        // With read-ahead rows for the department, the answer comes from them; otherwise
        // unapprovedPlanSql is sent. approved is not set on this path.
        found.found = readAhead ? *readAhead : !db.open(unapprovedPlanSql(dept, year))->eof();
        return found;
    }
    found.found = true;
    found.approved = rs->value(QStringLiteral("审核通过")).toBool();
    // 体系id goes through an integer so that this text and the read-ahead key agree; a non-numeric
    // value gives "0".
    found.systemId = QString::number(rs->value(QStringLiteral("体系id")).toInt());
    found.plan = rs->text(QStringLiteral("计划编号"));
    // The report shows one plan; which of two approved ones the database
    // returns first is no answer, so both are named instead.
    QStringList plans{found.plan};
    QStringList systems{found.systemId};
    // Every further row is collected, keeping each distinct plan number and each distinct system
    // once, in the order met.
    for (rs->moveNext(); !rs->eof(); rs->moveNext()) {
        const QString plan = rs->text(QStringLiteral("计划编号"));
        const QString system = QString::number(rs->value(QStringLiteral("体系id")).toInt());
        if (!plans.contains(plan))
            plans << plan;
        if (!systems.contains(system))
            systems << system;
    }
    if (plans.size() > 1)
        throw BadStoredData{QStringLiteral("部门 %1 的 %2 年度有 %3 个审核通过的预算计划：%4。报表只能按其中一个统计，"
                                           "请在预算管理系统中只保留一个审核通过的计划。")
                                .arg(dept, year)
                                .arg(plans.size())
                                .arg(plans.join(QStringLiteral("、")))};
    // One plan whose 预算体系编号 matches several 预算体系索引 rows gives several systems, which leaves the
    // report's accounts undecided.
    if (systems.size() > 1)
        throw BadStoredData{QStringLiteral("预算计划 %1 的预算体系编号对应 %2 个预算体系（体系id %3），无法确定报表的科目。")
                                .arg(found.plan)
                                .arg(systems.size())
                                .arg(systems.join(QStringLiteral("、")))};
    return found;
}

QString noPlanMessage(const QString &deptName, const QString &year)
{
    return QStringLiteral("部门【%1】的【%2】年度预算计划不存在！").arg(deptName, year) + QStringLiteral("\r\n")
        + QStringLiteral("请在预算管理系统中检查设置");
}

QString planUnderReviewMessage(const QString &deptName, const QString &year)
{
    return QStringLiteral("部门【%1】的【%2】年度预算计划尚在审核中！").arg(deptName, year);
}

std::optional<DeptNode> findReportDepartment(Database &db, const QString &deptCode, Messenger &messenger,
                                             RunResult &result)
{
    QVector<DeptEntry> list;
    QVector<DeptNode> nodes;
    try {
        // Only a DbError is caught here; the outcome stays as constructed and the message names
        // the read that failed.
        list = readDepartmentList(db, true, deptCode);
        nodes = 部门树加载(list, true);
    } catch (const DbError &e) {
        result.message = failureAt(QStringLiteral("读取部门列表"), e.description()).text;
        messenger.inform(result.message, QString(), MessageIcon::Information);
        return std::nullopt;
    }
    const int index = findDeptNode(nodes, deptCode);
    if (index < 0) {
        result.outcome = RunOutcome::UnknownDepartment;
        result.message = QStringLiteral("部门【%1】不在当前的部门列表中。").arg(deptCode);
        // An empty reason adds no second line.
        const QString why = missingFromTreeReason(list, nodes, deptCode);
        if (!why.isEmpty())
            result.message += QStringLiteral("\r\n") + why;
        messenger.inform(result.message, QString(), MessageIcon::Information);
        return std::nullopt;
    }
    const DeptNode &node = nodes.at(index);
    result.deptName = node.name;
    // Only a leaf department is run; one with children gets HasSubDepartments and a message.
    if (node.hasChildren) {
        result.outcome = RunOutcome::HasSubDepartments;
        result.message = QStringLiteral("部门【%1】有下级部门，请选择下级部门统计。").arg(node.name);
        messenger.inform(result.message, QString(), MessageIcon::Information);
        return std::nullopt;
    }
    return node;
}

RunResult runReportForDepartment(Database &db, const QString &deptCode, const QString &year, const QString &month,
                                 GridModel &grid, Messenger &messenger, const RunOptions &options)
{
    RunResult result;
    const std::optional<DeptNode> node = findReportDepartment(db, deptCode, messenger, result);
    if (!node) {
        // A department with sub-departments empties the grid, as its tree
        // node does.
        if (result.outcome == RunOutcome::HasSubDepartments) {
            报表表格初始化(grid);
            grid.setRows(1);
        }
        return result;
    }
    // The grid is initialised before every run, so nothing from a previous department remains.
    报表表格初始化(grid);
    StatisticsObserver silent;
    result = runStatistics(db, grid, messenger, ReportTarget{node->code, node->name, false},
                           ReportPeriod{year, month}, silent, options);
    // runStatistics replaces the whole result, so the name found in the tree is set again
    // afterwards.
    result.deptName = node->name;
    return result;
}

} // namespace kestrova
