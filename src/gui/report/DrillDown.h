#pragma once

#include <QObject>
#include <QString>

namespace kestrova {

class frmOrvanta;

// The drill-down of the report window: the click on the report grid (marks,
// formula rows, the detail button), the detail button that opens the detail
// panel with the listing behind the amount it was offered for, and the click
// on the detail grid.  It lives as long as the window and only reacts to its
// signals, through the window's operations.
class DrillDown : public QObject {
    Q_OBJECT
public:
    explicit DrillDown(frmOrvanta &window);

    // The three reactions, public so that tests can drive them directly.
    void reportGridClick(int row, int col);
    // (row, col): the cell of the report grid the button was offered for.
    void detailButtonClick(int row, int col);
    void detailGridClick(int row, int col);

    // Width of a text in the window's font, in twips.
    int textWidth(const QString &text) const;

private:
    frmOrvanta &m_window;
};

// Connects a drill-down to the window; the window owns it.
DrillDown *attachDrillDown(frmOrvanta &window);

} // namespace kestrova
