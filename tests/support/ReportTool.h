#pragma once

// Runs the built headless tool the way support staff do.  The test's CMake
// entry names the binary: ENV "KESTROVA_REPORT_BIN=$<TARGET_FILE:kestrova-report>"
// plus add_dependencies(<test> kestrova-report).

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kestrova::testing {

struct ToolRun {
    int code = -1; // -1: the tool crashed or did not finish
    QString out;
    QString err;
};

inline QString reportToolPath()
{
    return qEnvironmentVariable("KESTROVA_REPORT_BIN");
}

inline ToolRun runReportTool(const QStringList &args,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(reportToolPath(), args);
    if (!p.waitForFinished(300000)) {
        qWarning("kestrova-report did not finish");
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kestrova::testing
