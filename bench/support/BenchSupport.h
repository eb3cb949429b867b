#pragma once

// Shared by the benchmark programs: which department to measure, and a
// median of repeated timings.

#include "core/database/Database.h"
#include "core/database/SqlQuote.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <vector>

namespace kestrova::bench {

// The leaf department with an approved plan for the year that has the most documents.
inline QString busiestLeaf(Database &db, const QString &year)
{
    const QString y = sqlEscape(year);
    auto rs = db.open(QStringLiteral(
                          "SELECT p.部门代号 AS dept,"
                          " (SELECT COUNT(*) FROM 报销单表 h WHERE h.部门代号 = p.部门代号 AND substr(h.财务支付确认日期, 1, 4) = '%1')"
                          " + (SELECT COUNT(*) FROM 票据 t WHERE t.开票部门编号 = p.部门代号 AND substr(t.收款日期, 1, 4) = '%1')"
                          " + (SELECT COUNT(*) FROM 人事费用 r WHERE r.预算部门 = p.部门代号 AND substr(r.日期, 1, 4) = '%1')"
                          " + (SELECT COUNT(*) FROM KC领用单 k WHERE k.部门编号 = p.部门代号 AND substr(k.提交日期, 1, 4) = '%1')"
                          " AS n FROM 预算计划 p WHERE p.审核通过 = 1 AND p.年度 = '%1'"
                          " AND NOT EXISTS (SELECT 1 FROM 上级部门new s WHERE s.上级部门编号 = p.部门代号 AND s.终止日期 IS NULL)"
                          " ORDER BY n DESC, p.部门代号 LIMIT 1")
                          .arg(y));
    return rs->eof() ? QString() : rs->text(QStringLiteral("dept"));
}

template <typename F>
double medianMs(int repeat, F &&f)
{
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace kestrova::bench
