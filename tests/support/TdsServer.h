#pragma once

// Starts the TDS test server (tests/tds/tds_server.py) for one test: on a free
// port of 127.0.0.1, answering from the demo company (or a file the test
// made), read-only and with a statement log.  The test's CMake entry passes
// TDS, which names the script and the backend in the environment.

#include "core/database/Connection.h"
#include "core/database/ConnectionString.h"
#include "demo/DemoDatabase.h"
#include "demo/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>

namespace kestrova::testing {

inline const QString TdsUser = QStringLiteral("kestrova");
inline const QString TdsPassword = QStringLiteral("Kestrova-2011");
inline const QString TdsDatabase = QStringLiteral("KestrovaDemo");

// The demo's own T-SQL schema, written into `dir`; its path.
inline QString writeDemoSchemaScript(const QString &dir)
{
    const QString path = QDir(dir).filePath(QStringLiteral("demo-schema.sql"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(demo::tsqlDdl().toUtf8()) < 0)
        return QString();
    return path;
}

class TdsServer {
public:
    // `switches` are the server's test switches (--latency-ms 1, --drop-after 5 ...);
    // empty `sqlite` and `schema` mean the demo company.
    explicit TdsServer(QStringList switches = {}, QString sqlite = {}, QString schema = {})
        : m_switches(std::move(switches)), m_sqlite(std::move(sqlite)), m_schema(std::move(schema))
    {
    }
    ~TdsServer() { stop(); }
    TdsServer(const TdsServer &) = delete;
    TdsServer &operator=(const TdsServer &) = delete;

    // Starts the server and waits until it listens.  False with error() set.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary directory"));
        if (m_sqlite.isEmpty())
            m_sqlite = demo::ensureDemoDatabase();
        if (m_schema.isEmpty())
            m_schema = writeDemoSchemaScript(m_dir.path());
        m_log = m_dir.filePath(QStringLiteral("statements.log"));
        const QString script = qEnvironmentVariable("KESTROVA_TDS_SERVER");
        const QString backend = qEnvironmentVariable("KESTROVA_TDS_BACKEND");
        if (script.isEmpty() || backend.isEmpty())
            return fail(QStringLiteral("KESTROVA_TDS_SERVER / KESTROVA_TDS_BACKEND not set (CMake entry without TDS)"));
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral("/usr/bin/python3"),
                         QStringList{script, QStringLiteral("--db"), m_sqlite, QStringLiteral("--schema"), m_schema,
                                     QStringLiteral("--backend"), backend, QStringLiteral("--read-only"),
                                     QStringLiteral("--log"), m_log, QStringLiteral("--exit-with-stdin"),
                                     QStringLiteral("--user"), TdsUser, QStringLiteral("--password"), TdsPassword,
                                     QStringLiteral("--database"), TdsDatabase}
                             + m_switches);
        QElapsedTimer waited;
        waited.start();
        while (!m_process->canReadLine()) {
            if (waited.elapsed() > 30000 || m_process->state() == QProcess::NotRunning)
                return fail(QStringLiteral("the TDS test server did not start"));
            m_process->waitForReadyRead(1000);
        }
        const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
        m_port = line.section(QLatin1Char(' '), 1).toInt();
        return m_port > 0 || fail(QStringLiteral("unexpected first line: ") + line);
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        m_process.reset();
    }

    int port() const { return m_port; }
    QString error() const { return m_error; }
    QString sqlitePath() const { return m_sqlite; }
    QString address() const { return QStringLiteral("127.0.0.1,%1").arg(m_port); }

    // The settings' four values for this server.
    DbSettings settings(const QString &password = TdsPassword, const QString &database = TdsDatabase) const
    {
        return {address(), TdsUser, password, database};
    }
    // The OLE DB string the settings file produces.
    QString oleDbConnectionString(const QString &password = TdsPassword,
                                  const QString &database = TdsDatabase) const
    {
        return Connector::connectionStringFromSettings(settings(password, database));
    }
    // FreeTDS's ODBC driver named directly.
    QString driverConnectionString() const
    {
        return QStringLiteral("DRIVER=%1;SERVER=127.0.0.1;Port=%2;DATABASE=%3;UID=%4;PWD=%5;TDS_Version=7.4;"
                              "ClientCharset=UTF-8;")
            .arg(freeTdsDriverSpec())
            .arg(m_port)
            .arg(TdsDatabase, TdsUser, TdsPassword);
    }
    // The data source section of an odbc.ini (DSN=<name>) for this server.
    QString odbcIniSection(const QString &name) const
    {
        QString driver = freeTdsDriverSpec();
        driver = driver.mid(1, driver.size() - 2); // odbc.ini names the driver without braces
        return QStringLiteral("[%1]\nDriver=%2\nServer=127.0.0.1\nPort=%3\nDatabase=%4\nTDS_Version=7.4\n"
                              "ClientCharset=UTF-8\n")
            .arg(name, driver)
            .arg(m_port)
            .arg(TdsDatabase);
    }

    // One line per login and statement: "<client port>\t<what>\t<outcome>\t<text>".
    QStringList logLines() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Statements the read-only switch turned away: a test expects none.
    QStringList refusedStatements() const { return logLines().filter(QStringLiteral("\tstatement\trefused")); }
    int statementCount() const { return int(logLines().filter(QStringLiteral("\tstatement\t")).size()); }

private:
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    QStringList m_switches;
    QString m_sqlite;
    QString m_schema;
    QTemporaryDir m_dir;
    QString m_log;
    QString m_error;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

} // namespace kestrova::testing
