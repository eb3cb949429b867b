/*
 * Opens a database connection on a worker thread while an application-modal window with a moving
 * busy bar names the target; a connection string naming the embedded database opens directly on
 * the calling thread instead. The worker stores either the opened database or the caught exception
 * in locals of openShowingConnecting. A local event loop runs until the thread's finished signal
 * quits it. Any exception is then rethrown on the calling thread.
 */
#include "gui/shell/ConnectingIndicator.h"

#include "core/database/Connection.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <exception>

namespace kestrova {

namespace {

// Application-modal, so that nothing else can be clicked while the login runs.
std::unique_ptr<QWidget> connectingWindow(const QString &target)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setObjectName(QStringLiteral("connectingIndicator"));
    window->setWindowTitle(QApplication::applicationName());
    window->setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(window.get());
    auto *label = new QLabel(target.isEmpty() ? QStringLiteral("正在连接数据库，请稍候……")
                                              : QStringLiteral("正在连接数据库 %1，请稍候……").arg(target),
                             window.get());
    label->setObjectName(QStringLiteral("connectingText"));
    layout->addWidget(label);
    // Moving, so that a long login does not look like a hung program.
    auto *busy = new QProgressBar(window.get());
    // A range of 0 to 0 makes the bar run without end instead of showing a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    layout->addWidget(busy);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    window->setMinimumWidth(380);
    window->adjustSize();
    return window;
}

} // namespace

std::unique_ptr<Database> openShowingConnecting(const QString &connectionString)
{
    if (namesEmbeddedDatabase(connectionString))
        return openDatabase(connectionString);

    std::unique_ptr<Database> opened;
    std::exception_ptr failure;
    // Both locals are captured by reference and read only after wait() returns, so the two threads
    // never use them at the same time.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            opened = openDatabase(connectionString);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    const std::unique_ptr<QWidget> window = connectingWindow(connectionTarget(connectionString));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    window->show();
    // The loop is skipped when the login has already ended; ExcludeUserInputEvents keeps painting
    // and timers running while clicks and keys wait.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Joins the thread so the QThread is not destroyed while it runs, and opened or failure hold
    // their final value.
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
    return opened;
}

} // namespace kestrova
