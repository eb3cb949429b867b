// Writes kestrova-report's manual page and bash completion from its command
// table; run by the build (data/CMakeLists.txt), not installed.
//
//   kestrova-report-docs <man template> <man page out> <completion out>

#include "cli/CliDocs.h"
#include "cli/Commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 || !file.flush()) {
        QTextStream(stderr) << "kestrova-report-docs: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: kestrova-report-docs <man template> <man page out> <completion out>\n";
        return 2;
    }
    QFile manTemplate(args.at(1));
    if (!manTemplate.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "kestrova-report-docs: cannot read " << args.at(1) << "\n";
        return 1;
    }
    const kestrova::cli::CommandTable &table = kestrova::cli::commandTable();
    const bool ok = writeFile(args.at(2), kestrova::cli::manualPage(table, QString::fromUtf8(manTemplate.readAll())))
        && writeFile(args.at(3), kestrova::cli::bashCompletion(table));
    return ok ? 0 : 1;
}
