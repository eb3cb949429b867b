#pragma once

#include "core/listing/DetailListing.h"

#include <QObject>
#include <QString>

namespace kestrova {

class frmOrvanta;

// The drill-down of the report window: the click on the report grid (marks,
// formula rows, the detail button), the detail button that opens the detail
// panel with the listing behind the clicked amount, and the click on the
// detail grid.  It lives as long as the window and only reacts to its signals.
class DrillDown : public QObject {
    Q_OBJECT
public:
    explicit DrillDown(frmOrvanta &window);

    // The amount column the detail button was last offered for: "4" or "5".
    QString buttonTag() const { return m_buttonTag; }

    // The three reactions, public so that tests can drive them directly.
    void reportGridClick(int row, int col);
    void detailButtonClick();
    void detailGridClick(int row, int col);

    // Width of a text in the window's font, in twips.
    int textWidth(const QString &text) const;

private:
    frmOrvanta &m_window;
    QString m_buttonTag;
    QString m_offeredAccount; // account code of the row the button was laid over
};

// Connects a drill-down to the window; the window owns it.
DrillDown *attachDrillDown(frmOrvanta &window);

} // namespace kestrova
