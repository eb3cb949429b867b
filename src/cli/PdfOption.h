#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace kestrova {
class GridModel;
}

namespace kestrova::cli {

// Takes "--pdf FILE" out of `args`, leaving the command's own options.
// Returns what is wrong with it, or "".
QString takePdfOption(QStringList &args, QString &file);

// Whether the command line asks for a PDF: drawing one needs fonts, so the
// program then starts as a GUI application on the offscreen platform.
bool commandLineAsksForPdf(const QStringList &args);

// Writes the printout of `grid` with every captioned column, as the window
// would print it, into `file`.  Prints the outcome on `err` and returns the
// exit code: 0 written, 1 not.
int writeGridPdfForCli(const QString &file, const GridModel &grid, const QString &title, const QString &period,
                       QTextStream &err);

} // namespace kestrova::cli
