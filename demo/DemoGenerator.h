#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace kestrova::demo {

class RowSink;

// Years of documents before the current report year that the demo holds unless told otherwise.
inline constexpr int demoDefaultHistory = 2;
inline constexpr int demoMaxHistory = 20;
// The earliest report year the system knows.
inline constexpr int demoFirstReportYear = 2000;

// What sets a demo apart beyond scale, seed and year.  The default options
// give the plain demo, byte for byte the same as before the options existed.
struct DemoOptions {
    // Data as a grown company database holds it (see RealisticSink): padded
    // char(n)/nchar(n) columns, codes in another letter case, amounts with 3
    // and 4 decimals, milliseconds, NULLs, long texts, ties.  The T-SQL
    // script then declares the realistic schema.
    bool realistic = false;
    // Years of documents and plans before the current report year.
    int historyYears = demoDefaultHistory;
};

// Generates the demo company into a sink: the report years are currentYear
// and the options' historyYears before.  The same (scale, seed, currentYear,
// options) always yields the same rows in the same order.  scale multiplies
// the documents, never the organisation or the charts of accounts.
void generateDemo(RowSink &sink, int scale, quint32 seed, int currentYear, const DemoOptions &options = {});

// Builds the demo as a SQLite file.  The file is written under a temporary
// name next to `path` and renamed when complete, so an interrupted run never
// leaves a half-made database at `path`.  Throws std::runtime_error (also
// when `path` exists already) and std::invalid_argument for a bad scale, year
// or history.
void createDemoDatabase(const QString &path, int scale = 1, quint32 seed = 1,
                        int currentYear = QDate::currentDate().year(), const DemoOptions &options = {});

// Told now and then, while the demo is made, which table is being written.
using DemoProgress = std::function<void(const QString &table)>;

// The same, telling `progress` how it goes (at most about ten times a second).
void createDemoDatabase(const QString &path, const DemoProgress &progress, int scale = 1, quint32 seed = 1,
                        int currentYear = QDate::currentDate().year(), const DemoOptions &options = {});

// Writes the T-SQL DDL and INSERTs of the same demo to `path` (UTF-8).
void writeDemoTsql(const QString &path, int scale = 1, quint32 seed = 1,
                   int currentYear = QDate::currentDate().year(), const DemoOptions &options = {});

// Accepted ranges of the arguments (the report years run from 2000 to 2079).
inline constexpr int demoMaxScale = 100;
inline constexpr int demoMinYear = 2002;
inline constexpr int demoMaxYear = 2079;

} // namespace kestrova::demo
