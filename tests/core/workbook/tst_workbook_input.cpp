// Workbook files that must not be trusted: damaged or hostile zips, files
// that are no files, sizes past the limits.  Each is refused with a message,
// never a crash, a hang or unbounded memory.

#include "GridFixtures.h"
#include "HandMadeZip.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/GridExport.h"
#include "core/workbook/PackageLimits.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/workbook/XlsxZip.h"
#include "core/grid/GridModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrova;

// Registers PackageLimits as a meta-type so it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(kestrova::PackageLimits)

namespace {

// Builds limits from three byte counts: the file on disk, any one part once inflated, and all
// parts together. The expected refusals give the limit in MB, so 2 << 20 appears as "2 MB".
PackageLimits limits(qint64 file, qint64 part, qint64 total)
{
    PackageLimits l;
    l.fileBytes = file;
    l.partBytes = part;
    l.totalBytes = total;
    return l;
}

// A small content-types part for rows where an entry needs real bytes but the point is its size.
const QByteArray ContentTypes = QByteArrayLiteral("<?xml version=\"1.0\"?><Types/>");

// A workbook of one worksheet "报表" as a spreadsheet would write it, with
// `workbookExtra` after <workbookPr/>, `state` on the sheet and
// `sheetExtra` after the sheet's data.  It has no styles part, as some
// writers leave it out: rewriting its sheet must not lose track of the
// sheet's bytes when the export adds one.
QList<ZipEntry> smallWorkbook(const QByteArray &workbookExtra, const QByteArray &state, const QByteArray &sheetExtra)
{
    // Declares only the workbook and sheet overrides. With no styles override it matches the
    // package having no styles part.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "</Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    // workbookExtra is spliced in right after <workbookPr/>. state goes between sheetId and r:id,
    // so an empty state just leaves two spaces.
    const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/>"
        + workbookExtra + "<sheets><sheet name=\"报表\" sheetId=\"1\" " + state + " r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray workbookRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>";
    // sheetExtra follows <sheetData/>, where a sheetProtection element is placed.
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>" + sheetExtra
        + "</worksheet>";
    // The five parts are: package content types, package relationships, the workbook, its
    // relationships and the one sheet they point to.
    return {{QStringLiteral("[Content_Types].xml"), types},
            {QStringLiteral("_rels/.rels"), rels},
            {QStringLiteral("xl/workbook.xml"), workbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), workbookRels},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
}

} // namespace

// Feeds hand-made hostile zips and non-regular paths to the zip reader, the workbook class and the
// grid export. Each must end in an ExportError whose text names the cause. Where an existing file
// is involved, its bytes are checked to be unchanged.
class WorkbookInputTest : public QObject {
    Q_OBJECT

private:
    // Every file these tests write lives here, the FIFO included.
    QTemporaryDir m_dir;

    // Returns the path written, or an empty string when the file cannot be opened or not all bytes
    // are written. Callers check for empty before use.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // Exports the fixture report grid, with every column ticked, into path under the given sheet
    // name. Returns the ExportError's description, or an empty string on success; other exceptions
    // propagate.
    static QString exportInto(const QString &path, const QString &sheet = QStringLiteral("月度Orvanta"))
    {
        GridModel grid;
        fixtures::fillReportGrid(grid);
        GridExportRequest request;
        request.grid = &grid;
        request.ticked = QVector<bool>(grid.Cols(), true);
        request.caption = QStringLiteral("部门：物业一部");
        request.sheetName = sheet;
        request.period = QStringLiteral("统计年月:202407");
        request.path = path;
        try {
            exportGridToWorkbook(request);
        } catch (const ExportError &e) {
            return e.description();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Each file is refused by the reader, with the limits of the row.
    void refused_data()
    {
        // Each row gives the bytes to write, the limits to read them with, and a text the refusal
        // must contain.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PackageLimits>("limits");
        QTest::addColumn<QString>("says");
        // Default limits, for rows that must fail however generous the limits are.
        const PackageLimits standard;
        // The third field of an entry sets the size the directory claims. Here a tiny part claims
        // 2^60 bytes; rows pass {} where the claimed size is not the point.
        QTest::newRow("directory claims 2^60 bytes")
            << handzip::build({{QStringLiteral("[Content_Types].xml"), ContentTypes, quint64(1) << 60}})
            << standard << QStringLiteral("不是Excel工作簿");
        // 5000 bytes are stored while only 10 are claimed.
        QTest::newRow("directory claims less than is there")
            << handzip::build({{QStringLiteral("[Content_Types].xml"), QByteArray(5000, 'x'), 10}}) << standard
            << QStringLiteral("不是Excel工作簿");
        // A 3 MB part against a 2 MB part limit, under the 8 MB total. Only the per-part limit can
        // refuse it, and the message names the part.
        QTest::newRow("one part inflates past its limit")
            << handzip::build({{QStringLiteral("[Content_Types].xml"), ContentTypes, {}},
                               {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(3 << 20, ' '), {}}})
            << limits(1 << 20, 2 << 20, 8 << 20) << QStringLiteral("xl/worksheets/sheet1.xml 解压后超过 2 MB");
        // The part claims 100 bytes but holds 3 MB, so the limit has to hold on the bytes actually
        // inflated, not on the claim.
        QTest::newRow("one part lies about its size and inflates past the limit")
            << handzip::build({{QStringLiteral("a.xml"), QByteArray(3 << 20, ' '), 100}})
            << limits(1 << 20, 2 << 20, 8 << 20) << QStringLiteral("a.xml 解压后超过 2 MB");
        // Each 600 KB part is under the 1 MB part limit, but together they make 1800 KB, past the
        // 1 MB total.
        QTest::newRow("the parts together inflate past the limit")
            << handzip::build({{QStringLiteral("a.xml"), QByteArray(600 << 10, ' '), {}},
                               {QStringLiteral("b.xml"), QByteArray(600 << 10, ' '), {}},
                               {QStringLiteral("c.xml"), QByteArray(600 << 10, ' '), {}}})
            << limits(1 << 20, 1 << 20, 1 << 20) << QStringLiteral("解压后超过 1 MB");
        // 2 MB of zeros appended after the archive push the file itself past the 1 MB file limit,
        // while its one part is only 4000 bytes.
        QTest::newRow("the file is larger than the limit")
            << handzip::build({{QStringLiteral("a.xml"), QByteArray(4000, 'x'), {}}}) + QByteArray(2 << 20, '\0')
            << limits(1 << 20, 1 << 20, 1 << 20) << QStringLiteral("超过 1 MB");
        QTest::newRow("not a zip") << QByteArray(100, 'x') << standard << QStringLiteral("不是Excel工作簿");
    }

    // Writes each row's bytes and reads them with that row's limits. Reaching QFAIL means the file
    // was accepted.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PackageLimits, limits);
        QFETCH(QString, says);
        const QString path = write(QStringLiteral("hostile.xlsx"), bytes);
        QVERIFY(!path.isEmpty());
        try {
            readZipEntries(path, limits);
            QFAIL("the file was accepted");
        } catch (const ExportError &e) {
            QVERIFY2(e.description().contains(says), qPrintable(e.description()));
        }
    }

    // What the limits let through is read whole.
    void withinTheLimitsEverythingIsRead()
    {
        // The 3 MB part equals the part limit of 3 << 20. The total of 3 MB plus the one byte of b
        // equals the total limit of (3 << 20) + 1. Both must be accepted, so a size equal to its
        // limit passes.
        const QByteArray big(3 << 20, ' ');
        const QString path = write(QStringLiteral("fine.zip"),
                                   handzip::build({{QStringLiteral("a.xml"), big, {}}, {QStringLiteral("b.xml"), "b", {}}}));
        const QList<ZipEntry> entries = readZipEntries(path, limits(1 << 20, 3 << 20, (3 << 20) + 1));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).data, big);
        QCOMPARE(entries.at(1).data, QByteArray("b"));
    }

    // A FIFO would block the reader for ever and a device never ends: only a
    // regular file is opened, by the reader and by the export alike, and the
    // export does not put a workbook in its place.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("path");
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.xlsx"));
        // Creates a named pipe in the temporary directory, readable and writable by the owner only
        // (0600). If that fails, the data function fails.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("fifo") << fifo;
        QTest::newRow("endless device") << QStringLiteral("/dev/zero");
    }

    // Each path goes through readZipEntries with default limits, through XlsxWorkbook and through
    // the export. stat must afterwards still see a non-regular file, showing the export did not
    // put a workbook in its place.
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, path);
        try {
            readZipEntries(path);
            QFAIL("read as a workbook");
        } catch (const ExportError &e) {
            QVERIFY2(e.description().contains(QStringLiteral("不是普通文件")), qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(ExportError, XlsxWorkbook{path});
        const QString refusal = exportInto(path);
        QVERIFY2(refusal.contains(QStringLiteral("不是普通文件")), qPrintable(refusal));
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QVERIFY(!S_ISREG(info.st_mode));
    }

    // The export of the window and of the command line ends with a message on
    // a damaged workbook and leaves the file as it was.
    void exportRefusesADamagedWorkbook()
    {
        // The same 2^60 size claim as in refused_data, now in a file the export would have to open
        // and rewrite.
        const QByteArray bytes =
            handzip::build({{QStringLiteral("[Content_Types].xml"), ContentTypes, quint64(1) << 60}});
        const QString path = write(QStringLiteral("damaged.xlsx"), bytes);
        const QString refusal = exportInto(path);
        QVERIFY2(refusal.contains(QStringLiteral("不是Excel工作簿")), qPrintable(refusal));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte-for-byte match with what was written shows the refusal left the file untouched.
        QCOMPARE(f.readAll(), bytes);
    }

    // A protected sheet is not written and a locked structure gets no new or
    // re-shown sheet: the export refuses and names the protection rather than
    // removing it.  Protection elements that protect nothing change nothing.
    void protectionIsRespected_data()
    {
        // The columns are: XML after <workbookPr/>, the sheet's state attribute, XML after the
        // sheet data, the sheet to export into, and the text the refusal must contain (empty when
        // the export must succeed).
        QTest::addColumn<QByteArray>("workbookExtra");
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QByteArray>("sheetExtra");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("refusal");
        const QByteArray locked("<workbookProtection lockStructure=\"1\"/>");
        const QByteArray protectedSheet("<sheetProtection sheet=\"1\" objects=\"1\"/>");
        // sheet="1" protects 报表, so exporting into that same sheet must be refused.
        QTest::newRow("protected sheet") << QByteArray() << QByteArray() << protectedSheet << QStringLiteral("报表")
                                         << QStringLiteral("工作表保护");
        // The value "true" must count as protection just as "1" does.
        QTest::newRow("protected sheet, written true")
            << QByteArray() << QByteArray() << QByteArray("<sheetProtection sheet=\"true\"/>")
            << QStringLiteral("报表") << QStringLiteral("工作表保护");
        // lockStructure="1" forbids adding the new sheet 新表.
        QTest::newRow("new sheet in a locked structure")
            << locked << QByteArray() << QByteArray() << QStringLiteral("新表") << QStringLiteral("保护工作簿结构");
        // Writing a hidden sheet in a locked structure would show it again, so that is refused
        // too.
        QTest::newRow("hidden sheet in a locked structure")
            << locked << QByteArray("state=\"hidden\"") << QByteArray() << QStringLiteral("报表")
            << QStringLiteral("保护工作簿结构");
        // Rewriting an existing visible sheet adds and shows nothing, so the lock does not stop
        // it.
        QTest::newRow("visible sheet in a locked structure")
            << locked << QByteArray() << QByteArray() << QStringLiteral("报表") << QString();
        // A workbookProtection without lockStructure and a sheet="0" protect nothing, so even the
        // hidden sheet may be written.
        QTest::newRow("protection that protects nothing")
            << QByteArray("<workbookProtection/>") << QByteArray("state=\"hidden\"")
            << QByteArray("<sheetProtection sheet=\"0\"/>") << QStringLiteral("报表") << QString();
        // Sheet protection covers only its own sheet, so a new sheet beside it is allowed.
        QTest::newRow("new sheet beside a protected one")
            << QByteArray() << QByteArray() << protectedSheet << QStringLiteral("新表") << QString();
    }

    // Writes the small workbook, keeps its bytes and exports into the row's sheet. Rows with no
    // expected refusal must succeed; the others must name the protection and leave the file byte
    // for byte as it was.
    void protectionIsRespected()
    {
        QFETCH(QByteArray, workbookExtra);
        QFETCH(QByteArray, state);
        QFETCH(QByteArray, sheetExtra);
        QFETCH(QString, sheet);
        QFETCH(QString, refusal);
        const QString path = write(QStringLiteral("protected.xlsx"),
                                   buildZip(smallWorkbook(workbookExtra, state, sheetExtra)));
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();

        const QString said = exportInto(path, sheet);
        if (refusal.isEmpty()) {
            QCOMPARE(said, QString());
            return;
        }
        QVERIFY2(said.contains(refusal), qPrintable(said));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // Replacing a workbook keeps the group it was shared through (as it keeps
    // its permissions), where the user may give the file that group.
    void replacedWorkbookKeepsItsGroup()
    {
        // The first export creates the workbook, which the second export then replaces.
        const QString path = m_dir.filePath(QStringLiteral("shared.xlsx"));
        QCOMPARE(exportInto(path), QString());
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        // Looks for a group other than the file's. Root may give any group, so it takes 1, or 2
        // when the file already has 1. Other users take the last supplementary group that differs.
        // When none differs or chown fails, the test is skipped.
        gid_t other = info.st_gid;
        if (::geteuid() == 0) {
            other = info.st_gid == 1 ? 2 : 1;
        } else {
            gid_t groups[64];
            // getgroups fills at most 64 entries and returns -1 on failure, in which case the loop
            // does not run and other stays unchanged.
            const int n = ::getgroups(64, groups);
            for (int i = 0; i < n; ++i)
                if (groups[i] != info.st_gid)
                    other = groups[i];
        }
        if (other == info.st_gid || ::chown(QFile::encodeName(path).constData(), uid_t(-1), other) != 0)
            QSKIP("no second group to give the file");
        // Group read and write make the mode 0660, which the check after the second export expects
        // to be kept rather than reset.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));

        // Adds sheet 第二 to the existing workbook. The file is replaced, and it must still have the
        // chosen group and mode 0660.
        QCOMPARE(exportInto(path, QStringLiteral("第二")), QString());
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_gid, other);
        QCOMPARE(info.st_mode & 0777, mode_t(0660));
    }

    // A package in memory opens, takes a sheet and comes back as bytes that
    // open again with the sheet in it.
    void packageRoundTrip()
    {
        // Exports into a new file, then opens it with unpackZip from bytes held in memory rather
        // than from a path.
        QCOMPARE(exportInto(m_dir.filePath(QStringLiteral("made.xlsx"))), QString());
        QFile f(m_dir.filePath(QStringLiteral("made.xlsx")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        XlsxWorkbook reopened(unpackZip(f.readAll(), QStringLiteral("made.xlsx")));
        QCOMPARE(reopened.sheetNames(), QStringList{QStringLiteral("月度Orvanta")});
        // packageBytes serializes the reopened package, and unpacking those bytes must give the
        // same sheet names again.
        const QByteArray again = reopened.packageBytes();
        QCOMPARE(XlsxWorkbook(unpackZip(again, QStringLiteral("again"))).sheetNames(), reopened.sheetNames());
    }
};

QTEST_GUILESS_MAIN(WorkbookInputTest)
#include "tst_workbook_input.moc"
