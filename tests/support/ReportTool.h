#pragma once

// Runs the built headless tool the way support staff do.  The test's CMake
// entry names the binary: ENV "KESTROVA_REPORT_BIN=$<TARGET_FILE:kestrova-report>"
// plus add_dependencies(<test> kestrova-report).

#include <QProcess>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <utility>
#include <vector>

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

// Runs the tool once per argument list, up to `parallel` at a time: runs that
// mostly wait for a server need not wait for each other.  Results in order.
inline QList<ToolRun> runReportTools(const QList<QStringList> &argLists,
                                     const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                                     int parallel = 4)
{
    QList<ToolRun> results(argLists.size());
    std::vector<std::pair<qsizetype, std::unique_ptr<QProcess>>> running;
    qsizetype next = 0;
    auto finish = [&](std::pair<qsizetype, std::unique_ptr<QProcess>> &job) {
        QProcess &p = *job.second;
        if (!p.waitForFinished(300000)) {
            qWarning("kestrova-report did not finish");
            p.kill();
            p.waitForFinished();
            return;
        }
        results[job.first] = {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                              QString::fromUtf8(p.readAllStandardOutput()),
                              QString::fromUtf8(p.readAllStandardError())};
    };
    while (next < argLists.size() || !running.empty()) {
        while (next < argLists.size() && int(running.size()) < parallel) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(reportToolPath(), argLists.at(next));
            running.emplace_back(next++, std::move(p));
        }
        finish(running.front());
        running.erase(running.begin());
    }
    return results;
}

} // namespace kestrova::testing
