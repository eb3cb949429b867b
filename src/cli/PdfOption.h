#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace kestrova {
class GridModel;
struct ExportTable;
}

namespace kestrova::cli {

// Whether the command line asks for a PDF (--pdf FILE or --pdf=FILE):
// drawing one needs fonts, so the program then starts as a GUI application
// on the offscreen platform.
bool commandLineAsksForPdf(const QStringList &args);

// Writes the printout of `grid` with every captioned column, as the window
// would print it, into `file`.  Prints the outcome on `err` and returns the
// exit code: 0 written, 1 not.
int writeGridPdfForCli(const QString &file, const GridModel &grid, const QString &title, const QString &period,
                       QTextStream &err);

// Writes the printout of `table` into `file`, as writeGridPdfForCli does.
int writeTablePdfForCli(const QString &file, const ExportTable &table, QTextStream &err);

} // namespace kestrova::cli
