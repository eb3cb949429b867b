// Times the statistics run on the demo database at scale 1 and 10 for the
// busiest leaf department and prints beside it the floor: one grouped query
// that reads the same document rows of that department and year once.
//
//   bench_report [--scales 1,10] [--year 2026] [--month 12] [--repeat 5]
#include "BenchSupport.h"
#include "core/database/CountingDatabase.h"
#include "core/report/StatisticsRun.h"
#include "demo/DemoGenerator.h"
#include "core/database/Connection.h"
#include "core/common/Messenger.h"
#include "core/database/SqlQuote.h"
#include "core/grid/GridModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestrova;
using kestrova::bench::busiestLeaf;
using kestrova::bench::medianMs;

namespace {

// Every document row the report reads for a department and year, per account,
// in one statement (SQLite dialect: dates are stored as yyyy-mm-dd texts).
QString floorSql(const QString &dept, const QString &year)
{
    const QString d = sqlEscape(dept);
    const QString y = sqlEscape(year);
    return QStringLiteral(
               "SELECT 科目, SUM(金额) AS je, COUNT(*) AS n FROM ("
               " SELECT m.科目代号 AS 科目, m.金额 AS 金额 FROM 报销单明细 m JOIN 报销单表 h ON m.报销单ID = h.报销单ID"
               "  WHERE h.部门代号 = '%1' AND substr(h.财务支付确认日期, 1, 4) = '%2'"
               " UNION ALL SELECT m.科目代号, m.金额 FROM 报销单明细 m JOIN 报销单表 h ON m.报销单ID = h.报销单ID"
               "  JOIN 分摊单明细表 fd ON h.报销单编号 = fd.报销单编号 JOIN 分摊单表 f ON fd.分摊单编号 = f.分摊单编号"
               "  JOIN 报销单表 a ON f.报销单id = a.报销单ID"
               "  WHERE h.部门代号 = '%1' AND substr(a.财务支付确认日期, 1, 4) = '%2'"
               " UNION ALL SELECT 预算科目, 金额 FROM 人事费用 WHERE 预算部门 = '%1' AND substr(日期, 1, 4) = '%2'"
               " UNION ALL SELECT 科目代号, 金额 FROM KC领用单 WHERE 部门编号 = '%1' AND substr(提交日期, 1, 4) = '%2'"
               " UNION ALL SELECT l.科目代号, l.金额 FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
               "  WHERE p.开票部门编号 = '%1' AND substr(p.收款日期, 1, 4) = '%2'"
               " UNION ALL SELECT l.科目代号, w.ZJ_JE FROM 票据开票数据 l JOIN 票据 p ON l.票据id = p.ID"
               "  JOIN WYZJ w ON p.票据编号 = w.发票号码 AND p.入库单编号 = w.票据入库单编号 AND l.收费项目代号 = w.ZJ_LX"
               "  WHERE p.开票部门编号 = '%1' AND substr(w.ZJ_SKRQ, 1, 4) <= '%2'"
               ") GROUP BY 科目")
        .arg(d, y);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> scales{1, 10};
    QString year = QStringLiteral("2026");
    QString month = QStringLiteral("12");
    int repeat = 5;
    const QStringList args = app.arguments();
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
            repeat = qMax(1, args[i + 1].toInt());
        }
    }

    QTemporaryDir dir;
    std::printf("%-6s %-8s %12s %12s %8s %11s %9s\n", "scale", "dept", "report ms", "floor ms", "ratio",
                "statements", "rows");
    // Every demo database is made before the first report runs.
    QStringList paths;
    for (const int scale : scales) {
        paths << dir.filePath(QStringLiteral("demo-%1-%2.sqlite").arg(scale).arg(paths.size()));
        demo::createDemoDatabase(paths.last(), scale, 1, year.toInt());
    }
    for (int i = 0; i < scales.size(); ++i) {
        const int scale = scales.at(i);
        const QString &path = paths.at(i);
        auto db = openDatabase(QStringLiteral("Provider=SQLite;Data Source=") + path);
        const QString dept = busiestLeaf(*db, year);
        if (dept.isEmpty()) {
            std::printf("%-6d no leaf department with an approved plan\n", scale);
            continue;
        }

        CountingDatabase counting(*db);
        RecordingMessenger messages;
        GridModel grid;
        RunResult result;
        const double reportMs = medianMs(repeat, [&] {
            counting.reset();
            result = runReportForDepartment(counting, dept, year, month, grid, messages);
        });
        int documentRows = 0;
        const double floorMs = medianMs(repeat, [&] {
            documentRows = 0;
            for (auto rs = db->open(floorSql(dept, year)); !rs->eof(); rs->moveNext())
                documentRows += int(rs->number(QStringLiteral("n")));
        });
        std::printf("%-6d %-8s %12.1f %12.1f %8.1f %11d %9d%s\n", scale, qPrintable(dept), reportMs, floorMs,
                    floorMs > 0 ? reportMs / floorMs : 0.0, counting.count(), documentRows,
                    result.outcome == RunOutcome::Completed ? "" : "  (run did not complete)");
    }
    return 0;
}
