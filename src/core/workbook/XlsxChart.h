#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kestrova {

// One series of a worksheet chart: its values lie in one row of the sheet.
struct ChartSeries {
    QString name;
    int nameCol = 1;      // worksheet column of the name cell (1-based)
    int row = 0;          // worksheet row of the name and the values (1-based)
    QStringList values;   // the cell texts, cached in the chart part
    bool bars = false;    // bars; otherwise a line
    QString colour;       // "RRGGBB"
};

// A bar-and-line chart over rows of its own worksheet, as the spreadsheet
// draws it (an OOXML chart part in a drawing of the sheet).
struct SheetChart {
    QString title;
    int categoriesRow = 0;        // worksheet row of the category texts
    int firstCol = 2;             // worksheet columns of categories and values
    int lastCol = 2;
    QStringList categories;
    QVector<ChartSeries> series;
    // Placement in zero-based worksheet cells, top-left to bottom-right.
    int fromCol = 0;
    int fromRow = 0;
    int toCol = 10;
    int toRow = 20;
};

// The chart part (xl/charts/chartN.xml) for a chart on worksheet `sheetName`.
QByteArray chartPartXml(const SheetChart &chart, const QString &sheetName);

// The drawing part that anchors the chart related to it as `chartRelId`.
QByteArray drawingPartXml(const SheetChart &chart, const QString &chartRelId);

// A worksheet reference "'name'!$B$5:$M$5".
QString sheetRangeRef(const QString &sheetName, int row, int firstCol, int lastCol);

} // namespace kestrova
