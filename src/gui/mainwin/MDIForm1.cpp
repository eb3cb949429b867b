#include "gui/mainwin/MDIForm1.h"

#include "gui/about/frmAbout.h"
#include "core/database/Database.h"
#include "core/common/Messenger.h"
#include "core/common/UserContext.h"
#include "gui/artwork/Artwork.h"
#include "gui/mainwin/BackgroundMdiArea.h"
#include "gui/mainwin/BannerWidget.h"
#include "core/session/SpecialAudit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

namespace kestrova {

MDIForm1::MDIForm1(MainWindowServices services, QWidget *parent)
    : QMainWindow(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral(" 月度Orvanta"));

    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Picture1 = new BannerWidget(bannerPicture(), client);
    m_mdiArea = new BackgroundMdiArea(m_services.backgroundPicturePath, client);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    layout->addWidget(Picture1);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(client);

    buildMenus();

    if (const QScreen *screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        resize(available.size() * 0.85);
        move(available.center() - rect().center());
    }
}

MDIForm1::~MDIForm1() = default;

QMdiSubWindow *MDIForm1::reportWindow() const
{
    return m_reportWindow;
}

frmAbout *MDIForm1::aboutBox() const
{
    return m_aboutBox;
}

void MDIForm1::buildMenus()
{
    // Every entry is enabled for every user; none has a shortcut key.
    Orvanta = menuBar()->addMenu(QStringLiteral("Orvanta"));
    Orvanta->setObjectName(QStringLiteral("Orvanta"));
    部门月度Orvanta = Orvanta->addAction(QStringLiteral("部门月度Orvanta"));
    部门月度Orvanta->setObjectName(QStringLiteral("部门月度Orvanta"));

    退出系统 = menuBar()->addMenu(QStringLiteral("退出系统"));
    退出系统->setObjectName(QStringLiteral("退出系统"));
    退出 = 退出系统->addAction(QStringLiteral("退出"));
    退出->setObjectName(QStringLiteral("退出"));

    关于 = menuBar()->addMenu(QStringLiteral("关于"));
    关于->setObjectName(QStringLiteral("关于"));
    关于软件 = 关于->addAction(QStringLiteral("关于软件"));
    关于软件->setObjectName(QStringLiteral("关于软件"));
    联系我们 = 关于->addAction(QStringLiteral("联系我们"));
    联系我们->setObjectName(QStringLiteral("联系我们"));

    connect(部门月度Orvanta, &QAction::triggered, this, [this] { showReportWindow(); });
    connect(退出, &QAction::triggered, this, [this] {
        m_ending = true;
        m_services.endProgram(0);
    });
    connect(关于软件, &QAction::triggered, this, [this] { showAboutBox(); });
    // 联系我们 deliberately does nothing.
}

void MDIForm1::load()
{
    try {
        CheckSpecialAudit(m_services.database, m_services.user);
    } catch (const DbError &error) {
        // HasSpecialAudit stays False: a failing check never widens what the user sees.
        m_services.messenger.inform(QString::number(error.number()) + QLatin1Char(' ') + error.description(),
                                    QCoreApplication::applicationName(), MessageIcon::Information);
    }
}

void MDIForm1::showAndActivate()
{
    const bool firstShow = !m_loaded;
    if (firstShow) {
        m_loaded = true;
        load();
    }
    show();
    raise();
    activateWindow();
    // The login window goes only once this window stands, so that the
    // program never finds itself without a window in between.
    if (firstShow && m_services.closeLogin)
        m_services.closeLogin();
}

void MDIForm1::showReportWindow()
{
    if (!m_reportWindow) {
        QWidget *window = m_services.reportWindowFactory(
            {this, *m_mdiArea, m_services.user, m_services.database, m_services.messenger});
        if (!window)
            return;
        QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A report window that deletes itself takes its frame with it.  The
        // frame deletes the window among its children too; it is then half
        // destroyed (no longer a QMdiSubWindow) and is neither cast nor
        // touched.
        QPointer<QObject> frame(sub);
        connect(window, &QObject::destroyed, sub, [frame] {
            if (QObject *standing = frame.data(); standing && qobject_cast<QMdiSubWindow *>(standing))
                standing->deleteLater();
        });
        // Restored from its maximised state, the frame takes this size: the
        // window's own, within the area (without it, the frame of a window
        // without a layout collapses to its title bar).
        QSize restored = window->size().expandedTo(QSize(640, 480));
        if (!m_mdiArea->size().isEmpty())
            restored = restored.boundedTo(m_mdiArea->size());
        sub->resize(restored);
        m_reportWindow = sub;
    }
    // Whatever state the user left it in (restored, minimised, behind), the
    // menu brings it back filling the area and active.
    m_reportWindow->widget()->show();
    m_reportWindow->showMaximized();
    m_mdiArea->setActiveSubWindow(m_reportWindow);
    m_reportWindow->raise();
}

void MDIForm1::showAboutBox()
{
    if (!m_aboutBox) {
        m_aboutBox = new frmAbout(*m_mdiArea, m_services.messenger, m_services.sysInfo, this);
        m_aboutBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_aboutBox->show();
    m_aboutBox->raise();
    m_aboutBox->activateWindow();
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (m_ending) {
        event->accept();
        return;
    }
    // Ask before anything is closed: answering No keeps every open window as it was.
    if (!m_services.messenger.askYesNo(ExitQuestion, {})) {
        event->ignore();
        return;
    }
    m_ending = true;
    event->accept();
    m_services.endProgram(0);
}

} // namespace kestrova
