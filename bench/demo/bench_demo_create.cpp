// Prints how long `demo create` takes at scale 1 and 10 against a plain copy
// of the same rows (every row of the finished file, read into memory first,
// written into a new file through the same writer), the file sizes, and how
// long writing the T-SQL script takes at scale 1.
//
//   bench_demo_create [scale ...]      (default: 1 10)

#include "demo/DemoGenerator.h"
#include "demo/Schema.h"
#include "demo/SqliteSink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <exception>

namespace {

using kestrova::demo::RowValues;
using kestrova::demo::TableDef;

// Every row of every table of the file, in table order.
QList<QPair<const TableDef *, QVector<RowValues>>> readAllRows(const QString &path)
{
    // Each entry pairs a pointer to the schema's table definition with that table's rows. The copy
    // loop in main hands the definition to the sink together with the rows.
    QList<QPair<const TableDef *, QVector<RowValues>>> tables;
    // The connection gets its own name so that it can be removed by name once the scope below has
    // closed.
    const QString name = QStringLiteral("bench-demo-read");
    {
        // The database handle and the queries live inside the inner block, so they are all
        // destroyed before removeDatabase runs. Qt warns about a connection that is still in use
        // if any of them outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        // Each row is read by position into a vector sized to the definition's column count. This
        // relies on SELECT * returning the columns in the order of table.columns.
        for (const TableDef &table : kestrova::demo::schemaTables()) {
            QVector<RowValues> rows;
            QSqlQuery q(db);
            // Forward-only mode keeps the driver from caching rows for backward moves, which
            // matters when a whole table is read.
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table.name));
            while (q.next()) {
                RowValues row(table.columns.size());
                for (int i = 0; i < row.size(); ++i)
                    row[i] = q.value(i);
                rows.append(row);
            }
            tables.append({&table, rows});
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return tables;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> scales;
    // Each argument becomes a scale through toInt, so an argument that is not a number gives scale
    // 0.
    for (const QString &arg : app.arguments().mid(1))
        scales << arg.toInt();
    if (scales.isEmpty())
        scales = {1, 10};

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "cannot create a temporary directory\n";
        return 1;
    }
    // The same year goes to the generator and to the script writer, so the database and the T-SQL
    // script cover the same period.
    const int year = QDate::currentDate().year();
    try {
        for (int scale : scales) {
            const QString path = dir.filePath(QStringLiteral("demo-%1.sqlite").arg(scale));
            QElapsedTimer timer;
            timer.start();
            kestrova::demo::createDemoDatabase(path, scale, 1, year);
            const qint64 createMs = timer.elapsed();

            // The rows are read before the timer restarts, so the copy time covers only the
            // writing through the sink.
            const auto tables = readAllRows(path);
            qint64 rowCount = 0;
            timer.start();
            {
                kestrova::demo::SqliteSink copy(dir.filePath(QStringLiteral("copy-%1.sqlite").arg(scale)));
                copy.begin();
                for (const auto &[table, rows] : tables) {
                    for (const RowValues &row : rows)
                        copy.add(*table, row);
                    rowCount += rows.size();
                }
                copy.finish();
            }
            const qint64 copyMs = timer.elapsed();
            // The ratio divides create time by copy time. For example, 12000 ms against 4000 ms
            // prints 3.00. A copy under 1 ms prints 0.00 instead of dividing by zero.
            out << QStringLiteral("demo create  scale %1: %2 s, %3 MB, %4 rows; plain copy %5 s; ratio %6\n")
                       .arg(scale, 3)
                       .arg(createMs / 1000.0, 0, 'f', 2)
                       .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1)
                       .arg(rowCount)
                       .arg(copyMs / 1000.0, 0, 'f', 2)
                       .arg(copyMs > 0 ? double(createMs) / double(copyMs) : 0.0, 0, 'f', 2);
            out.flush();
        }
        // The script is written once, at scale 1, after every scale in the list has been timed.
        const QString script = dir.filePath(QStringLiteral("demo.sql"));
        QElapsedTimer timer;
        timer.start();
        kestrova::demo::writeDemoTsql(script, 1, 1, year);
        out << QStringLiteral("demo tsql    scale   1: %1 s, %2 MB\n")
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                   .arg(QFileInfo(script).size() / 1048576.0, 0, 'f', 1);
    } catch (const std::exception &e) {
        // Any std::exception thrown by a build, read or write ends the whole run with exit status
        // 1. Scales that already finished have been printed.
        out << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
