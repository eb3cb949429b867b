/*
 * Mirrors a GridModel in a read-only table widget. refresh copies row and column counts, widths,
 * texts and alignments from the model, and it runs at construction and on each contentChanged or
 * layoutChanged. Clicks travel the other way, setting the model's current row and column before a
 * signal is emitted.
 */
#include "export/ColumnChoiceView.h"

#include "foundation/Twips.h"
#include "report/GridModel.h"

#include <QHeaderView>

namespace kestrova {

namespace {

// Only the horizontal part of the model's code is used: codes in the centre or right ranges centre
// or right-align, all others align left, and text is always centred vertically.
Qt::Alignment qtAlignment(int code)
{
    Qt::Alignment h = Qt::AlignLeft;
    if (code >= AlignCenterTop && code <= AlignCenterBottom)
        h = Qt::AlignHCenter;
    else if (code >= AlignRightTop && code <= AlignRightBottom)
        h = Qt::AlignRight;
    return h | Qt::AlignVCenter;
}

} // namespace

ColumnChoiceView::ColumnChoiceView(GridModel &model, QWidget *parent) : QTableWidget(parent), m_model(model)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&m_model, &GridModel::contentChanged, this, &ColumnChoiceView::refresh);
    connect(&m_model, &GridModel::layoutChanged, this, &ColumnChoiceView::refresh);
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        m_model.setRow(row);
        m_model.setCol(column);
        Q_EMIT gridClicked();
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        m_model.setRow(row);
        m_model.setCol(column);
        Q_EMIT gridDoubleClicked();
    });
    refresh();
}

void ColumnChoiceView::refresh()
{
    const qreal dpi = logicalDpiX();
    setRowCount(m_model.Rows());
    setColumnCount(m_model.Cols());
    for (int c = 0; c < m_model.Cols(); ++c) {
        const int width = m_model.ColWidth(c);
        // A width of zero hides the column; other widths are in twips, converted with the widget's
        // logical DPI.
        setColumnHidden(c, width == 0);
        if (width > 0)
            setColumnWidth(c, twipsToPixels(width, dpi));
        for (int r = 0; r < m_model.Rows(); ++r) {
            QTableWidgetItem *cell = item(r, c);
            // Items are created only once and reused on later refreshes.
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(r, c, cell);
            }
            cell->setText(m_model.TextMatrix(r, c));
            // Rows above FixedRows take FixedAlignment and the button background.
            const bool fixed = r < m_model.FixedRows();
            cell->setTextAlignment(qtAlignment(fixed ? m_model.FixedAlignment(c) : m_model.ColAlignment(c)));
            if (fixed)
                cell->setBackground(palette().button());
        }
    }
}

} // namespace kestrova
