#pragma once

#include <QString>

namespace kestrova {

struct ExportTable;

// Writes the printout of `table` (TablePrintout) as a PDF file on A4
// landscape.  The path is checked before anything is written and the file is
// saved atomically, so a failure leaves an existing file as it was.  Needs a
// QGuiApplication (fonts).  Returns the number of pages; throws ExportError.
int writeTablePdf(const ExportTable &table, const QString &path);

} // namespace kestrova
