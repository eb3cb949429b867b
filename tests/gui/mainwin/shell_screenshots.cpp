// Grabs the shell's windows on the demo database into PNG files for the
// documentation (docs/screenshots).  Run by hand, see docs/shell.md:
//
//   QT_QPA_PLATFORM=offscreen shell-screenshots <output directory> <MDI.BMP>

#include "gui/shell/Shell.h"
#include "gui/about/frmAbout.h"
#include "FramedGrab.h"
#include "demo/DemoFacts.h"
#include "demo/DemoGenerator.h"
#include "core/common/Messenger.h"
#include "gui/widgets/PictureButton.h"
#include "gui/login/frmLogin.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/MDIForm1.h"
#include "core/common/Catalogues.h"
#include "gui/report/OrvantaFactory.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace kestrova;

namespace {

// Runs processEvents five times, so that events posted while earlier ones are handled also run
// before the next grab or step.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

using kestrova::testing::framed;

// Writes the image into dir under the given name. On failure it prints the path on stderr and
// returns false, so main can go on with the other pictures and still exit with 1.
bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (image.save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The pictures show no remembered state of whoever makes them.
    QTemporaryDir config;
    // This must happen before QApplication exists, so that settings read at start come from an
    // empty temporary directory. That directory is removed when config goes out of scope at the
    // end of main.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    installQtChineseCatalogue(app);
    QApplication::setApplicationName(QStringLiteral("kestrova"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(programIcon())));
    // Maps the Chinese font families the program asks for onto WenQuanYi Micro Hei, which Qt uses
    // when the named family is not installed.
    for (const QString &family : {QStringLiteral("微软雅黑"), QStringLiteral("宋体")})
        QFont::insertSubstitution(family, QStringLiteral("WenQuanYi Micro Hei"));
    const QStringList args = app.arguments();
    // arguments() includes the program name, so two user arguments give size 3. Exit code 2 marks
    // a usage error, apart from 1 for a failed picture.
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: shell-screenshots <output directory> <MDI.BMP>\n";
        return 2;
    }
    const QDir out(args.at(1));
    QDir().mkpath(out.path());

    QTemporaryDir data;
    const QString demoPath = data.filePath(QStringLiteral("demo.sqlite"));
    // The database lives in a temporary directory that is removed when data goes out of scope, so
    // each run starts from freshly generated demo data.
    demo::createDemoDatabase(demoPath);

    RecordingMessenger messenger;
    ShellOptions options;
    options.loginConnectionString = [demoPath] { return QStringLiteral("Provider=SQLite;Data Source=") + demoPath; };
    // The end-program callback does nothing, so no path through the shell stops the process before
    // every picture is written.
    options.endProgram = [](int) {};
    options.backgroundPicturePath = args.at(2);
    options.reportWindowFactory = orvantaReportWindow;
    Shell shell(messenger, options);
    shell.start(QString());

    frmLogin &login = shell.login();
    login.TxtUser->setText(QString::fromUtf8(demo::facts::threePostEmployee));
    login.txtPassword->setText(QString::fromUtf8(demo::facts::threePostEmployeePassword));
    settle();
    // ok gathers the results. Later saves are written as save(...) && ok, so save runs first and a
    // failed picture never skips the ones after it.
    bool ok = save(framed(login), out, QStringLiteral("login.png"));

    login.cmdOK_Click();
    settle();
    login.List1->setCurrentRow(1);
    settle();
    ok = save(framed(login), out, QStringLiteral("login-posts.png")) && ok;

    login.List1_DblClick();
    MDIForm1 *main = shell.mainWindow();
    // A null main window is treated as a login that stopped short. Nothing more can be grabbed, so
    // the run exits with 1.
    if (!main) {
        QTextStream(stderr) << "the login did not reach the main window\n";
        return 1;
    }
    // A fixed size gives pictures of the same size on every run.
    main->resize(1180, 720);
    // The report is opened before the About box, so the box ends up on top of the maximised
    // report.
    main->部门月度Orvanta->trigger(); // the report window opens maximised
    main->关于软件->trigger();
    settle();

    QImage composed = framed(*main);
    // The About box is its own window and is not part of the main window's grab. It is painted
    // onto the composed image at the difference of the two windows' global origins: main at
    // (100,50) and box at (400,250) put the box at (300,200).
    if (frmAbout *about = main->aboutBox()) {
        const QPoint offset = about->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
        QPainter p(&composed);
        const QImage box = framed(*about);
        p.drawImage(QPoint(1, 26) + offset - QPoint(1, 26), box);
    }
    ok = save(composed, out, QStringLiteral("main-about.png")) && ok;

    // A message box as the program shows them, Qt's buttons in Chinese: the
    // question asked when the main window is closed.
    QMessageBox question(QMessageBox::Information, QApplication::applicationDisplayName(), ExitQuestion,
                         QMessageBox::Yes | QMessageBox::No, main);
    // show() is used rather than exec(), so control returns here and the box can be grabbed and
    // then hidden.
    question.show();
    settle();
    ok = save(framed(question), out, QStringLiteral("message-box.png")) && ok;
    question.hide();
    // Returns 0 only when every save succeeded.
    return ok ? 0 : 1;
}
