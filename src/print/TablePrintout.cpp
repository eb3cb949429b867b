/*
 * Lays an ExportTable out on a paged paint device and paints it. metrics() reads the device's
 * resolution and paint area and widens columns so that no number is cut. It then scales everything
 * down to the page width, measures wrapped note rows and splits the body rows into pages with
 * pagesFor(). print() paints each page with paintPage(), which draws the headings, the repeated
 * header rows, that page's rows through paintRow(), and the foot. Sizes are kept in points and
 * turned into device pixels by Metrics::px, so the scale shrinks fonts, row heights and column
 * widths alike.
 */
#include "print/TablePrintout.h"

#include "core/grid/GridModel.h"
#include "core/workbook/CellText.h"
#include "core/workbook/ExportError.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace kestrova {

namespace {

// Heights at full size, in points: the three heading lines, a grid row (the
// grid's 300 twips, a little more for the bigger print font) and the foot.
constexpr double TitleHeight = 26;
constexpr double PeriodHeight = 16;
constexpr double DateHeight = 16;
constexpr double RowHeight = 16;
constexpr double FootHeight = 18;
constexpr double TitleFont = 14;
constexpr double LineFont = 10;
constexpr double CellFont = 9.5; // the sheet's 10.5 in a print font, which runs wider
constexpr double CellPadding = 2.5;
// Column widths go from export units to points through twips: a width of 12 becomes 1200 twips,
// which is 60 points.
constexpr double TwipsPerPoint = 20;
constexpr double TwipsPerCharacterWidth = 100; // the export's widths are twips / 100

const QColor HeaderBack(232, 232, 232);

// Maps the nine alignment codes to a horizontal alignment only, because every cell is drawn
// vertically centred.
Qt::Alignment alignmentOf(int code, const QString &text)
{
    switch (code) {
    case AlignLeftTop: case AlignLeftCenter: case AlignLeftBottom: return Qt::AlignLeft;
    case AlignCenterTop: case AlignCenterCenter: case AlignCenterBottom: return Qt::AlignHCenter;
    case AlignRightTop: case AlignRightCenter: case AlignRightBottom: return Qt::AlignRight;
    default:
        // General: numbers to the right, texts to the left.
        return classifyCellText(text).kind == CellValue::Kind::Text ? Qt::AlignLeft : Qt::AlignRight;
    }
}

} // namespace

struct TablePrintout::Metrics {
    double unit = 1;  // device pixels per point at full size
    double scale = 1; // the fit to the page's width
    QSizeF page;      // the paintable area, device pixels
    double left = 0;  // the table's left edge, device pixels
    // Each column's left edge, relative to the table's left edge, and its width, in device pixels
    // after scaling.
    QVector<double> columnLeft;
    QVector<double> columnWidth;
    // Body row indices for each page, as pagesFor returns them; a row with no entry in rowLines
    // takes one line.
    QVector<QVector<int>> pages;
    QHash<int, int> rowLines; // note rows wrapped over more than one line

    // At 600 dpi, unit is 600/72 ≈ 8.33, so 16 points at scale 0.8 come to about 106.7 pixels.
    double px(double points) const { return points * unit * scale; }
    double tableWidth() const
    {
        double width = 0;
        for (double w : columnWidth)
            width += w;
        return width;
    }
    // Only the scale is applied here and not unit, because the painter maps point sizes through
    // the device's resolution itself.
    QFont font(double points, bool bold) const
    {
        // A sans font that has the Chinese characters, whichever the machine has.
        QFont f;
        f.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Micro Hei"),
                       QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points * scale);
        f.setBold(bold);
        return f;
    }
};

void setPrintoutPageLayout(QPagedPaintDevice &device)
{
    // Margins of 10 mm on every side; the paint rectangle that metrics() uses is what remains of
    // the landscape sheet.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

QString printedCellText(const QString &text)
{
    // Anything not classified as an amount is returned exactly as given.
    const CellValue value = classifyCellText(text);
    if (value.kind != CellValue::Kind::Amount)
        return text;
    // A fixed English locale keeps comma grouping and a decimal point whatever the machine's
    // locale: 1234567.8 prints as 1,234,567.80.
    static const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    return grouped.toString(value.number, 'f', 2);
}

TablePrintout::TablePrintout(const ExportTable &table) : m_table(table) {}

double TablePrintout::naturalWidthPoints() const
{
    // Negative widths count as zero, as in metrics(), but this sum leaves out the widening for
    // numbers that metrics() adds.
    double twips = 0;
    for (double w : m_table.columnWidths)
        twips += qMax(0.0, w) * TwipsPerCharacterWidth;
    return twips / TwipsPerPoint;
}

QVector<QVector<int>> TablePrintout::pagesFor(double pageHeightPoints, double scale, const QHash<int, int> &rowLines) const
{
    // Clamped to the rows that exist, so a table shorter than its header count still lays out.
    const int headerRows = qMin(m_table.headerRows, int(m_table.rows.size()));
    // Height every page spends whatever its rows are: headings, repeated header rows and foot.
    // With 2 header rows at scale 1 this is 26+16+16+32+18 = 108 points.
    const double fixed = (TitleHeight + PeriodHeight + DateHeight + headerRows * RowHeight + FootHeight) * scale;
    // Body lines per page, never less than one: a 538-point page with 108 fixed points gives
    // floor(430/16) = 26.
    const int perPage = qMax(1, int(std::floor((pageHeightPoints - fixed) / (RowHeight * scale))));
    QVector<QVector<int>> pages;
    QVector<int> current;
    int used = 0; // row heights taken on the current page
    for (int r = headerRows; r < m_table.rows.size(); ++r) {
        if (m_table.shape(r).hidden)
            continue;
        // A note is capped at one page of lines, so even a very long note gets a page to itself
        // instead of never fitting.
        const int lines = qBound(1, rowLines.value(r, 1), perPage);
        // A row that would overflow the current page opens the next one.
        if (used + lines > perPage && !current.isEmpty()) {
            pages.append(current);
            current.clear();
            used = 0;
        }
        current.append(r);
        used += lines;
        if (used == perPage) {
            pages.append(current);
            current.clear();
            used = 0;
        }
    }
    // A table with no visible body rows still gets one page, so the headings and header print
    // once.
    if (!current.isEmpty() || pages.isEmpty())
        pages.append(current);
    return pages;
}

TablePrintout::Metrics TablePrintout::metrics(const QPagedPaintDevice &device) const
{
    Metrics m;
    const int dpi = device.logicalDpiY();
    // 72 points to the inch, so this converts points to device pixels.
    m.unit = dpi / 72.0;
    const QRect paint = device.pageLayout().paintRectPixels(dpi);
    m.page = paint.size();
    // A column is as wide as the grid has it, and wide enough for every
    // amount, ratio and date in it: a number must never be cut.
    const QFont numbers = m.font(CellFont, true);
    // const_cast only because QFontMetricsF takes a non-const device; the device is only measured
    // here.
    const QFontMetricsF measure(numbers, const_cast<QPagedPaintDevice *>(&device));
    QVector<double> widths;
    double natural = 0;
    for (int c = 0; c < m_table.columnCount(); ++c) {
        // A column of zero width stays at zero, so its numbers do not widen it and paintRow skips
        // its cells.
        double width = qMax(0.0, m_table.columnWidths.at(c)) * TwipsPerCharacterWidth / TwipsPerPoint;
        if (width > 0) {
            for (int r = m_table.headerRows; r < m_table.rows.size(); ++r) {
                const QString &text = m_table.rows.at(r).value(c);
                // Hidden rows and text cells never widen a column; text is elided when it is
                // painted instead.
                if (m_table.shape(r).hidden || classifyCellText(text).kind == CellValue::Kind::Text)
                    continue;
                // Measured in bold so that a number in a bold row fits too, converted back to
                // points, plus padding on both sides and one point for the border.
                width = qMax(width, measure.horizontalAdvance(printedCellText(text)) / m.unit + 2 * CellPadding + 1);
            }
        }
        widths.append(width);
        natural += width;
    }
    const double widthPoints = m.page.width() / m.unit;
    // Shrinks but never enlarges: a 900-point table on a 785-point width gets scale 785/900 ≈
    // 0.87.
    m.scale = natural > widthPoints && natural > 0 ? widthPoints / natural : 1.0;
    double x = 0;
    for (double w : widths) {
        const double width = m.px(w);
        m.columnLeft.append(x);
        m.columnWidth.append(width);
        x += width;
    }
    // Clamped at zero so that a table filling the width starts at the margin.
    m.left = qMax(0.0, (m.page.width() - x) / 2); // centred, as the workbook prints
    const QFont noteFont = m.font(CellFont, false);
    const QFontMetricsF noteMetrics(noteFont, const_cast<QPagedPaintDevice *>(&device));
    for (int r = m_table.headerRows; r < m_table.rows.size(); ++r) {
        if (!m_table.shape(r).note || m_table.shape(r).hidden)
            continue;
        // The wrap width is the whole scaled table less its padding, the same rectangle paintRow
        // draws the note in, kept at least one pixel wide.
        const double inner = qMax(1.0, x - 2 * m.px(CellPadding));
        const QRectF needed = noteMetrics.boundingRect(QRectF(0, 0, inner, 1e9), Qt::TextWordWrap,
                                                       m_table.rows.at(r).value(0));
        // The 0.01 stops rounding noise from adding a line: a height of 3.004 lines gives
        // ceil(2.994) = 3.
        const int lines = int(std::ceil(needed.height() / noteMetrics.lineSpacing() - 0.01));
        if (lines > 1)
            m.rowLines.insert(r, lines);
    }
    // The height goes back to points, because pagesFor works in points and applies the scale
    // itself.
    m.pages = pagesFor(m.page.height() / m.unit, m.scale, m.rowLines);
    return m;
}

int TablePrintout::print(QPagedPaintDevice &device) const
{
    const Metrics m = metrics(device);
    QPainter painter;
    // Fails when the device cannot be painted on, for example when the PDF output cannot be
    // written.
    if (!painter.begin(&device))
        throw ExportError(QStringLiteral("无法输出打印页面"));
    const int count = int(m.pages.size());
    for (int page = 0; page < count; ++page) {
        // Every page after the first needs newPage(); the painter is ended before the throw so it
        // is not left active on the device.
        if (page > 0 && !device.newPage()) {
            painter.end();
            throw ExportError(QStringLiteral("无法输出第 %1 页").arg(page + 1));
        }
        paintPage(painter, m, m.pages.at(page), page + 1, count);
    }
    if (!painter.end())
        throw ExportError(QStringLiteral("无法完成打印页面"));
    return count;
}

void TablePrintout::paintPage(QPainter &painter, const Metrics &m, const QVector<int> &rows, int page,
                              int pageCount) const
{
    double tableWidth = 0;
    for (double w : m.columnWidth)
        tableWidth += w;
    // Zero height: only the table's left and right edges are used, for the date line and the foot.
    const QRectF across(m.left, 0, tableWidth, 0);

    painter.setPen(Qt::black);
    double top = 0;
    // Title and period are centred over the page (the table is centred too),
    // so a title wider than a narrow table still reads whole; the print date
    // ends where the table ends.
    const struct { const QString &text; double font; double height; double left; double width; Qt::Alignment align; } heading[] = {
        {m_table.title, TitleFont, TitleHeight, 0, m.page.width(), Qt::AlignHCenter},
        {m_table.period, LineFont, PeriodHeight, 0, m.page.width(), Qt::AlignHCenter},
        {m_table.printDateLine, LineFont, DateHeight, 0, across.right(), Qt::AlignRight},
    };
    // Each heading is a single line centred vertically in its fixed height. The date's rectangle
    // runs from the page's left edge to the table's right edge, so right-aligned it ends where the
    // table ends.
    for (const auto &line : heading) {
        painter.setFont(m.font(line.font, false));
        painter.drawText(QRectF(line.left, top, line.width, m.px(line.height)),
                         line.align | Qt::AlignVCenter | Qt::TextSingleLine, line.text);
        top += m.px(line.height);
    }

    // The header rows are repeated on every page at one row height each, whatever rowLines says.
    const int headerRows = qMin(m_table.headerRows, int(m_table.rows.size()));
    for (int r = 0; r < headerRows; ++r) {
        paintRow(painter, m, r, top, m.px(RowHeight), true);
        top += m.px(RowHeight);
    }
    for (int r : rows) {
        // A wrapped note takes its line count times the row height, the same number of lines
        // pagesFor reserved for it.
        const double height = m.px(RowHeight) * m.rowLines.value(r, 1);
        paintRow(painter, m, r, top, height, false);
        top += height;
    }

    // The foot sits at the bottom of the paint area rather than under the last row, so it is in
    // the same place on a short last page.
    const QRectF foot(across.left(), m.page.height() - m.px(FootHeight), across.width(), m.px(FootHeight));
    painter.setFont(m.font(LineFont, false));
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, m_table.printDateLine);
    // Both foot texts share one rectangle: the date aligned left and the page number centred
    // across the table's width.
    painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine,
                     QStringLiteral("第 %1 页，共 %2 页").arg(page).arg(pageCount));
}

void TablePrintout::paintRow(QPainter &painter, const Metrics &m, int row, double top, double height,
                             bool header) const
{
    const QStringList &cells = m_table.rows.at(row);
    // Header rows are always bold; body rows are bold when their shape says so.
    const QFont font = m.font(CellFont, header || m_table.shape(row).bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    QPen border(Qt::black);
    // Half a point, multiplied by unit but not by scale, so borders keep their thickness when the
    // table is shrunk.
    border.setWidthF(m.unit * 0.5);
    const double padding = m.px(CellPadding);
    // A note row is one box across the whole table with the first cell's text wrapped inside it;
    // its other cells are not printed.
    if (!header && m_table.shape(row).note) {
        const QRectF cell(m.left, top, m.tableWidth(), height);
        painter.setPen(border);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        painter.drawText(cell.adjusted(padding, 0, -padding, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                         cells.value(0));
        return;
    }
    // Stops at the shorter of the column count and the cell count, so missing trailing cells get
    // no border either.
    for (int c = 0; c < m_table.columnCount() && c < cells.size(); ++c) {
        QRectF cell(m.left + m.columnLeft.at(c), top, m.columnWidth.at(c), height);
        QString text = cells.at(c);
        if (header) {
            // A merged header block is drawn once, from its top-left cell.
            const int sheetRow = row + 4;
            bool covered = false;
            for (const CellRange &merge : m_table.headerMerges) {
                if (sheetRow < merge.firstRow || sheetRow > merge.lastRow || c + 1 < merge.firstCol || c + 1 > merge.lastCol)
                    continue;
                // Cells inside a merge other than its top-left are skipped. The top-left cell
                // takes the summed widths of the merged columns and the row height times the
                // merged row count, so columns 2–4 over sheet rows 4–5 give three widths and twice
                // the height.
                if (sheetRow != merge.firstRow || c + 1 != merge.firstCol) {
                    covered = true;
                } else {
                    double width = 0;
                    // k runs over 0-based columns from firstCol − 1 to lastCol − 1 and stops at
                    // the last column that exists.
                    for (int k = merge.firstCol - 1; k < merge.lastCol && k < m.columnWidth.size(); ++k)
                        width += m.columnWidth.at(k);
                    cell.setWidth(width);
                    cell.setHeight(height * (merge.lastRow - merge.firstRow + 1));
                }
            }
            if (covered)
                continue;
        }
        // Zero-width columns, and merges made only of such columns, draw nothing.
        if (cell.width() <= 0)
            continue;
        if (header) {
            painter.fillRect(cell, HeaderBack);
        } else {
            // The marks a view carries (执行进度's runs ahead or behind) print as they export.
            const QString fill = row < m_table.fills.size() ? m_table.fills.at(row).value(c) : QString();
            if (!fill.isEmpty())
                painter.fillRect(cell, QColor(QLatin1Char('#') + fill));
        }
        painter.setPen(border);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
        // Headers are always centred; body cells follow their column's code, and General is used
        // when the column has none.
        const Qt::Alignment align = header ? Qt::AlignHCenter : alignmentOf(m_table.columnAlignments.value(c, AlignGeneral), text);
        const QRectF inner = cell.adjusted(padding, 0, -padding, 0);
        // save/restore keeps a smaller header font and the clip to this one cell.
        painter.save();
        if (header) {
            // A caption is read whole: a narrow column gets a smaller font.
            const double wide = metrics.horizontalAdvance(text.trimmed());
            if (wide > inner.width() && inner.width() > 0) {
                QFont smaller = font;
                // Shrinks to the ratio that fits, never below 60%: 40 pixels of text in 30 gives
                // 75%, while in 20 it stops at 60% and the clip cuts the rest.
                smaller.setPointSizeF(font.pointSizeF() * qMax(0.6, inner.width() / wide));
                painter.setFont(smaller);
            }
        } else {
            text = printedCellText(text);
            // Texts that do not fit end in "…" rather than in half a
            // character; amounts are never cut.
            if (classifyCellText(cells.at(c)).kind == CellValue::Kind::Text)
                text = metrics.elidedText(text, Qt::ElideRight, inner.width());
        }
        // Keeps an uncut amount or an over-wide header from painting into the neighbouring cell.
        painter.setClipRect(cell);
        painter.drawText(inner, align | Qt::AlignVCenter | Qt::TextSingleLine, text);
        painter.restore();
    }
}

} // namespace kestrova
