// Two writers of one workbook, and a workbook LibreOffice has open: nobody's
// sheets are lost, and nothing is written under an open document.

#include "GridFixtures.h"

#include "core/grid/GridModel.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/WorkbookLock.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/workbook/XlsxZip.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace kestrova;
using fixtures::fillReportGrid;

namespace {

ExportTable smallTable(const QString &title)
{
    GridModel grid;
    fillReportGrid(grid);
    return buildExportTable(grid, captionedColumns(grid), title, QStringLiteral("统计年月:202603"),
                            QDate(2026, 4, 1));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString partText(const QString &path, const QString &part)
{
    for (const ZipEntry &e : readZipEntries(path))
        if (e.name == part)
            return QString::fromUtf8(e.data);
    return {};
}

} // namespace

class WorkbookLockTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A workbook of two sheets, "甲" and "乙", each with its print titles.
    QString twoSheetWorkbook(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        XlsxWorkbook book(path);
        book.putSheet(QStringLiteral("甲"), smallTable(QStringLiteral("甲")));
        book.putSheet(QStringLiteral("乙"), smallTable(QStringLiteral("乙")));
        book.save(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // LibreOffice's ".~lock.<name>#" beside the workbook: refused before
    // anything is computed and again at the save, the message naming the
    // lock file, the workbook and the lock file left as they were.
    void openInLibreOfficeIsRefused_data()
    {
        QTest::addColumn<bool>("atTheSave");
        QTest::newRow("before computing") << false;
        QTest::newRow("at the save") << true;
    }
    void openInLibreOfficeIsRefused()
    {
        QFETCH(bool, atTheSave);
        const QString path = twoSheetWorkbook(atTheSave ? u"save.xlsx"_qs : u"check.xlsx"_qs);
        const QByteArray before = fileBytes(path);
        XlsxWorkbook book(path);
        book.putSheet(QStringLiteral("丙"), smallTable(QStringLiteral("丙")));
        const QString lock = m_dir.filePath(QStringLiteral(".~lock.") + QFileInfo(path).fileName() + u"#"_qs);
        QFile lockFile(lock);
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        lockFile.write(",someone,host,01.04.2026 09:00,file:///home/someone/.config/libreoffice/4;\n");
        lockFile.close();

        QString message;
        try {
            if (atTheSave)
                book.save(path);
            else
                checkWorkbookPath(path);
        } catch (const ExportError &e) {
            message = e.description();
        }
        QVERIFY2(message.contains(lock) && message.contains(QStringLiteral("LibreOffice")), qPrintable(message));
        QVERIFY(QFileInfo::exists(lock));
        QCOMPARE(fileBytes(path), before);
        QVERIFY(QFile::remove(lock));
    }

    // A second writer of the same workbook is refused (or waits) while the
    // first holds it; the message names the workbook.
    void secondWriterIsRefusedWhileTheFirstHoldsIt()
    {
        const QString path = m_dir.filePath(QStringLiteral("held.xlsx"));
        {
            const WorkbookRunLock first(path, 0);
            QVERIFY(QFileInfo::exists(workbookRunLockPath(path)));
            QString message;
            try {
                const WorkbookRunLock second(path, 0);
            } catch (const ExportError &e) {
                message = e.description();
            }
            QVERIFY2(message.contains(path) && message.contains(workbookRunLockPath(path)), qPrintable(message));

            // The export of a single sheet, too: it never saves over the batch's sheets.
            GridModel grid;
            fillReportGrid(grid);
            GridExportRequest request{&grid, captionedColumns(grid), u"部门：甲"_qs, u"月度Orvanta"_qs, u"统计年月:202603"_qs, path};
            QVERIFY_THROWS_EXCEPTION(ExportError, exportGridToWorkbook(request));
            QVERIFY(!QFileInfo::exists(path));
        }
        // Released with the run: the next one takes it at once.
        QVERIFY(!QFileInfo::exists(workbookRunLockPath(path)));
        const WorkbookRunLock next(path, 0);
    }

    // A run that was killed leaves its lock file behind; its process is gone,
    // so the next run takes the lock over instead of waiting for ever.
    void lockOfAnEndedProcessIsTakenOver()
    {
        const QString path = m_dir.filePath(QStringLiteral("stale.xlsx"));
        QProcess ended;
        ended.start(QStringLiteral("/bin/true"));
        QVERIFY(ended.waitForFinished());
        const qint64 deadPid = ended.processId() > 0 ? ended.processId() : 0;
        QByteArray contents;
        {
            // A lock file as this program writes it, then given the ended process's id.
            QLockFile model(workbookRunLockPath(path));
            QVERIFY(model.tryLock(0));
            contents = fileBytes(workbookRunLockPath(path));
            model.unlock();
        }
        QVERIFY(!contents.isEmpty());
        QByteArray pid = QByteArray::number(deadPid ? deadPid : 999999);
        contents = pid + contents.mid(contents.indexOf('\n'));
        QFile stale(workbookRunLockPath(path));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(contents);
        stale.close();

        const WorkbookRunLock taken(path, 0);
        QVERIFY(fileBytes(workbookRunLockPath(path)).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
    }

    // The contents sheet goes before every other; the print titles of the
    // sheets it moves on still name their own sheets.
    void firstSheetGoesFirst()
    {
        const QString path = twoSheetWorkbook(QStringLiteral("first.xlsx"));
        {
            XlsxWorkbook book(path);
            book.putFirstSheet(QStringLiteral("目录"), smallTable(QStringLiteral("目录")));
            QCOMPARE(book.sheetNames(), (QStringList{u"目录"_qs, u"甲"_qs, u"乙"_qs}));
            book.save(path);
        }
        // Once there, it is rewritten where it stands.
        {
            XlsxWorkbook book(path);
            book.putSheet(QStringLiteral("丙"), smallTable(QStringLiteral("丙")));
            book.putFirstSheet(QStringLiteral("目录"), smallTable(QStringLiteral("目录二")));
            QCOMPARE(book.sheetNames(), (QStringList{u"目录"_qs, u"甲"_qs, u"乙"_qs, u"丙"_qs}));
            book.save(path);
        }
        const QString workbook = partText(path, QStringLiteral("xl/workbook.xml"));
        QStringList sheets;
        static const QRegularExpression sheet(QStringLiteral("<sheet name=\"([^\"]*)\""));
        for (auto it = sheet.globalMatch(workbook); it.hasNext();)
            sheets << it.next().captured(1);
        QCOMPARE(sheets, (QStringList{u"目录"_qs, u"甲"_qs, u"乙"_qs, u"丙"_qs}));
        static const QRegularExpression titles(
            QStringLiteral("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"(\\d+)\">'([^']*)'!"));
        int names = 0;
        for (auto it = titles.globalMatch(workbook); it.hasNext(); ++names) {
            const QRegularExpressionMatch m = it.next();
            QCOMPARE(m.captured(2), sheets.value(m.captured(1).toInt()));
        }
        QCOMPARE(names, 4);
    }
};

QTEST_GUILESS_MAIN(WorkbookLockTest)
#include "tst_workbook_lock.moc"
