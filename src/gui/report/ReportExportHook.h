#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace kestrova {

class frmOrvanta;
class frmToExcel;
class GridModel;
class Messenger;

// Connects the report window's two "导出Excel" buttons to the export window.
// The export window is one shared instance, created on first use and kept by
// the report window; once the user closes it the next export makes a new one.
//
// It works on a copy of the grid as it was when the button was pressed, under
// the title and period of those figures, and is modal to the report window
// (whose window is its transient parent, so that it stays above it): what it
// writes is what the user saw, whatever happens to the report after.  An
// empty report or view opens nothing; the Messenger says why.
// It starts in the folder of the last export, with the columns left out then,
// and the report window's status bar says where the file went.
class ReportExportHook : public QObject {
    Q_OBJECT
public:
    ReportExportHook(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea);

    // The shared export window, or nullptr while none is open.
    frmToExcel *exportWindow() const;

    // Asks for the workbook a further view is written into; "" when cancelled.
    using WorkbookChooser = std::function<QString(QWidget *parent, const QString &folder)>;
    void setWorkbookChooser(WorkbookChooser chooser) { m_chooseWorkbook = std::move(chooser); }

    // "导出Excel" of the conditions panel: the report grid, "月度Orvanta";
    // while a further view is shown, that view (marks and chart included)
    // into its own worksheet of a workbook the user picks, at once.
    void exportReport();
    // "导出Excel" of the detail panel: the detail grid, "月度Orvanta明细",
    // titled with the listing's own title.
    void exportDetail();

private:
    void exportGrid(GridModel &grid, const QString &tableName, const QString &title);
    void exportView();

    frmOrvanta &m_window;
    Messenger &m_messenger;
    QPointer<QWidget> m_mainClientArea;
    QPointer<frmToExcel> m_export;
    GridModel *m_snapshot = nullptr; // what the export window writes
    QString m_tableName;
    WorkbookChooser m_chooseWorkbook;
};

// Attaches a hook to `window` (owned by it) and returns it.
ReportExportHook *attachReportExport(frmOrvanta &window, Messenger &messenger, QWidget *mainClientArea);

} // namespace kestrova
