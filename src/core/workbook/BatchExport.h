#pragma once

#include "core/views/ViewKind.h"
#include "core/report/StatementPath.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrova {

class Database;

// The month-end run: one worksheet per department, in one workbook; a
// department with sub-departments gets its roll-up.
struct BatchRequest {
    QString year;
    QString month;
    QString path;
    QStringList deptCodes; // empty: the roll-ups of the company and every region, then every leaf department
    QDate today = QDate::currentDate();
    // A view instead of the report: each department's sheet holds that view.
    bool writesView = false;
    ViewKind view = ViewKind::Pace;
    // Set-based: the documents of every department are read once for the
    // whole batch; literal: each report sends the statements as written.
    StatementPath statements = StatementPath::SetBased;
};

struct BatchSkip {
    QString deptCode;
    QString deptName;
    QString reason;
};

struct BatchOutcome {
    QStringList sheets;       // written worksheets, in order
    int rollupSheets = 0;     // how many of them are roll-ups
    QList<BatchSkip> skipped; // departments left out and why
};

// Computes every department's report or roll-up, puts each into its own
// worksheet (named from code and name, " 汇总" for a roll-up, made valid and
// unique; a roll-up's sheet ends with the line naming the departments it
// leaves out) and saves the workbook once at the end.  `progress` gets one line per department.  Throws ExportError when
// the workbook cannot be opened or saved (nothing is written then), DbError
// when the department list cannot be read.
BatchOutcome runBatchExport(Database &db, const BatchRequest &request,
                            const std::function<void(const QString &)> &progress);

} // namespace kestrova
