#pragma once

#include <QString>

class QWidget;

namespace kestrova {

// The save dialog of an export: an .xlsx file, never "replace the file?"
// (an export edits an existing workbook in place and keeps its other
// worksheets).  "" when the user cancels.
QString chooseWorkbookWithDialog(QWidget *parent, const QString &folder);

// Where the dialog starts: `remembered` when it is set and exists, else the
// program's folder, or the user's documents folder when the program's folder
// cannot be written.
QString exportStartFolder(const QString &remembered);

} // namespace kestrova
