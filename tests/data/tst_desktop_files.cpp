// The files that put Kestrova into a desktop's menu: the desktop entry as
// desktop-file-validate reads it, the icon in every size the entry may ask
// for, and the AppStream metainfo.
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QString dataFile(const QString &relative)
{
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR") + QStringLiteral("/data/") + relative;
}

struct Checked {
    int code = -1;
    QString output;
};

Checked runChecker(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

} // namespace

class DesktopFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void desktopEntryIsValid()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
        const Checked checked = runChecker(validator, {dataFile(QStringLiteral("kestrova.desktop"))});
        QVERIFY2(checked.code == 0 && checked.output.isEmpty(), qPrintable(checked.output));
    }

    void iconInEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(size))) << size;
    }
    void iconInEverySize()
    {
        QFETCH(int, size);
        const QImage icon(dataFile(QStringLiteral("icons/hicolor/%1x%1/apps/kestrova.png").arg(size)));
        QCOMPARE(icon.size(), QSize(size, size));
        QVERIFY(icon.hasAlphaChannel());
        // Drawn, not blank: the corner is transparent, the middle is not.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QVERIFY(qAlpha(icon.pixel(size / 2, size / 2)) > 0);
    }

    void scalableIconIsSvg()
    {
        QFile file(dataFile(QStringLiteral("icons/hicolor/scalable/apps/kestrova.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("svg"));
        QCOMPARE(xml.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 64 64"));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    }

    // The id is not in reverse-DNS form (the program has no domain of its
    // own), which appstreamcli reports as a warning; nothing else may be said.
    void metainfoIsValid()
    {
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (validator.isEmpty())
            QSKIP("appstreamcli (appstream) is not installed");
        const Checked checked =
            runChecker(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), dataFile(QStringLiteral("kestrova.metainfo.xml"))});
        QStringList findings;
        for (const QString &line : checked.output.split(QLatin1Char('\n')))
            if (line.contains(QRegularExpression(QStringLiteral("^[EWI]: "))) && !line.contains(QLatin1String("cid-desktopapp-is-not-rdns")))
                findings.append(line);
        QVERIFY2(findings.isEmpty(), qPrintable(checked.output));
    }
};

QTEST_GUILESS_MAIN(DesktopFilesTest)
#include "tst_desktop_files.moc"
