/*
 * Runs the program's shell against one connection string through a recording messenger, so a test
 * can read back every message shown and every exit code asked for. The login connection is
 * returned by a lambda that reads loginConnection when the shell calls it, so a test may change
 * that field after construction. connectionFailureTexts makes failure messages comparable by their
 * shape.
 */
#pragma once

#include "FixtureDb.h"
#include "gui/shell/Shell.h"
#include "core/common/Messenger.h"
#include "core/database/SqliteDatabase.h"
#include "gui/widgets/PictureButton.h"
#include "gui/login/frmLogin.h"
#include "gui/mainwin/MDIForm1.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QList>
#include <QStringList>

#include <memory>

namespace kestrova::testing {

// The messages a connection failure shows, in order.
inline QStringList connectionFailureTexts(const QStringList &texts)
{
    QStringList out;
    // A text that starts with the error-detail prefix becomes that prefix plus an ellipsis, so the
    // sequence compares without its varying detail.
    for (const QString &t : texts)
        out.append(t.startsWith(QStringLiteral("错误信息：")) ? QStringLiteral("错误信息：…") : t);
    return out;
}

// One run of the program against a database, with every way out recorded.
struct ShellHarness {
    RecordingMessenger messenger;
    QList<int> exitCodes;
    QString loginConnection;
    std::unique_ptr<Shell> shell;

    explicit ShellHarness(QString connectionString, ReportWindowFactory factory = placeholderReportWindow)
        : loginConnection(std::move(connectionString))
    {
        ShellOptions options;
        options.loginConnectionString = [this] { return loginConnection; };
        // Codes are only appended, so a run that asks to end twice shows both.
        options.endProgram = [this](int code) { exitCodes.append(code); };
        options.reportWindowFactory = std::move(factory);
        // The picture path lies in a directory under temp that the tests never create.
        options.backgroundPicturePath = QDir::temp().filePath(QStringLiteral("no-such-dir/MDI.BMP"));
        options.sysInfo.programs.clear();
        // Never the settings of whoever runs the tests.
        options.settings = [] { return DbSettings{}; };
        shell = std::make_unique<Shell>(messenger, std::move(options));
    }

    frmLogin &login() { return shell->login(); }
    UserContext &user() { return shell->user(); }
    MDIForm1 *mainWindow() { return shell->mainWindow(); }
};

inline const QString UnreachableDatabase =
    QStringLiteral("Provider=SQLite;Data Source=/nonexistent-kestrova-dir/company.sqlite");

} // namespace kestrova::testing
