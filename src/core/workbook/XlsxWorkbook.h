#pragma once

#include "core/workbook/XlsxZip.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
}

namespace kestrova {

struct ExportTable;
struct SheetChart;
struct WorksheetDrawing;
class XlsxStyles;

// A workbook being edited at the package level.  Only the parts an export
// has to change are parsed and rewritten (the workbook, its relationships,
// the content types, the styles and the worksheets written); every other
// part is saved with exactly the bytes it was read with.
class XlsxWorkbook {
public:
    // Opens the workbook at `path` when a file is there, else starts a new
    // one (which gets no worksheet but the ones put into it).  Throws ExportError.
    explicit XlsxWorkbook(const QString &path, const PackageLimits &limits = {});
    // A workbook from parts already read (a package in memory).  Throws ExportError.
    explicit XlsxWorkbook(QList<ZipEntry> entries);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    bool isNew() const { return m_new; }
    // The names of all sheets, in the order of their tabs.
    QStringList sheetNames() const;

    // Writes `table` into the worksheet named `name` (found without regard to
    // case; its name keeps its spelling), or into a new worksheet after the
    // last one.  Throws ExportError, leaving the workbook as it was, when the
    // name is not acceptable, the sheet of that name is not a worksheet or is
    // protected, or a new (or hidden) sheet would change a locked structure.
    // With `chart`, the worksheet shows that chart (instead of any drawing it
    // had).
    void putSheet(const QString &name, const ExportTable &table, const SheetChart *chart = nullptr);
    // As putSheet, but a new worksheet goes before all others (a table of
    // contents); one of that name already there is rewritten where it stands.
    void putFirstSheet(const QString &name, const ExportTable &table);

    // Saves the whole package to `path` atomically: a temporary file beside it
    // is written and then renamed over it, so a failure leaves the old file as
    // it was.  A file LibreOffice has open is refused.  Throws ExportError.
    void save(const QString &path);
    // The whole package as it would be saved.  Throws ExportError.
    QByteArray packageBytes() const;

private:
    struct Part;
    void putSheetAt(const QString &name, const ExportTable &table, const SheetChart *chart, bool first);
    void shiftSheetPositions();
    Part &part(const QString &name);
    bool hasPart(const QString &name) const;
    QString resolveTarget(const QString &sourcePart, const QString &target) const;
    QString relationshipTarget(const QString &relsPart, const QString &idOrType, bool byType) const;
    // Relates a new part to the workbook and declares its content type;
    // returns the relationship id, the first free "rId<n>".
    QString addWorkbookPart(const QString &partName, const char *relationshipType, const char *contentType);
    void startNewWorkbook();
    QString freeRelationshipId(const QString &relsPart);
    QString freePartName(const QString &pattern);
    void addRelationship(const QString &relsPart, const QString &id, const char *type, const QString &target);
    void declareContentType(const QString &partName, const char *contentType);
    void dropPart(const QString &partName);
    void attachChart(const QString &sheetPart, const QString &sheetName, const SheetChart &chart,
                     const WorksheetDrawing &drawing);
    void locateParts();
    void dropCalculationChain();
    bool usesDate1904();
    bool structureLocked();
    static QString lockedStructureMessage(const QString &sheetName);
    XlsxStyles &styles();
    // Points the sheet's print titles at its heading and column header.
    void setPrintTitles(const pugi::xml_node &sheet, const ExportTable &table);

    QList<ZipEntry> m_entries;
    QHash<QString, std::shared_ptr<Part>> m_parsed;
    std::unique_ptr<XlsxStyles> m_styles;
    QString m_workbookPart;
    QString m_workbookRels;
    QString m_stylesPart;
    bool m_new = false;
};

// Checks before anything is read or written that the workbook at `path` can
// be saved there: the folder exists and takes files, an existing file is not
// read-only and LibreOffice does not have it open.  Throws ExportError with
// the reason.
void checkWorkbookPath(const QString &path);

} // namespace kestrova
