#pragma once

#include <QTableWidget>

namespace kestrova {

class GridModel;

// Shows the export window's two-row column-choice grid: captions in a fixed
// first row, ticks below.  A click or double-click makes the clicked column
// the grid's current column (Col) before the signal is sent, as the flex
// grid does.
class ColumnChoiceView : public QTableWidget {
    Q_OBJECT
public:
    explicit ColumnChoiceView(GridModel &model, QWidget *parent = nullptr);

    // Reads the model again (texts, widths, alignments).
    void refresh();

Q_SIGNALS:
    void gridClicked();
    void gridDoubleClicked();

private:
    GridModel &m_model;
};

} // namespace kestrova
