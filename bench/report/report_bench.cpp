// Times (processor time) the statistics run on the demo database for the busiest leaf
// department, both ways of reading (set-based and the statements as written),
// and prints beside it the floor: one grouped statement that reads the
// department's claim lines, allocations, personnel cost, materials, invoice
// lines and rent rows of the year once and gives each account's month and
// year-to-date sums.  Then the same department on a copy whose other
// departments' invoice lines are repeated ten times (its own rows untouched),
// and the month-end batch of every leaf department against the floor of
// reading all departments' rows once.
//
//   bench_report [--scales 1,10,30] [--year 2026] [--month 12] [--repeat 5] [--batch-scale 10]
#include "BenchSupport.h"
#include "core/database/CountingDatabase.h"
#include "core/database/TsqlRewriter.h"
#include "core/report/DepartmentFigures.h"
#include "core/report/DeptTree.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoGenerator.h"
#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/database/SqlQuote.h"
#include "core/grid/GridModel.h"
#include "core/grid/ReportGridLayout.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestrova;
using kestrova::bench::busiestLeaf;

namespace {

// The documents of the year, month and year to date per account, in one
// statement (SQLite dialect: dates are stored as yyyy-mm-dd texts).  With an
// empty `dept` every department's rows, per department and account.
QString floorSql(const QString &dept, const QString &year, const QString &month)
{
    // Year and month are escaped before being placed in the statement text.
    const QString y = sqlEscape(year);
    const QString start = y + QStringLiteral("-01-01");
    const QString monthStart = y + QLatin1Char('-') + sqlEscape(month) + QStringLiteral("-01");
    // The month must be two digits, as in "03", or the yyyy-MM-dd parse fails. For year 2026 and
    // month 12: start is 2026-01-01, monthStart is 2026-12-01 and end is 2027-01-01.
    const QString end = QDate::fromString(monthStart, QStringLiteral("yyyy-MM-dd")).addMonths(1).toString(QStringLiteral("yyyy-MM-dd"));
    // An empty department turns every department filter into 1 = 1. Rows are then still grouped by
    // department and account.
    auto inDept = [&dept](const QString &column) {
        return dept.isEmpty() ? QStringLiteral("1 = 1") : column + QStringLiteral(" = '") + sqlEscape(dept) + QLatin1Char('\'');
    };
    // %1 is monthStart, %2 the year start, %3 the end, and %4 to %7 the department filters. 月 sums
    // the rows dated on or after monthStart, and 累计 sums every row before end. The allocation
    // branch takes the department from the claim header h and the date from the allocating claim
    // a. The WYZJ branch has only the upper date bound.
    return QStringLiteral(
               "SELECT 部门, 科目, SUM(CASE WHEN 日 >= '%1' THEN 金额 ELSE 0 END) AS 月, SUM(金额) AS 累计, COUNT(*) AS n FROM ("
               " SELECT h.部门代号 AS 部门, m.科目代号 AS 科目, m.金额 AS 金额, h.财务支付确认日期 AS 日 FROM 报销单明细 m"
               "  JOIN 报销单表 h ON m.报销单ID = h.报销单ID WHERE %4 AND h.财务支付确认日期 >= '%2' AND h.财务支付确认日期 < '%3'"
               " UNION ALL SELECT h.部门代号, m.科目代号, m.金额, a.财务支付确认日期 FROM 报销单明细 m JOIN 报销单表 h ON m.报销单ID = h.报销单ID"
               "  JOIN 分摊单明细表 fd ON h.报销单编号 = fd.报销单编号 JOIN 分摊单表 f ON fd.分摊单编号 = f.分摊单编号"
               "  JOIN 报销单表 a ON f.报销单id = a.报销单ID WHERE %4 AND a.财务支付确认日期 >= '%2' AND a.财务支付确认日期 < '%3'"
               " UNION ALL SELECT 预算部门, 预算科目, 金额, 日期 FROM 人事费用 WHERE %5 AND 日期 >= '%2' AND 日期 < '%3'"
               " UNION ALL SELECT 部门编号, 科目代号, 金额, 提交日期 FROM KC领用单 WHERE %6 AND 提交日期 >= '%2' AND 提交日期 < '%3'"
               " UNION ALL SELECT p.开票部门编号, l.科目代号, l.金额, p.收款日期 FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
               "  WHERE %7 AND p.收款日期 >= '%2' AND p.收款日期 < '%3'"
               " UNION ALL SELECT p.开票部门编号, l.科目代号, w.ZJ_JE, w.ZJ_SKRQ FROM 票据 p JOIN WYZJ w ON p.票据编号 = w.发票号码"
               "  AND p.入库单编号 = w.票据入库单编号 JOIN 票据开票数据 l ON l.票据id = p.ID AND l.收费项目代号 = w.ZJ_LX"
               "  WHERE %7 AND w.ZJ_SKRQ < '%3'"
               ") GROUP BY 部门, 科目")
        .arg(monthStart, start, end, inDept(QStringLiteral("h.部门代号")), inDept(QStringLiteral("预算部门")),
             inDept(QStringLiteral("部门编号")), inDept(QStringLiteral("p.开票部门编号")));
}

// Processor time of this process: on a shared machine the other jobs stretch
// the wall-clock time of a run but not the work it does.
double cpuMs()
{
    timespec t{};
    // CLOCK_PROCESS_CPUTIME_ID counts the processor time of all threads of this process.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median processor time of `repeat` runs, in milliseconds.
double medianMs(int repeat, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        const double start = cpuMs();
        f();
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper middle value. For example, with 4 runs it takes
    // index 2 of the sorted times.
    return times[times.size() / 2];
}

// A copy of the demo whose other departments' invoice lines are there ten
// times: the department's own documents and figures stay as they were.
QString paddedCopy(const QString &path, const QString &dept)
{
    const QString copy = path + QStringLiteral(".padded");
    // Any earlier copy is removed first, since QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    QFile::copy(path, copy);
    const QString name = QStringLiteral("bench-pad");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT MAX(ID) FROM 票据开票数据"));
        // The highest ID before padding. Each of the nine inserts copies only original rows (ID ≤
        // lastOriginal), never earlier copies, so every other department's line appears 1 + 9 = 10
        // times.
        const qint64 lastOriginal = q.next() ? q.value(0).toLongLong() : 0;
        q.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < 9; ++i)
            if (!q.exec(QStringLiteral(
                            "INSERT INTO 票据开票数据 (票据id, 票据编号, 入库单编号, 项目, 收费项目代号, 科目代号, 金额, 税额, 税率, 应税科目, 非日常)"
                            " SELECT l.票据id, l.票据编号, l.入库单编号, l.项目, l.收费项目代号, l.科目代号, l.金额, l.税额, l.税率, l.应税科目, l.非日常"
                            " FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID WHERE p.开票部门编号 <> '%1' AND l.ID <= %2")
                            .arg(sqlEscape(dept))
                            .arg(lastOriginal)))
                std::printf("padding failed: %s\n", qPrintable(q.lastError().text()));
        // All nine inserts commit as one transaction. ANALYZE then refreshes the planner's
        // statistics for the grown table.
        q.exec(QStringLiteral("COMMIT"));
        q.exec(QStringLiteral("ANALYZE"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return copy;
}

// Passes statements on and keeps how long each took to open and read.
class TimingDatabase : public Database {
public:
    explicit TimingDatabase(Database &inner) : m_inner(inner) {}
    // Opens the statement on the wrapped database and reads it to the end while the timer runs. It
    // then hands the caller a buffered copy of the same fields and rows, so the run sees the same
    // data.
    std::unique_ptr<Recordset> open(const QString &sql) override
    {
        QElapsedTimer t;
        t.start();
        auto rs = m_inner.open(sql);
        // Read every row so that the time covers the whole statement.
        std::vector<std::vector<QVariant>> rows;
        QStringList names;
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->fieldName(i);
        for (; !rs->eof(); rs->moveNext()) {
            rows.emplace_back();
            for (int i = 0; i < rs->fieldCount(); ++i)
                rows.back().push_back(rs->value(i));
        }
        // Each entry pairs the milliseconds for open plus full read with the statement text, in
        // the order the statements were issued.
        times.append({double(t.nsecsElapsed()) / 1e6, sql});
        return std::make_unique<Buffered>(std::move(names), std::move(rows));
    }
    QList<QPair<double, QString>> times;

private:
    // A recordset over rows already in memory. It starts at row 0 and is at eof once the position
    // passes the last row.
    class Buffered : public Recordset {
    public:
        Buffered(QStringList names, std::vector<std::vector<QVariant>> rows)
            : m_names(std::move(names)), m_rows(std::move(rows)) {}
        bool eof() const override { return m_at >= m_rows.size(); }
        void moveNext() override { ++m_at; }
        int fieldCount() const override { return int(m_names.size()); }
        QString fieldName(int i) const override { return m_names.value(i); }
        QVariant value(int i) const override { return m_rows.at(m_at).at(size_t(i)); }

    private:
        QStringList m_names;
        std::vector<std::vector<QVariant>> m_rows;
        size_t m_at = 0;
    };
    Database &m_inner;
};

struct Timing {
    double ms = 0;
    int statements = 0;
    QString tsv;
};

// Returns the median processor time of the department report on the chosen reading path. The
// counter is reset each run, so statements is the count for one run.
Timing timeReport(Database &db, const QString &dept, const QString &year, const QString &month, int repeat,
                  StatementPath path)
{
    CountingDatabase counting(db);
    RecordingMessenger messages;
    GridModel grid;
    Timing t;
    t.ms = medianMs(repeat, [&] {
        counting.reset();
        // No shared figures are passed, so each report reads its own figures.
        runReportForDepartment(counting, dept, year, month, grid, messages, RunOptions{path, nullptr});
    });
    t.statements = counting.count();
    return t;
}

// rows receives the sum of the n column, the number of document rows the floor statement read
// across all groups.
double timeFloor(Database &db, const QString &dept, const QString &year, const QString &month, int repeat, int *rows)
{
    return medianMs(repeat, [&] {
        *rows = 0;
        for (auto rs = db.open(floorSql(dept, year, month)); !rs->eof(); rs->moveNext())
            *rows += int(rs->number(QStringLiteral("n")));
    });
}

// The computation of the month-end batch (no workbook): every leaf
// department's report, set-based with one shared read, or each with the
// statements as written.
double timeBatch(Database &db, const QString &year, const QString &month, StatementPath path, int *statements)
{
    // The timed span covers loading the department tree, the shared read and every leaf report. It
    // is processor time, not the median of several runs.
    CountingDatabase counting(db);
    const double start = cpuMs();
    // Leaves are the departments with no children. Only they get a report.
    const QVector<DeptNode> nodes = 部门树加载(readDepartmentList(counting, true, QString()), true);
    QStringList leaves;
    for (const DeptNode &node : nodes)
        if (!node.hasChildren)
            leaves.append(node.code);
    const ReportPeriod period{year, month};
    // On the set-based path the figures of all leaves for the period are read once and shared by
    // every run. The literal path passes empty shared figures.
    const SharedFigures shared =
        path == StatementPath::SetBased ? readSharedFigures(counting, leaves, period) : SharedFigures();
    for (const DeptNode &node : nodes) {
        if (node.hasChildren)
            continue;
        GridModel grid;
        报表表格初始化(grid);
        RecordingMessenger messages;
        StatisticsObserver silent;
        runStatistics(counting, grid, messages, ReportTarget{node.code, node.name, false}, period, silent,
                      RunOptions{path, &shared});
    }
    *statements = counting.count();
    return cpuMs() - start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> scales{1, 10, 30};
    QString year = QStringLiteral("2026");
    QString month = QStringLiteral("12");
    int repeat = 5;
    int batchScale = 10;
    const QStringList args = app.arguments();
    // Options are read in name/value pairs. Unknown names are skipped, and a name with no value
    // after it is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--scales")) {
            scales.clear();
            for (const QString &s : args[i + 1].split(QLatin1Char(',')))
                scales << s.toInt();
        } else if (args[i] == QLatin1String("--year")) {
            year = args[i + 1];
        } else if (args[i] == QLatin1String("--month")) {
            month = args[i + 1];
        } else if (args[i] == QLatin1String("--repeat")) {
            // Repeat is clamped to at least 1, since medianMs indexes into its list of times.
            repeat = qMax(1, args[i + 1].toInt());
        } else if (args[i] == QLatin1String("--batch-scale")) {
            batchScale = args[i + 1].toInt();
        }
    }

    QTemporaryDir dir;
    std::printf("processor time, median of %d runs\n", repeat);
    std::printf("%-6s %-8s %-10s %10s %10s %8s %11s\n", "scale", "dept", "read", "report ms", "floor ms", "ratio",
                "statements");
    for (const int scale : scales) {
        const QString path = dir.filePath(QStringLiteral("demo-%1.sqlite").arg(scale));
        // The demo is generated with the requested year as its current year.
        demo::createDemoDatabase(path, scale, 1, year.toInt());
        QString dept;
        double unpadded = 0;
        {
            auto db = openDatabase(sqliteConnectionString(path));
            // With no busiest leaf, continue skips the padded copy and the batch for this scale as
            // well.
            dept = busiestLeaf(*db, year);
            if (dept.isEmpty()) {
                std::printf("%-6d no leaf department with an approved plan\n", scale);
                continue;
            }
            int rows = 0;
            const double floorMs = timeFloor(*db, dept, year, month, repeat, &rows);
            const Timing setBased = timeReport(*db, dept, year, month, repeat, StatementPath::SetBased);
            // The literal path runs half as many times, at least once.
            const Timing literal = timeReport(*db, dept, year, month, qMax(1, repeat / 2), StatementPath::Literal);
            unpadded = setBased.ms;
            // When BENCH_STATEMENTS is set, one extra report run prints the time of each
            // statement. The value "full" prints the statement rewritten for SQLite, and any other
            // value prints the first 100 characters.
            if (qEnvironmentVariableIsSet("BENCH_STATEMENTS")) {
                TimingDatabase timing(*db);
                RecordingMessenger messages;
                GridModel grid;
                runReportForDepartment(timing, dept, year, month, grid, messages);
                for (const auto &[ms, sql] : timing.times)
                    std::printf("    %8.2f ms  %s\n", ms, qPrintable(qEnvironmentVariable("BENCH_STATEMENTS") == QLatin1String("full") ? rewriteTsqlForSqlite(sql) : sql.left(100)));
            }
            std::printf("%-6d %-8s %-10s %10.1f %10.1f %8.2f %11d\n", scale, qPrintable(dept), "set-based", setBased.ms,
                        floorMs, setBased.ms / floorMs, setBased.statements);
            std::printf("%-6d %-8s %-10s %10.1f %10.1f %8.2f %11d\n", scale, qPrintable(dept), "literal", literal.ms,
                        floorMs, literal.ms / floorMs, literal.statements);
        }
        {
            // Only other departments' invoice lines grow. The padded / unpadded ratio shows what
            // those rows cost this department's set-based report.
            auto db = openDatabase(sqliteConnectionString(paddedCopy(path, dept)));
            int rows = 0;
            const double floorMs = timeFloor(*db, dept, year, month, repeat, &rows);
            const Timing padded = timeReport(*db, dept, year, month, repeat, StatementPath::SetBased);
            std::printf("%-6d %-8s %-10s %10.1f %10.1f %8.2f %11d   padded / unpadded %.2f\n", scale, qPrintable(dept),
                        "padded", padded.ms, floorMs, padded.ms / floorMs, padded.statements, padded.ms / unpadded);
        }
        // The batch runs only at the scale equal to batchScale. If no scale in the list matches,
        // no batch is printed.
        if (scale == batchScale) {
            auto db = openDatabase(sqliteConnectionString(path));
            int rows = 0;
            const double floorMs = timeFloor(*db, QString(), year, month, repeat, &rows);
            int setStatements = 0;
            int literalStatements = 0;
            // The median covers three whole batch runs, measured around the lambda, and
            // timeBatch's own return value is not used. The literal batch below is timed once.
            const double setMs = medianMs(3, [&] { timeBatch(*db, year, month, StatementPath::SetBased, &setStatements); });
            const double literalMs = timeBatch(*db, year, month, StatementPath::Literal, &literalStatements);
            std::printf("%-6d %-8s %-10s %10.1f %10.1f %8.2f %11d\n", scale, "batch", "set-based", setMs, floorMs,
                        setMs / floorMs, setStatements);
            std::printf("%-6d %-8s %-10s %10.1f %10.1f %8.2f %11d\n", scale, "batch", "literal", literalMs, floorMs,
                        literalMs / floorMs, literalStatements);
        }
        // Flushes after each scale, so results appear while the next, larger scale is being built.
        std::fflush(stdout);
    }
    return 0;
}
