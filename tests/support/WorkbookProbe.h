#pragma once

// Reads written workbooks back with independent readers: openpyxl (through
// dump_workbook.py) and LibreOffice headless.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUuid>

namespace probe {

inline QString scriptPath(const QString &name)
{
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR") + QStringLiteral("/tests/support/") + name;
}

inline QByteArray runPython(const QStringList &args, QString *error = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return p.readAllStandardOutput();
}

// The texts of a JSON array.
inline QStringList strings(const QJsonValue &array)
{
    QStringList out;
    for (const QJsonValue &v : array.toArray())
        out.append(v.toString());
    return out;
}

// One cell of a dump: {"value": ..., ...}; empty when the cell is not there.
inline QJsonObject cellOf(const QJsonObject &dump, const QString &sheet, const QString &ref)
{
    return dump[QStringLiteral("data")][sheet][QStringLiteral("cells")][ref].toObject();
}

inline QJsonValue cellValue(const QJsonObject &dump, const QString &sheet, const QString &ref)
{
    return cellOf(dump, sheet, ref)[QStringLiteral("value")];
}

// The JSON that dump_workbook.py prints; an empty object when openpyxl fails
// to read the file (the failure text goes to *error).
inline QJsonObject dump(const QString &xlsx, QString *error = nullptr)
{
    const QByteArray out = runPython({scriptPath(QStringLiteral("dump_workbook.py")), xlsx}, error);
    return QJsonDocument::fromJson(out).object();
}

inline bool makeFixture(const QString &xlsx, const QString &first, const QString &oldReport, const QString &last,
                        bool prefixed = false, bool date1904 = false, bool table = false)
{
    QString error;
    QStringList args{scriptPath(QStringLiteral("make_fixture.py")), xlsx, first, oldReport, last};
    if (prefixed)
        args.append(QStringLiteral("--prefixed"));
    if (date1904)
        args.append(QStringLiteral("--1904"));
    if (table)
        args.append(QStringLiteral("--table"));
    runPython(args, &error);
    return error.isEmpty() && QFile::exists(xlsx);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts every workbook to CSV in one LibreOffice run (it is slow to
// start).  Returns the paths that produced no CSV, i.e. that did not open.
inline QStringList libreOfficeRejects(const QStringList &workbooks, const QString &outDir, QString *log)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {QStringLiteral("soffice not found")};
    const QString profile = QDir::tempPath() + QStringLiteral("/kestrova-lo-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                     QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                     QStringLiteral("--outdir"), outDir};
    args += workbooks;
    QProcess p;
    p.start(soffice, args);
    p.waitForFinished(600000);
    if (log)
        *log = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QDir(profile).removeRecursively();
    QStringList rejected;
    for (const QString &w : workbooks) {
        const QString csv = outDir + QLatin1Char('/') + QFileInfo(w).completeBaseName() + QStringLiteral(".csv");
        if (!QFileInfo(csv).isFile() || QFileInfo(csv).size() == 0)
            rejected.append(w);
    }
    return rejected;
}

// The first page of a workbook as LibreOffice prints it (to PDF, made a
// picture by poppler's pdftoppm), as a PNG in outDir; empty when either could
// not open or draw it.
inline QString libreOfficePng(const QString &workbook, const QString &outDir, QString *log)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (soffice.isEmpty() || pdftoppm.isEmpty()) {
        if (log)
            *log = QStringLiteral("soffice or pdftoppm not found");
        return {};
    }
    const QString profile = QDir::tempPath() + QStringLiteral("/kestrova-lo-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, workbook});
    p.waitForFinished(600000);
    if (log)
        *log = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QDir(profile).removeRecursively();
    const QString base = outDir + QLatin1Char('/') + QFileInfo(workbook).completeBaseName();
    QProcess r;
    r.start(pdftoppm, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                       QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                       base + QStringLiteral(".pdf"), base});
    r.waitForFinished(120000);
    const QString png = base + QStringLiteral(".png");
    return QFileInfo(png).isFile() && QFileInfo(png).size() > 0 ? png : QString();
}

} // namespace probe
