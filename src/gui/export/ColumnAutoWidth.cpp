/*
 * Fits each column of a GridModel to its widest cell text. The text is measured in pixels with the
 * given font and converted to twips at the primary screen's logical DPI, or 96 when there is no
 * screen. Each width then gets 90 twips of padding.
 */
#include "gui/export/ColumnAutoWidth.h"

#include "core/common/Twips.h"
#include "core/grid/GridModel.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace kestrova {

void 列宽自适应(GridModel &grid, const QFont &font)
{
    const QFontMetricsF metrics(font);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    for (int c = 0; c < grid.Cols(); ++c) {
        // Columns whose fixed alignment is AlignGeneral are left at their current width.
        if (grid.FixedAlignment(c) == AlignGeneral)
            continue;
        double widest = 0;
        for (int r = 0; r < grid.Rows(); ++r) {
            const QString text = grid.TextMatrix(r, c);
            const double twips = pixelsToTwips(metrics.horizontalAdvance(text), dpi) + 90;
            widest = qMax(widest, twips);
        }
        // With zero rows widest stays 0 and the width is untouched; with any row it is at least
        // 90, so the column is resized.
        if (widest != 0)
            grid.setColWidth(c, qRound(widest));
    }
}

} // namespace kestrova
