#include "app/Shell.h"
#include "foundation/MessageBoxMessenger.h"
#include "login/HandOff.h"
#include "login/StartOptions.h"
#include "mainwin/ReportWindow.h"
#include "report/OrvantaFactory.h"

#if __has_include("demo/DemoDatabase.h")
#include "demo/DemoDatabase.h"
#define KESTROVA_HAS_DEMO_DATABASE 1
#endif

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QStandardPaths>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

void print(const QString &text, FILE *stream)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// The program ends at once: no window is asked, nothing is saved (nothing is
// ever written).  Before the event loop runs there is no loop to leave.
void endProgram(int exitCode)
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(exitCode);
    else
        std::exit(exitCode);
}

QString demoConnectionString()
{
#ifdef KESTROVA_HAS_DEMO_DATABASE
    const QString path = kestrova::demo::ensureDemoDatabase();
#else
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                             .filePath(QStringLiteral("demo.sqlite"));
#endif
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // "kestrova" is the executable's name; error messages carry it as caption.
    QApplication::setApplicationName(QStringLiteral("kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION_TEXT));
    // The windows are designed with Windows' Chinese fonts; use the CJK font of this system.
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitution(family, QStringLiteral("WenQuanYi Micro Hei"));

    const kestrova::StartOptions options = kestrova::parseStartOptions(QCoreApplication::arguments().mid(1));
    if (options.help) {
        print(kestrova::usageText(QCoreApplication::applicationName()), stdout);
        return 0;
    }
    if (options.version) {
        print(kestrova::versionText(QCoreApplication::applicationName()), stdout);
        return 0;
    }

    kestrova::MessageBoxMessenger messenger;
    kestrova::ShellOptions shellOptions;
    shellOptions.endProgram = endProgram;
    if (options.demo)
        shellOptions.loginConnectionString = demoConnectionString;
    // The report window opened by the menu entry 部门月度Orvanta.
    shellOptions.reportWindowFactory = kestrova::orvantaReportWindow;

    kestrova::Shell shell(messenger, shellOptions);
    if (!options.commandLine.isEmpty() && !kestrova::parseHandOff(options.commandLine))
        print(QStringLiteral("kestrova: 命令行不是有效的启动交接，显示登录窗口。\n"), stderr);
    shell.start(options.commandLine);
    return app.exec();
}
