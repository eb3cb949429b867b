// Prints how long `demo create` takes at scale 1 and 10, the file sizes, and
// how long writing the T-SQL script takes at scale 1.
//
//   bench_demo_create [scale ...]      (default: 1 10)

#include "demo/DemoGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<int> scales;
    for (const QString &arg : app.arguments().mid(1))
        scales << arg.toInt();
    if (scales.isEmpty())
        scales = {1, 10};

    QTemporaryDir dir;
    if (!dir.isValid()) {
        out << "cannot create a temporary directory\n";
        return 1;
    }
    const int year = QDate::currentDate().year();
    try {
        for (int scale : scales) {
            const QString path = dir.filePath(QStringLiteral("demo-%1.sqlite").arg(scale));
            QElapsedTimer timer;
            timer.start();
            kestrova::demo::createDemoDatabase(path, scale, 1, year);
            const qint64 ms = timer.elapsed();
            out << QStringLiteral("demo create  scale %1: %2 s, %3 MB\n")
                       .arg(scale, 3)
                       .arg(ms / 1000.0, 0, 'f', 2)
                       .arg(QFileInfo(path).size() / 1048576.0, 0, 'f', 1);
            out.flush();
        }
        const QString script = dir.filePath(QStringLiteral("demo.sql"));
        QElapsedTimer timer;
        timer.start();
        kestrova::demo::writeDemoTsql(script, 1, 1, year);
        out << QStringLiteral("demo tsql    scale   1: %1 s, %2 MB\n")
                   .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                   .arg(QFileInfo(script).size() / 1048576.0, 0, 'f', 1);
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
