#include "cli/Commands.h"
#include "core/common/Catalogues.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Drawing a chart needs the widget machinery; everything else runs without
    // it, also where no display is.
    bool drawsPicture = false;
    for (int i = 1; i < argc; ++i)
        drawsPicture = drawsPicture || qstrncmp(argv[i], "--png", 5) == 0;
    if (drawsPicture && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app = drawsPicture ? std::make_unique<QApplication>(argc, argv)
                                                               : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestrova-report"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION_TEXT));
    kestrova::installProgramCatalogue(*app, QStringLiteral("kestrova-report"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int code = kestrova::cli::runTool(QCoreApplication::arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return code;
}
