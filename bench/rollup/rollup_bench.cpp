// Times the company roll-up (every leaf department's report, summed) on the
// demo database at scale 1 and 10 and prints beside it the floor: one grouped
// query that reads every department's document rows of the year once.
//
//   bench_rollup [--scales 1,10] [--year 2026] [--month 12] [--repeat 3] [--dept 01]
#include "DemoBench.h"
#include "core/database/Connection.h"
#include "core/database/CountingDatabase.h"
#include "core/database/SqlQuote.h"
#include "core/grid/GridModel.h"
#include "core/rollup/LeafReports.h"
#include "core/rollup/RollupRun.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace kestrova;

namespace {

// Every document row the reports read for the year, per department and
// account, in one statement (SQLite dialect: dates are stored as
// yyyy-mm-dd texts).
QString floorSql(const QString &year)
{
    const QString y = sqlEscape(year);
    return QStringLiteral(
               "SELECT 部门, 科目, SUM(金额) AS je, COUNT(*) AS n FROM ("
               " SELECT h.部门代号 AS 部门, m.科目代号 AS 科目, m.金额 AS 金额 FROM 报销单明细 m"
               "  JOIN 报销单表 h ON m.报销单ID = h.报销单ID WHERE substr(h.财务支付确认日期, 1, 4) = '%1'"
               " UNION ALL SELECT h.部门代号, m.科目代号, m.金额 FROM 报销单明细 m JOIN 报销单表 h ON m.报销单ID = h.报销单ID"
               "  JOIN 分摊单明细表 fd ON h.报销单编号 = fd.报销单编号 JOIN 分摊单表 f ON fd.分摊单编号 = f.分摊单编号"
               "  JOIN 报销单表 a ON f.报销单id = a.报销单ID WHERE substr(a.财务支付确认日期, 1, 4) = '%1'"
               " UNION ALL SELECT 预算部门, 预算科目, 金额 FROM 人事费用 WHERE substr(日期, 1, 4) = '%1'"
               " UNION ALL SELECT 部门编号, 科目代号, 金额 FROM KC领用单 WHERE substr(提交日期, 1, 4) = '%1'"
               " UNION ALL SELECT p.开票部门编号, l.科目代号, l.金额 FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
               "  WHERE substr(p.收款日期, 1, 4) = '%1'"
               " UNION ALL SELECT p.开票部门编号, l.科目代号, w.ZJ_JE FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
               "  JOIN WYZJ w ON p.票据编号 = w.发票号码 AND p.入库单编号 = w.票据入库单编号 AND l.收费项目代号 = w.ZJ_LX"
               "  WHERE substr(w.ZJ_SKRQ, 1, 4) <= '%1'"
               ") GROUP BY 部门, 科目")
        .arg(y);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::DemoBenchOptions options;
    options.repeat = 3;
    options.parse(app.arguments());
    const QString &year = options.year;
    const QString &month = options.month;
    const QList<int> &scales = options.scales;
    const QString dept = options.other.value(QStringLiteral("--dept"), QStringLiteral("01"));

    QTemporaryDir dir;
    std::printf("%-6s %-6s %7s %12s %12s %8s %11s %9s\n", "scale", "dept", "summed", "rollup ms", "floor ms", "ratio",
                "statements", "rows");
    const QStringList paths = bench::makeDemoDatabases(dir, options);
    for (int i = 0; i < scales.size(); ++i) {
        auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + paths.at(i));
        CountingDatabase counting(*db);
        GridModel grid;
        RollupResult result;
        // Every repetition starts from nothing: no leaf report is kept between them.
        const double rollupMs = bench::medianMs(options.repeat, [&] {
            counting.reset();
            StatisticsLeafReports reports(counting, ReportPeriod{year, month});
            result = runRollup(counting, dept, RollupAccess{true, QString()}, reports, grid);
        });
        int documentRows = 0;
        const double floorMs = bench::medianMs(options.repeat, [&] {
            documentRows = 0;
            for (auto rs = db->open(floorSql(year)); !rs->eof(); rs->moveNext())
                documentRows += int(rs->number(QStringLiteral("n")));
        });
        std::printf("%-6d %-6s %7d %12.1f %12.1f %8.1f %11d %9d%s\n", scales.at(i), qPrintable(dept),
                    result.summary.summed, rollupMs, floorMs, floorMs > 0 ? rollupMs / floorMs : 0.0, counting.count(),
                    documentRows, result.outcome == RollupOutcome::Completed ? "" : "  (roll-up did not complete)");
    }
    return 0;
}
