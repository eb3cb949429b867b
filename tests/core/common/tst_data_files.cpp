// Where MDI.BMP is found: beside the executable first (a build tree, or a
// site's own picture), then an installed tree's share/kestrova, then the XDG
// data folders.
#include "core/common/DataFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;

// Builds a small file system under one temporary root: the XDG variables point into it and the
// executable is taken to live in opt/kestrova/bin inside it, so every folder dataFileFolders
// returns can be predicted and filled.
class DataFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;

    // Returns the absolute path of relative under the root and creates it first, so putFile can
    // open a file there and dataFileFolders is handed a folder that exists.
    QString folder(const QString &relative)
    {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(path);
        return path;
    }

    void putFile(const QString &relativeFolder)
    {
        QFile file(QDir(folder(relativeFolder)).filePath(QStringLiteral("MDI.BMP")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("BM");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set once before any row runs; XDG_DATA_DIRS joins its two entries with a colon, and
        // foldersInOrder expects them back in that listing order, local before system.
        qputenv("XDG_DATA_HOME", folder(QStringLiteral("home/.local/share")).toUtf8());
        qputenv("XDG_DATA_DIRS",
                (folder(QStringLiteral("usr/local/share")) + QLatin1Char(':') + folder(QStringLiteral("usr/share"))).toUtf8());
    }

    void foldersInOrder()
    {
        // The installed share folder is expected beside the executable folder: the parent of bin
        // plus share/kestrova.
        const QStringList folders = dataFileFolders(m_root.filePath(QStringLiteral("opt/kestrova/bin")));
        QCOMPARE(folders, (QStringList{m_root.filePath(QStringLiteral("opt/kestrova/bin")),
                                       m_root.filePath(QStringLiteral("opt/kestrova/share/kestrova")),
                                       m_root.filePath(QStringLiteral("home/.local/share/kestrova")),
                                       m_root.filePath(QStringLiteral("usr/local/share/kestrova")),
                                       m_root.filePath(QStringLiteral("usr/share/kestrova"))}));
    }

    // Each row adds one more copy, nearer the front of the order; the nearest wins.
    void theFirstFolderHoldingTheFileWins_data()
    {
        QTest::addColumn<QString>("put");
        QTest::addColumn<QString>("found");
        QTest::newRow("nowhere") << "" << "";
        QTest::newRow("the system's data folder") << "usr/share/kestrova" << "usr/share/kestrova";
        QTest::newRow("a local data folder first") << "usr/local/share/kestrova" << "usr/local/share/kestrova";
        QTest::newRow("the user's data folder first") << "home/.local/share/kestrova" << "home/.local/share/kestrova";
        QTest::newRow("beside an installed tree first") << "opt/kestrova/share/kestrova" << "opt/kestrova/share/kestrova";
        QTest::newRow("beside the executable first") << "opt/kestrova/bin" << "opt/kestrova/bin";
    }
    void theFirstFolderHoldingTheFileWins()
    {
        QFETCH(QString, put);
        QFETCH(QString, found);
        // Files are never removed between rows, so earlier copies stay: in the row that puts one
        // into home/.local/share/kestrova, usr/local and usr/share still hold theirs, and the
        // user's folder must win because it comes earlier in the order.
        if (!put.isEmpty())
            putFile(put);
        const QStringList folders = dataFileFolders(folder(QStringLiteral("opt/kestrova/bin")));
        const QString path = findDataFile(QStringLiteral("MDI.BMP"), folders);
        // With no copy anywhere, findDataFile is expected to return an empty string rather than a
        // path.
        QCOMPARE(path, found.isEmpty() ? QString() : m_root.filePath(found + QStringLiteral("/MDI.BMP")));
    }
};

QTEST_GUILESS_MAIN(DataFilesTest)
#include "tst_data_files.moc"
