#pragma once

#include "core/about/SysInfoLauncher.h"
#include "gui/mainwin/ReportWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiSubWindow;
class QMenu;

namespace kestrova {

class BackgroundMdiArea;
class BannerWidget;
class Database;
class Messenger;
class frmAbout;
struct UserContext;

// What the main window works with.  The user context, the connection and the
// messenger outlive the window.
struct MainWindowServices {
    UserContext &user;
    Database &database;
    Messenger &messenger;
    // Ends the program at once with the given exit code.
    std::function<void(int)> endProgram;
    ReportWindowFactory reportWindowFactory = placeholderReportWindow;
    // Called once, when the window has loaded: the login window goes.
    std::function<void()> closeLogin;
    // The background picture; usually MDI.BMP next to the executable.
    QString backgroundPicturePath;
    SysInfoLauncher sysInfo;
};

inline const QString ExitQuestion = QStringLiteral("确认要退出系统吗？");

// The main window: menu, banner, background and the MDI area holding the report window.
class MDIForm1 : public QMainWindow {
public:
    explicit MDIForm1(MainWindowServices services, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The first call runs the load (the special-audit check, then the login
    // window goes); every call shows the window and brings it to the front.
    void showAndActivate();

    BackgroundMdiArea *mdiArea() const { return m_mdiArea; }
    BannerWidget *Picture1;

    QMenu *Orvanta;
    QAction *部门月度Orvanta;
    QMenu *退出系统;
    QAction *退出;
    QMenu *关于;
    QAction *关于软件;
    QAction *联系我们;

    // The open child windows; null when not open.
    QMdiSubWindow *reportWindow() const;
    frmAbout *aboutBox() const;

    void showReportWindow();
    void showAboutBox();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void buildMenus();

    MainWindowServices m_services;
    BackgroundMdiArea *m_mdiArea;
    QPointer<QMdiSubWindow> m_reportWindow;
    QPointer<frmAbout> m_aboutBox;
    bool m_loaded = false;
    bool m_ending = false;
};

} // namespace kestrova
