#pragma once

#include "core/listing/DetailListing.h"
#include "core/report/ReportPeriod.h"
#include "core/rollup/RollupReport.h"

#include <QObject>
#include <QString>
#include <QVector>

namespace kestrova {

class frmOrvanta;

// The drill-down of the report window: the click on the report grid (marks,
// formula rows, the detail button), the detail button that opens the detail
// panel with the listing behind the amount it was offered for, and the click
// on the detail grid.  Over a roll-up the detail button lists the departments
// behind the figure instead, and a click on one of them lists that
// department's own documents.  It lives as long as the window and only reacts
// to its signals, through the window's operations.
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
    // `caption` over the panel; `deptLine` ("部门：" + name) heads the
    // listing's title for its export and printout.
    void listDocuments(const DetailAccount &account, AmountVariant variant, const QString &caption,
                       const QString &deptLine);
    void listContributions(int row, AmountVariant variant);

    frmOrvanta &m_window;
    // While the detail grid lists the departments behind a roll-up figure:
    // what it lists, kept here so that a click opens the department shown
    // whatever run comes in between.
    struct ShownContributions {
        bool shown = false;
        QString accountCode;
        AmountVariant variant = AmountVariant::Monthly;
        QVector<RollupContribution> departments;
    } m_contributions;
};

// Connects a drill-down to the window; the window owns it.
DrillDown *attachDrillDown(frmOrvanta &window);

} // namespace kestrova
