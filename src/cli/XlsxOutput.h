#pragma once

#include "core/workbook/ViewExport.h"

#include <QString>

class QTextStream;

namespace kestrova {

class GridModel;
struct ViewResult;
enum class ViewKind;

namespace cli {

// "--xlsx FILE [--sheet NAME]" of the report and detail commands.
struct CliXlsxOption {
    QString file;
    QString sheet; // empty: the command's default name
    bool requested() const { return !file.isEmpty(); }
};

// Writes `grid` with every captioned column ticked, as the export window
// would, into option.file (worksheet option.sheet or `defaultSheet`).
// Prints the outcome on `err` and returns the exit status: 0 written, 1 not.
// `notes` are lines written under the grid (appendNoteLines).
int writeGridForCli(const CliXlsxOption &option, const GridModel &grid, const QString &defaultSheet,
                    const QString &title, const QString &period, QTextStream &err, const QStringList &notes = {});

// The report command's export: worksheet "月度Orvanta" unless --sheet names
// another, title "部门：" + the department's name (as the run found it),
// period of the run.
int writeReportGridForCli(const CliXlsxOption &option, const QString &deptName, const QString &year,
                          const QString &month, const GridModel &grid, QTextStream &err);

// The detail command's export: worksheet "月度Orvanta明细" unless --sheet
// names another; `title` names the listing (detailListingTitle), the period
// line is the report's.
int writeDetailGridForCli(const CliXlsxOption &option, const QString &title, const QString &year,
                          const QString &month, const GridModel &grid, QTextStream &err);

// A view's worksheet, as written by --xlsx and printed by --pdf: title
// "部门：" + name, the period line followed by the view's note when it has
// one.  The trend sheet charts `chartAccount` (empty: its first row).
// Throws ExportError (an account the view does not have).
ViewSheet viewSheetForCli(ViewKind kind, const ViewResult &result, const QString &year, const QString &month,
                          const GridModel &grid, const QString &chartAccount);

// Writes the view's sheet into the worksheet named after the view ("执行进度",
// "同比", "月度趋势") unless --sheet names another.
int writeViewSheetForCli(const CliXlsxOption &option, ViewKind kind, const ViewSheet &sheet, QTextStream &err);

} // namespace cli
} // namespace kestrova
