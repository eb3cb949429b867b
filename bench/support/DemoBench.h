#pragma once

// What the demo benchmarks share: their options and demo databases made
// before the first timing.

#include "BenchSupport.h"
#include "demo/DemoGenerator.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace kestrova::bench {

// "--scales 1,10 --year 2026 --month 12 --repeat N" and any other
// "--name value" pair, which lands in `other`.
struct DemoBenchOptions {
    QList<int> scales{1, 10};
    QString year = QStringLiteral("2026");
    QString month = QStringLiteral("12");
    int repeat = 5;
    QHash<QString, QString> other;

    void parse(const QStringList &args)
    {
        for (int i = 1; i + 1 < args.size(); i += 2) {
            const QString &name = args.at(i);
            const QString &value = args.at(i + 1);
            if (name == QLatin1String("--scales")) {
                scales.clear();
                for (const QString &s : value.split(QLatin1Char(',')))
                    scales << s.toInt();
            } else if (name == QLatin1String("--year")) {
                year = value;
            } else if (name == QLatin1String("--month")) {
                month = value;
            } else if (name == QLatin1String("--repeat")) {
                repeat = std::max(1, value.toInt());
            } else {
                other.insert(name, value);
            }
        }
    }
};

// One demo database per scale, all made before the first timing so that
// writing them does not disturb it.
inline QStringList makeDemoDatabases(const QTemporaryDir &dir, const DemoBenchOptions &options)
{
    QStringList paths;
    for (const int scale : options.scales) {
        paths << dir.filePath(QStringLiteral("demo-%1-%2.sqlite").arg(scale).arg(paths.size()));
        demo::createDemoDatabase(paths.last(), scale, 1, options.year.toInt());
    }
    return paths;
}

} // namespace kestrova::bench
