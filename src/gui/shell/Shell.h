#pragma once

#include "core/about/SysInfoLauncher.h"
#include "core/database/Connection.h"
#include "core/common/UserContext.h"
#include "gui/shell/ConnectingIndicator.h"
#include "gui/mainwin/ReportWindow.h"

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <memory>

namespace kestrova {

class MDIForm1;
class Messenger;
class frmLogin;

struct ShellOptions {
    // The connection string a login click connects with; none: the DBConfig settings.
    std::function<QString()> loginConnectionString;
    // Ends the program at once with the given exit code (tests record it instead).
    std::function<void(int)> endProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };
    ReportWindowFactory reportWindowFactory = placeholderReportWindow;
    // Empty: MDI.BMP next to the executable.
    QString backgroundPicturePath;
    SysInfoLauncher sysInfo;
    Connector::SettingsReader settings = readDbSettings;
    // Opens the connection; by default with the "connecting" window.
    Connector::Opener opener = openShowingConnecting;
};

// One run of the desktop program: the user context, the connection, the
// login window and, once somebody is logged in, the main window.
class Shell {
public:
    Shell(Messenger &messenger, ShellOptions options);
    ~Shell();

    // Start-up: a working hand-off opens the main window at once; otherwise
    // the login window shows.
    void start(const QString &commandLine);

    frmLogin &login() const { return *m_login; }
    MDIForm1 *mainWindow() const { return m_mainWindow.get(); }
    UserContext &user() { return m_user; }
    Connector &connector() { return m_connector; }

private:
    void openMainWindow();

    Messenger &m_messenger;
    ShellOptions m_options;
    UserContext m_user;
    Connector m_connector;
    std::unique_ptr<frmLogin> m_login;
    std::unique_ptr<MDIForm1> m_mainWindow;
};

} // namespace kestrova
