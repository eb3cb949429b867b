#pragma once

#include "core/workbook/ExportTable.h"

#include <QHash>
#include <QVector>

class QPagedPaintDevice;
class QPainter;

namespace kestrova {

// Sets the paper the printout is laid out for: A4 landscape with narrow
// margins.  A print dialog may change it afterwards; the printout follows
// whatever the device then has.
void setPrintoutPageLayout(QPagedPaintDevice &device);

// A grid table laid out on pages as the workbook prints it: the title, the
// period line and the print date, then the column header, repeated on every
// page; the rows the window shows (hidden rows stay out), bold where the
// workbook is bold, amounts with grouped thousands; scaled down to the
// page's width when wider, centred; "第 N 页，共 M 页" and the print date at
// the foot of each page.  A note row (RowShape::note) runs across the
// table's width, wrapped over as many lines as it needs.
class TablePrintout {
public:
    explicit TablePrintout(const ExportTable &table);

    // Paints every page on `device` with its current page layout and
    // returns the number of pages.  Throws ExportError when the device
    // cannot be painted on (a file that cannot be written).
    int print(QPagedPaintDevice &device) const;

    // The grid rows (indices into the table's rows) printed on each page.
    // `rowLines` gives the rows that take more than one row's height (a note
    // wrapped over several lines): row -> lines.
    QVector<QVector<int>> pagesFor(double pageHeightPoints, double scale, const QHash<int, int> &rowLines = {}) const;

    // The width of the table at full size, in points.
    double naturalWidthPoints() const;

private:
    struct Metrics;
    Metrics metrics(const QPagedPaintDevice &device) const;
    void paintPage(QPainter &painter, const Metrics &m, const QVector<int> &rows, int page, int pageCount) const;
    void paintRow(QPainter &painter, const Metrics &m, int row, double top, double height, bool header) const;

    ExportTable m_table;
};

// Text of a cell as the workbook shows it: amounts with grouped thousands
// ("1,234,567.80"), everything else as the grid holds it.
QString printedCellText(const QString &text);

} // namespace kestrova
