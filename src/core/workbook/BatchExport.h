#pragma once

#include "core/views/ViewKind.h"
#include "core/report/StatementPath.h"
#include "core/workbook/WorkbookLock.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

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
    // How long to wait for another run writing the same workbook.
    int lockWaitMs = WorkbookRunLock::BatchWaitMs;
};

struct BatchSkip {
    QString deptCode;
    QString deptName;
    QString reason;
};

// One department's worksheet, as the contents sheet lists it.
struct BatchSheet {
    QString sheet;
    QString deptCode;
    QString deptName;
    QString note; // a roll-up's departments, the departments it leaves out, a warning
};

struct BatchOutcome {
    QStringList sheets;       // written worksheets of departments, in order
    int rollupSheets = 0;     // how many of them are roll-ups
    QList<BatchSkip> skipped; // departments left out and why
    // Departments a written roll-up sheet leaves out of its sums (once each,
    // and only those not already among `skipped`).
    QList<BatchSkip> leftOutOfRollups;
    QList<BatchSheet> written; // per written sheet, parallel to `sheets`
    // Whether every department asked for is in the workbook, on its own sheet
    // and in the sums of the roll-ups written.
    bool complete() const { return skipped.isEmpty() && leftOutOfRollups.isEmpty(); }
};

// The run stopped for a reason that is not one department's own (the
// connection went, a statement timed out, the server stopped): no sheet of
// it is written and the workbook stays as it was.
class BatchFailure : public std::runtime_error {
public:
    explicit BatchFailure(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }
    QString description() const { return m_description; }

private:
    QString m_description;
};

// The name of the first sheet, which lists the sheets written and the
// departments left out.
QString batchContentsSheetName();

// Computes every department's report or roll-up, puts each into its own
// worksheet (named from code and name, " 汇总" for a roll-up, made valid and
// unique; a roll-up's sheet ends with the line naming the departments it
// leaves out), lists them and the departments left out on the first sheet
// 目录 and saves the workbook once at the end.  A department left out for
// its own reason (no approved plan, stored data the run cannot use) does not
// stop the run.  The workbook is held (WorkbookRunLock) from before it is read
// until it is saved.  `progress` gets one line per department.  Throws
// ExportError when the workbook cannot be opened, locked or saved, BatchFailure when the
// department list or the figures cannot be read or a department's report
// fails for a reason not its own; the file is then as it was before.
BatchOutcome runBatchExport(Database &db, const BatchRequest &request,
                            const std::function<void(const QString &)> &progress);

} // namespace kestrova
