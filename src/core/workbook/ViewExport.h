#pragma once

#include "core/views/ViewKind.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/XlsxChart.h"

#include <QDate>
#include <QString>

namespace kestrova {

class GridModel;
struct ViewResult;

// What one view writes into its worksheet: the grid with its fills (the pace
// marks, the summary rows) and, for the trend view, one account's figures
// below the grid with a chart of them.
struct ViewSheet {
    ExportTable table;
    bool hasChart = false;
    SheetChart chart;
};

struct ViewSheetRequest {
    ViewKind kind = ViewKind::Pace;
    const GridModel *view = nullptr;
    const ViewResult *result = nullptr;
    int reportMonth = 1;
    QString chartAccount; // trend: the account charted; empty: the first row's
    QString title;
    QString period;
    QDate today = QDate::currentDate();
};

// The period line of a view's export: the report's, then the view's note.
QString viewPeriodLine(const ViewResult &result, const QString &year, const QString &month);

// Throws ExportError (also when the chart's account is not in the view).
ViewSheet buildViewSheet(const ViewSheetRequest &request);

// Writes the sheet into the workbook at `path` (created when missing) and
// saves it.  Throws ExportError.
void writeViewSheet(const QString &path, const QString &sheetName, const ViewSheet &sheet);

} // namespace kestrova
