// What the program remembers per user lives in its own file, one section per
// employee, and is on disk as soon as it is set.
#include "core/session/UserMemory.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrova;

// Checks that remembered settings start empty, survive into a new object on the same file, stay
// apart per employee and default to a file in the user's configuration folder.
class UserMemoryTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Every test uses this same path; cleanup removes it, so no test sees what another remembered.
    QString file() const { return m_dir.filePath(QStringLiteral("remembered.ini")); }

private Q_SLOTS:
    // Qt Test calls this after every test function.
    void cleanup() { QFile::remove(file()); }

    void nothingRememberedYet()
    {
        const UserMemory memory(file(), QStringLiteral("1001"));
        QCOMPARE(memory.reportYear(), QString());
        QCOMPARE(memory.reportDepartment(), QString());
        QCOMPARE(memory.exportFolder(), QString());
        QVERIFY(memory.columnsLeftOut(QStringLiteral("月度Orvanta")).isEmpty());
        QVERIFY(memory.columnWidths(QStringLiteral("report")).isEmpty());
        // Reading alone never creates the file.
        QVERIFY(!QFile::exists(file()));
    }

    void rememberedAcrossRunsAndPerUser()
    {
        {
            // Goes out of scope before the next object reads, so the values below come back from
            // the file and not from this object.
            UserMemory memory(file(), QStringLiteral("1001"));
            memory.rememberReport(QStringLiteral("2026"), QStringLiteral("06"), QStringLiteral("010501"));
            memory.rememberExportFolder(QStringLiteral("/home/财务/报表"));
            memory.rememberColumnsLeftOut(QStringLiteral("月度Orvanta"), {QStringLiteral("备注"), QStringLiteral("序")});
            // Widths are kept per column index, so columns 3 and 8 come back as a map of 3 to 2600
            // and 8 to 900.
            memory.rememberColumnWidth(QStringLiteral("report"), 3, 2600);
            memory.rememberColumnWidth(QStringLiteral("report"), 8, 900);
            QVERIFY(QFile::exists(file())); // on disk at once
        }
        const UserMemory again(file(), QStringLiteral("1001"));
        QCOMPARE(again.reportYear(), QStringLiteral("2026"));
        QCOMPARE(again.reportMonth(), QStringLiteral("06"));
        QCOMPARE(again.reportDepartment(), QStringLiteral("010501"));
        QCOMPARE(again.exportFolder(), QStringLiteral("/home/财务/报表"));
        QCOMPARE(again.columnsLeftOut(QStringLiteral("月度Orvanta")), (QStringList{"备注", "序"}));
        // Left-out columns are kept under their exact name; a longer name that starts the same
        // gets nothing.
        QVERIFY(again.columnsLeftOut(QStringLiteral("月度Orvanta明细")).isEmpty());
        QCOMPARE(again.columnWidths(QStringLiteral("report")), (QMap<int, int>{{3, 2600}, {8, 900}}));

        // The same file read as another employee sees none of the first one's settings.
        const UserMemory other(file(), QStringLiteral("1002"));
        QCOMPARE(other.reportDepartment(), QString());
        QCOMPARE(other.exportFolder(), QString());
    }

    void underTheUsersConfigurationFolder()
    {
        // Test mode points standard locations at test folders, so the check touches no real user's
        // configuration.
        QStandardPaths::setTestModeEnabled(true);
        const QString path = UserMemory::defaultFilePath();
        QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
        QVERIFY(path.endsWith(QStringLiteral("/kestrova/remembered.ini")));
    }
};

QTEST_GUILESS_MAIN(UserMemoryTest)
#include "tst_user_memory.moc"
