#pragma once

// Reads PDF files back with poppler's tools (pdfinfo, pdftotext, pdftoppm)
// and makes them from workbooks with LibreOffice headless.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace pdfprobe {

inline bool toolsPresent()
{
    for (const char *tool : {"pdfinfo", "pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return false;
    return true;
}

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What pdfinfo says of the file.
struct Info {
    int pages = 0;
    QSizeF pageSize; // points
    QString title;
};

inline Info info(const QString &pdf)
{
    Info i;
    const QString text = run(QStringLiteral("pdfinfo"), {pdf});
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                         QRegularExpression::MultilineOption);
    static const QRegularExpression title(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption);
    if (const auto m = pages.match(text); m.hasMatch())
        i.pages = m.captured(1).toInt();
    if (const auto m = size.match(text); m.hasMatch())
        i.pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    if (const auto m = title.match(text); m.hasMatch())
        i.title = m.captured(1).trimmed();
    return i;
}

// The text of one page (from 1), or of every page when page is 0, in
// reading order with the layout kept.
inline QString text(const QString &pdf, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

// Renders the pages as PNG files "<prefix>-<n>.png"; returns how many were made.
inline int renderPages(const QString &pdf, const QString &prefix, int dpi = 50)
{
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    const QFileInfo base(prefix);
    return int(QDir(base.absolutePath())
                   .entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files)
                   .size());
}

// Prints a workbook to PDF with LibreOffice as a user would; returns the
// PDF's path, or "" when LibreOffice made none.
inline QString libreOfficePdf(const QString &workbook, const QString &outDir)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    const QString profile = QDir::tempPath() + QStringLiteral("/kestrova-lo-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, workbook});
    p.waitForFinished(600000);
    QDir(profile).removeRecursively();
    const QString pdf = outDir + QLatin1Char('/') + QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf");
    return QFileInfo(pdf).isFile() ? pdf : QString();
}

} // namespace pdfprobe
