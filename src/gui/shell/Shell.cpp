/*
 * Holds one program run: the constructor hands the login window the connector and the user
 * context, and the login's success callback opens the main window on the connection the connector
 * made. The main window is built only once, on the first successful login; later calls only show
 * and activate it again.
 */
#include "gui/shell/Shell.h"

#include "gui/login/frmLogin.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/MDIForm1.h"

namespace kestrova {

Shell::Shell(Messenger &messenger, ShellOptions options)
    : m_messenger(messenger), m_options(std::move(options)), m_connector(messenger, m_options.settings, m_options.opener)
{
    if (m_options.backgroundPicturePath.isEmpty())
        m_options.backgroundPicturePath = defaultBackgroundPicturePath();
    // The callbacks capture this, so the login window must not outlive the Shell; the destructor
    // drops it explicitly.
    m_login = std::make_unique<frmLogin>(LoginServices{m_connector, m_user, m_messenger,
                                                       m_options.loginConnectionString,
                                                       [this] { openMainWindow(); }, m_options.endProgram});
}

Shell::~Shell()
{
    // The main window and its child windows go before the connection they use.
    m_mainWindow.reset();
    m_login.reset();
}

void Shell::start(const QString &commandLine)
{
    if (!m_login->load(commandLine))
        m_login->show();
}

void Shell::openMainWindow()
{
    if (!m_mainWindow) {
        // The connector owns the connection, and the main window gets only a reference to it,
        // which is why the destructor resets the main window first.
        Database *database = m_connector.DbConnection();
        Q_ASSERT(database); // only a successful connection leads here
        // The finish callback lets the main window close the login through the Shell, not through
        // the login object itself.
        MainWindowServices services{m_user,
                                    *database,
                                    m_messenger,
                                    m_options.endProgram,
                                    m_options.reportWindowFactory,
                                    [this] { m_login->finish(); },
                                    m_options.backgroundPicturePath,
                                    m_options.sysInfo};
        m_mainWindow = std::make_unique<MDIForm1>(std::move(services));
    }
    m_mainWindow->showAndActivate();
}

} // namespace kestrova
