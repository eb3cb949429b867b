#include "cli/Commands.h"
#include "cli/PdfOption.h"
#include "core/common/Catalogues.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace {

// A PDF needs fonts, which only a GUI application has, and a chart drawn into
// a picture (--png) needs the widget machinery as well.  The tool never shows
// a window, so for either it starts one application with widgets on the
// offscreen platform, whether or not a display is there.  Every other command
// stays a plain console application.
bool drawsPicture(const QStringList &args)
{
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("--png") || arg.startsWith(QLatin1String("--png=")))
            return true;
    }
    return false;
}

std::unique_ptr<QCoreApplication> makeApplication(int &argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (!kestrova::cli::commandLineAsksForPdf(args) && !drawsPicture(args))
        return std::make_unique<QCoreApplication>(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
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
