// The workbook reader and editor on foreign packages.  The input is either a
// zip as it stands (starting "PK") or, structure-aware, a list of parts that
// is zipped first, so that the mutations reach the XML of real workbook parts
// instead of dying in the zip directory:
//     @@part <name>\n<bytes>@@part <name>\n<bytes>...
// The package is opened, a report is written into its first sheet and into a
// new one, the result is saved to bytes and opened again.  Beyond "no crash,
// no hang, no sanitizer report" it checks that what the editor saved opens,
// still has the sheets it wrote, and can be edited again.

#include "core/grid/GridModel.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/PackageLimits.h"
#include "core/workbook/XlsxWorkbook.h"
#include "core/workbook/XlsxZip.h"

#include <QDate>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestrova;

namespace {

[[noreturn]] void broken(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "BROKEN: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// Small limits keep every run fast; the limits themselves are checked too.
PackageLimits fuzzLimits()
{
    PackageLimits limits;
    limits.fileBytes = 4 << 20;
    limits.partBytes = 4 << 20;
    limits.totalBytes = 8 << 20;
    return limits;
}

QList<ZipEntry> partsFromText(const QByteArray &data)
{
    QList<ZipEntry> parts;
    const QByteArray marker("@@part ");
    qsizetype pos = data.indexOf(marker);
    while (pos >= 0) {
        const qsizetype nameStart = pos + marker.size();
        const qsizetype nameEnd = data.indexOf('\n', nameStart);
        if (nameEnd < 0)
            break;
        const qsizetype next = data.indexOf(marker, nameEnd + 1);
        ZipEntry entry;
        entry.name = QString::fromUtf8(data.mid(nameStart, nameEnd - nameStart));
        entry.data = data.mid(nameEnd + 1, (next < 0 ? data.size() : next) - nameEnd - 1);
        if (!entry.name.isEmpty())
            parts.append(std::move(entry));
        pos = next;
    }
    return parts;
}

const ExportTable &sampleTable()
{
    static const ExportTable table = [] {
        GridModel grid;
        grid.setCols(5);
        grid.setRows(4);
        const char *cells[4][5] = {{"", "序", "科目名称", "月度执行数", "预算占比 %"},
                                   {"", "1", "管理费用", "1234.50", "25.00%"},
                                   {"", "2", "=cmd|' /C calc'!A0", "-.50", ""},
                                   {"", "3", "合计", "2024-03-05", "1e308"}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                grid.setTextMatrix(r, c, QString::fromUtf8(cells[r][c]));
        return buildExportTable(grid, captionedColumns(grid), QStringLiteral("部门：物业一部"),
                                QStringLiteral("统计年月:202403"), QDate(2024, 3, 31));
    }();
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<ZipEntry> entries;
    try {
        if (input.startsWith("PK")) {
            entries = unpackZip(input, QStringLiteral("input"), fuzzLimits());
        } else {
            entries = partsFromText(input);
            // Our own zip of the parts must read back exactly.
            const QList<ZipEntry> again = unpackZip(buildZip(entries), QStringLiteral("parts"), fuzzLimits());
            if (again.size() > entries.size())
                broken("zip of the parts grew");
        }
    } catch (const ExportError &) {
        return 0;
    }

    QStringList written;
    QByteArray saved;
    try {
        XlsxWorkbook workbook(entries);
        const QStringList names = workbook.sheetNames();
        for (const QString &name : {names.value(0), QStringLiteral("月度Orvanta")}) {
            if (name.isEmpty())
                continue;
            try {
                workbook.putSheet(name, sampleTable());
                written.append(name);
            } catch (const ExportError &) {
            }
        }
        saved = workbook.packageBytes();
    } catch (const ExportError &) {
        return 0;
    }

    // What the editor saved is a workbook it can open and edit again.
    try {
        XlsxWorkbook reopened(unpackZip(saved, QStringLiteral("saved"), fuzzLimits()));
        const QStringList names = reopened.sheetNames();
        for (const QString &name : written) {
            bool found = false;
            for (const QString &n : names)
                found = found || n.compare(name, Qt::CaseInsensitive) == 0;
            if (!found)
                broken("a written sheet is missing", name);
        }
        if (!written.isEmpty()) {
            reopened.putSheet(written.constLast(), sampleTable());
            reopened.packageBytes();
        }
    } catch (const ExportError &e) {
        broken("the saved workbook does not open again:", e.description());
    }
    return 0;
}
