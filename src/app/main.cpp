#include "core/common/Catalogues.h"
#include "gui/shell/Shell.h"
#include "gui/widgets/MessageBoxMessenger.h"
#include "gui/widgets/WorkProgress.h"
#include "core/session/HandOff.h"
#include "core/session/StartOptions.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/ReportWindow.h"
#include "gui/report/OrvantaFactory.h"

#include "demo/DemoDatabase.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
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

// Made on the first login click of a --demo run (a few seconds), then
// reused; the making says what it does.
QString demoConnectionString()
{
    const QString prefix = QStringLiteral("Provider=SQLite;Data Source=");
    if (QFileInfo(kestrova::demo::demoDatabasePath()).isFile())
        return prefix + kestrova::demo::demoDatabasePath();
    kestrova::WorkProgress progress(QStringLiteral("演示数据库"),
                                    QStringLiteral("第一次启动：正在生成演示公司的数据库，约需几秒钟……"));
    return prefix + kestrova::demo::ensureDemoDatabase([&progress](const QString &table) {
               progress.step(QStringLiteral("正在写入：") + table);
           });
}

// --help and --version print text only: answered before QApplication, which
// needs a display.  Qt's own options in front (-platform ...) are read by
// QApplication first; such a command line is answered after it.
bool answeredWithoutWindow(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const kestrova::StartOptions options = kestrova::parseStartOptions(arguments);
    const QString program = QStringLiteral("kestrova");
    if (options.help)
        print(kestrova::usageText(program), stdout);
    else if (options.version)
        print(kestrova::versionText(program), stdout);
    return options.help || options.version;
}

} // namespace

int main(int argc, char *argv[])
{
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    // "kestrova" is the executable's name; error messages carry it as caption.
    QApplication::setApplicationName(QStringLiteral("kestrova"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVA_VERSION_TEXT));
    // The desktop entry kestrova.desktop, so the desktop pairs windows with it.
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrova"));
    // Message box buttons and the file dialog speak Chinese like the windows.
    kestrova::installQtChineseCatalogue(app);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(kestrova::programIcon())));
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
