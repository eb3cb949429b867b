#include "cli/Commands.h"
#include "core/common/Catalogues.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrova-report"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION_TEXT));
    kestrova::installProgramCatalogue(app, QStringLiteral("kestrova-report"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int code = kestrova::cli::runTool(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
