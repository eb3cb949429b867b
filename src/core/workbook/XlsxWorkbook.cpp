/*
 * Holds an xlsx package in memory as its list of zip entries and edits it. locateParts finds the
 * workbook, its relationships, the content types and the styles part; putSheet and putFirstSheet
 * replace or add a worksheet with its chart and print titles; save writes everything back. XML
 * parts are parsed on demand by part() and cached in m_parsed, and packageBytes serialises again
 * only parts marked dirty, while other entries keep the bytes they were read with. New parts go
 * through addRelationship and declareContentType so relationships and content types stay in step,
 * and dropPart removes a part together with its relationships, charts and override.
 */
#include "core/workbook/XlsxWorkbook.h"
#include "core/workbook/WorkbookLock.h"

#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/FileReplace.h"
#include "core/workbook/RegularFile.h"
#include "core/workbook/SheetName.h"
#include "core/workbook/XlsxChart.h"
#include "core/workbook/XlsxPrintSetup.h"
#include "core/workbook/XlsxStyles.h"
#include "core/workbook/XlsxWorksheet.h"
#include "core/workbook/XmlPart.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace kestrova {

namespace {

const char *const DrawingType = "application/vnd.openxmlformats-officedocument.drawing+xml";
const char *const ChartType = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";
const char *const DrawingRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
const char *const ChartRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/chart";
const QByteArray EmptyRels = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
const char *const WorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char *const StylesType = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
const char *const WorksheetRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char *const StylesRelationship = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

const QByteArray NewContentTypes = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>");
const QByteArray NewPackageRels = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
    "</Relationships>");
const QByteArray NewWorkbook = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView/></bookViews><sheets/></workbook>");
const QByteArray NewWorkbookRels = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>");

// Matches the last segment of the Type URI, so kind worksheet matches any relationship type ending
// in /worksheet, whatever namespace URI comes before it.
bool typeIs(const pugi::xml_node &rel, const char *kind)
{
    return QString::fromUtf8(rel.attribute("Type").value()).endsWith(QLatin1Char('/') + QLatin1String(kind));
}

QString folderOf(const QString &partName)
{
    // Example: xl/workbook.xml gives xl/; a name without a slash gives an empty folder, meaning
    // the package root.
    const qsizetype slash = partName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : partName.left(slash + 1);
}

QString relsPartOf(const QString &partName)
{
    // Example: xl/worksheets/sheet1.xml gives xl/worksheets/_rels/sheet1.xml.rels, and
    // xl/workbook.xml gives xl/_rels/workbook.xml.rels.
    return folderOf(partName) + QStringLiteral("_rels/") + partName.mid(folderOf(partName).size())
        + QStringLiteral(".rels");
}

// The relationship id attribute of a <sheet>, whatever prefix binds it.
pugi::xml_attribute sheetRelId(const pugi::xml_node &sheet)
{
    // The first attribute whose name ends in :id is taken; when there is none an empty attribute
    // comes back.
    for (pugi::xml_attribute a = sheet.first_attribute(); a; a = a.next_attribute()) {
        const QString name = QString::fromUtf8(a.name());
        if (name.endsWith(QLatin1String(":id")))
            return a;
    }
    return {};
}

} // namespace

struct XlsxWorkbook::Part {
    pugi::xml_document doc;
    QString prefix;
    bool dirty = false; // only changed parts are serialised again
};

void checkWorkbookPath(const QString &path)
{
    // An empty or blank path is rejected before any file system lookup.
    if (path.trimmed().isEmpty())
        throw ExportError(QStringLiteral("没有指定文件名"));
    const QFileInfo file(path);
    // The folder comes from the absolute path, so a relative name is checked against the current
    // directory.
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists() || !folder.isDir())
        throw ExportError(QStringLiteral("文件夹不存在: %1").arg(QDir::toNativeSeparators(folder.filePath())));
    if (file.exists() && file.isDir())
        throw ExportError(QStringLiteral("%1 是一个文件夹，不是文件").arg(QDir::toNativeSeparators(path)));
    // A FIFO or a device is never read as a workbook nor replaced by one.
    if (existsButIsNotRegularFile(path))
        throw ExportError(notRegularFileMessage(path));
    // Write permission of the owner is checked as well as access, so a file
    // marked read-only counts as such even for an administrator.
    if (file.exists() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner)))
        throw ExportError(QStringLiteral("文件是只读的: %1").arg(QDir::toNativeSeparators(path)));
    if (!folder.isWritable() || !(folder.permissions() & QFileDevice::WriteOwner))
        throw ExportError(QStringLiteral("文件夹是只读的，不能写入: %1").arg(QDir::toNativeSeparators(folder.filePath())));
    checkNotOpenInOffice(path);
}

XlsxWorkbook::XlsxWorkbook(const QString &path, const PackageLimits &limits)
{
    // No file yet: the workbook is built from the minimal parts and first written to the path by
    // save.
    if (!QFileInfo::exists(path)) {
        startNewWorkbook();
        return;
    }
    // readZipEntries applies the limits; locateParts then throws unless the entries form a
    // workbook.
    m_entries = readZipEntries(path, limits);
    locateParts();
}

XlsxWorkbook::XlsxWorkbook(QList<ZipEntry> entries) : m_entries(std::move(entries))
{
    locateParts();
}

XlsxWorkbook::~XlsxWorkbook() = default;

void XlsxWorkbook::startNewWorkbook()
{
    m_new = true;
    m_entries = {{QStringLiteral("[Content_Types].xml"), NewContentTypes},
                 {QStringLiteral("_rels/.rels"), NewPackageRels},
                 {QStringLiteral("xl/workbook.xml"), NewWorkbook},
                 {QStringLiteral("xl/_rels/workbook.xml.rels"), NewWorkbookRels},
                 {QStringLiteral("xl/styles.xml"), XlsxStyles::newStylesPart()}};
    locateParts();
}

bool XlsxWorkbook::hasPart(const QString &name) const
{
    for (const ZipEntry &e : m_entries)
        if (e.name == name)
            return true;
    return false;
}

XlsxWorkbook::Part &XlsxWorkbook::part(const QString &name)
{
    // Each part is parsed once; later calls return the cached document, including edits not yet
    // saved.
    if (auto it = m_parsed.find(name); it != m_parsed.end())
        return **it;
    for (const ZipEntry &e : m_entries) {
        if (e.name != name)
            continue;
        // Held by shared_ptr, so references handed out stay valid while the hash grows.
        auto parsed = std::make_shared<Part>();
        parseXmlPart(parsed->doc, e.data, name);
        parsed->prefix = elementPrefix(parsed->doc.document_element());
        m_parsed.insert(name, parsed);
        return *parsed;
    }
    // A name that is not among the entries throws; callers that may face a missing part check
    // hasPart first.
    throw ExportError(QStringLiteral("工作簿已损坏: 缺少 %1").arg(name));
}

QString XlsxWorkbook::resolveTarget(const QString &sourcePart, const QString &target) const
{
    // An absolute target loses its leading slash: /xl/styles.xml gives xl/styles.xml. Others are
    // relative to the source part's folder: worksheets/sheet1.xml from xl/workbook.xml gives
    // xl/worksheets/sheet1.xml, and ../charts/chart1.xml from xl/drawings/drawing1.xml gives
    // xl/charts/chart1.xml.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target).mid(1);
    return QDir::cleanPath(folderOf(sourcePart) + target);
}

QString XlsxWorkbook::relationshipTarget(const QString &relsPart, const QString &key, bool byType) const
{
    // Only parts already parsed are read; an unparsed relationships part yields an empty target,
    // so callers parse it first.
    const auto it = m_parsed.constFind(relsPart);
    if (it == m_parsed.constEnd())
        return {};
    for (pugi::xml_node rel : (*it)->doc.document_element().children()) {
        if (rel.type() != pugi::node_element)
            continue;
        const bool match = byType ? typeIs(rel, key.toUtf8().constData()) : attrText(rel, "Id") == key;
        // The first matching internal relationship wins; external targets are skipped.
        if (match && attrText(rel, "TargetMode") != QLatin1String("External"))
            return attrText(rel, "Target");
    }
    return {};
}

void XlsxWorkbook::locateParts()
{
    const QString notWorkbook = QStringLiteral("文件不是Excel工作簿(.xlsx)");
    // The steps follow the package's chain: the root relationships name the workbook part, whose
    // own relationships name the styles part.
    if (!hasPart(QStringLiteral("[Content_Types].xml")) || !hasPart(QStringLiteral("_rels/.rels")))
        throw ExportError(notWorkbook);
    part(QStringLiteral("_rels/.rels"));
    const QString target = relationshipTarget(QStringLiteral("_rels/.rels"), QStringLiteral("officeDocument"), true);
    if (target.isEmpty())
        throw ExportError(notWorkbook);
    // Targets in the root relationships are relative to the package root, hence the empty source
    // part.
    m_workbookPart = resolveTarget(QString(), target);
    if (!hasPart(m_workbookPart))
        throw ExportError(notWorkbook);
    if (localName(part(m_workbookPart).doc.document_element()) != QLatin1String("workbook"))
        throw ExportError(notWorkbook);
    m_workbookRels = relsPartOf(m_workbookPart);
    // part() throws here when the workbook has no relationships part.
    part(m_workbookRels);
    part(QStringLiteral("[Content_Types].xml"));
    const QString styles = relationshipTarget(m_workbookRels, QStringLiteral("styles"), true);
    // Without a styles relationship m_stylesPart stays empty, and styles() creates a part when
    // first asked.
    if (!styles.isEmpty())
        m_stylesPart = resolveTarget(m_workbookPart, styles);
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    const auto it = m_parsed.constFind(m_workbookPart);
    pugi::xml_node sheets = childByLocalName((*it)->doc.document_element(), "sheets");
    for (pugi::xml_node sheet : sheets.children())
        if (sheet.type() == pugi::node_element)
            names.append(attrText(sheet, "name"));
    return names;
}

XlsxStyles &XlsxWorkbook::styles()
{
    if (m_styles)
        return *m_styles;
    // A missing part takes the first free name beside the workbook part: styles.xml, then
    // styles2.xml, styles3.xml and so on.
    if (m_stylesPart.isEmpty() || !hasPart(m_stylesPart)) {
        // A workbook without a styles part gets one.
        m_stylesPart = resolveTarget(m_workbookPart, QStringLiteral("styles.xml"));
        for (int n = 2; hasPart(m_stylesPart); ++n)
            m_stylesPart = resolveTarget(m_workbookPart, QStringLiteral("styles%1.xml").arg(n));
        m_entries.append({m_stylesPart, XlsxStyles::newStylesPart()});
        addWorkbookPart(m_stylesPart, StylesRelationship, StylesType);
    }
    Part &stylesPart = part(m_stylesPart);
    // Marked dirty at once, since the XlsxStyles object edits the document directly and may append
    // entries on any call.
    stylesPart.dirty = true;
    // Created once and reused, so its format cache lives as long as the workbook.
    m_styles = std::make_unique<XlsxStyles>(stylesPart.doc);
    return *m_styles;
}

bool XlsxWorkbook::usesDate1904()
{
    const pugi::xml_node properties = childByLocalName(part(m_workbookPart).doc.document_element(), "workbookPr");
    return attrIsTrue(properties, "date1904");
}

bool XlsxWorkbook::structureLocked()
{
    const pugi::xml_node protection = childByLocalName(part(m_workbookPart).doc.document_element(), "workbookProtection");
    return attrIsTrue(protection, "lockStructure");
}

QString XlsxWorkbook::lockedStructureMessage(const QString &sheetName)
{
    // Adding a sheet or showing a hidden one changes the structure its owner
    // locked; the lock is kept, not removed behind the owner's back.
    return QStringLiteral("工作簿的结构受保护（保护工作簿结构），不能添加或显示工作表“%1”：请先在Excel中撤销工作簿保护")
        .arg(sheetName);
}

void XlsxWorkbook::dropCalculationChain()
{
    // The calculation chain lists formula cells; after a worksheet was
    // rewritten it may name cells that hold no formula any more, which the
    // spreadsheet reports as damage.  It rebuilds a missing chain by itself.
    Part &rels = part(m_workbookRels);
    // Only the first calcChain relationship is handled; the loop returns after removing it and its
    // part.
    for (pugi::xml_node rel : rels.doc.document_element().children()) {
        if (rel.type() != pugi::node_element || !typeIs(rel, "calcChain"))
            continue;
        const QString chain = resolveTarget(m_workbookPart, attrText(rel, "Target"));
        // The relationship is removed here, and dropPart then removes the chain's entry and its
        // content type override.
        rels.doc.document_element().remove_child(rel);
        rels.dirty = true;
        dropPart(chain);
        return;
    }
}

void XlsxWorkbook::putSheet(const QString &name, const ExportTable &table, const SheetChart *chart)
{
    putSheetAt(name, table, chart, false);
}

void XlsxWorkbook::putFirstSheet(const QString &name, const ExportTable &table)
{
    putSheetAt(name, table, nullptr, true);
}

// Sheet-local names (print titles, print areas) and the tabs the workbook
// shows are counted by sheet position: a sheet put before all others moves
// every one of them on by one.
void XlsxWorkbook::shiftSheetPositions()
{
    pugi::xml_node root = part(m_workbookPart).doc.document_element();
    // Only names with a localSheetId move; names for the whole workbook have no position.
    for (pugi::xml_node n : childByLocalName(root, "definedNames").children())
        if (pugi::xml_attribute local = n.attribute("localSheetId"))
            local.set_value(local.as_int() + 1);
    for (pugi::xml_node view : childByLocalName(root, "bookViews").children())
        for (const char *attr : {"activeTab", "firstSheet"})
            if (pugi::xml_attribute a = view.attribute(attr))
                a.set_value(a.as_int() + 1);
}

void XlsxWorkbook::putSheetAt(const QString &name, const ExportTable &table, const SheetChart *chart, bool first)
{
    // An invalid name is rejected before anything is looked up or changed.
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        throw ExportError(problem);

    Part &workbook = part(m_workbookPart);
    Part &rels = part(m_workbookRels);
    pugi::xml_node root = workbook.doc.document_element();
    pugi::xml_node sheets = childByLocalName(root, "sheets");
    if (!sheets)
        throw ExportError(QStringLiteral("工作簿已损坏: %1 没有工作表列表").arg(m_workbookPart));

    pugi::xml_node found;
    // There is no break, so when several names match the last one is the sheet rewritten.
    for (pugi::xml_node sheet : sheets.children())
        if (sheet.type() == pugi::node_element && sameSheetName(attrText(sheet, "name"), name))
            found = sheet;

    if (found) {
        // The sheet's relationship id leads through the workbook relationships to its part.
        const QString relId = QString::fromUtf8(sheetRelId(found).value());
        pugi::xml_node rel;
        for (pugi::xml_node r : rels.doc.document_element().children())
            if (r.type() == pugi::node_element && attrText(r, "Id") == relId)
                rel = r;
        if (!rel)
            throw ExportError(QStringLiteral("工作簿已损坏: 找不到工作表“%1”").arg(attrText(found, "name")));
        // Chart sheets and macro sheets are also listed in sheets; only a worksheet relationship
        // is written to.
        if (!typeIs(rel, "worksheet"))
            throw ExportError(QStringLiteral("“%1”是图表或宏表，不是工作表，不能写入").arg(attrText(found, "name")));
        const QString sheetPart = resolveTarget(m_workbookPart, attrText(rel, "Target"));
        // Before the entry is looked up: a workbook without a styles part
        // gets one appended, which may move every entry in memory.
        XlsxStyles &sheetStyles = styles();
        ZipEntry *entry = nullptr;
        for (ZipEntry &e : m_entries)
            if (e.name == sheetPart)
                entry = &e;
        if (!entry)
            throw ExportError(QStringLiteral("工作簿已损坏: 缺少 %1").arg(sheetPart));
        // Both hidden and veryHidden count; showing such a sheet changes the structure, so a
        // locked workbook refuses it.
        const bool hidden = attrText(found, "state") == QLatin1String("hidden")
            || attrText(found, "state") == QLatin1String("veryHidden");
        if (hidden && structureLocked())
            throw ExportError(lockedStructureMessage(attrText(found, "name")));
        // Render first: a failure must leave the workbook unchanged.
        WorksheetDrawing drawing{chart ? freeRelationshipId(relsPartOf(sheetPart)) : QString(), QString()};
        QByteArray rendered = renderWorksheet(entry->data, sheetPart, table, sheetStyles, usesDate1904(), &drawing);
        // The entry's bytes are replaced directly; the worksheet itself is not kept as a parsed
        // part.
        entry->data = std::move(rendered);
        if (chart)
            attachChart(sheetPart, attrText(found, "name"), *chart, drawing);
        if (hidden) {
            found.remove_attribute("state"); // a hidden worksheet is shown again
            workbook.dirty = true;
        }
        // The chain is dropped after a rewrite of an existing sheet, whose old formula cells it
        // may still list.
        dropCalculationChain();
        setPrintTitles(found, table);
        return;
    }

    // A new worksheet after the last.
    if (structureLocked())
        throw ExportError(lockedStructureMessage(name));
    const QString folder = folderOf(m_workbookPart);
    QString sheetPart;
    // The first free sheetN.xml in the worksheets folder beside the workbook part, e.g.
    // xl/worksheets/sheet3.xml when sheet1 and sheet2 exist.
    for (int n = 1; sheetPart.isEmpty() || hasPart(sheetPart); ++n)
        sheetPart = folder + QStringLiteral("worksheets/sheet%1.xml").arg(n);
    // A new worksheet has no relationships yet, so its drawing can take rId1.
    WorksheetDrawing drawing{chart ? QStringLiteral("rId1") : QString(), QString()};
    QByteArray rendered = renderWorksheet(QByteArray(), sheetPart, table, styles(), usesDate1904(), &drawing);

    // The new sheet takes one more than the highest sheetId present, so ids left free by earlier
    // deletions are not reused.
    unsigned highestSheetId = 0;
    for (pugi::xml_node sheet : sheets.children())
        if (sheet.type() == pugi::node_element)
            highestSheetId = qMax(highestSheetId, sheet.attribute("sheetId").as_uint());

    const QString id = addWorkbookPart(sheetPart, WorksheetRelationship, WorksheetType);
    // The id attribute uses whichever prefix the workbook binds to the relationships namespace.
    const QString rPrefix = relationshipsPrefix(root);
    // Shifted before the new sheet is prepended, so names and tabs of the old sheets move on while
    // the new sheet's print titles, added afterwards, take position 0.
    if (first)
        shiftSheetPositions();
    pugi::xml_node sheet = first ? sheets.prepend_child(qualified(workbook.prefix, "sheet").constData())
                                 : sheets.append_child(qualified(workbook.prefix, "sheet").constData());
    sheet.append_attribute("name") = name.toUtf8().constData();
    sheet.append_attribute("sheetId") = highestSheetId + 1;
    sheet.append_attribute((rPrefix + QStringLiteral(":id")).toUtf8().constData()) = id.toUtf8().constData();

    m_entries.append({sheetPart, std::move(rendered)});
    workbook.dirty = true;
    if (chart)
        attachChart(sheetPart, name, *chart, drawing);
    setPrintTitles(sheet, table);
}

void XlsxWorkbook::setPrintTitles(const pugi::xml_node &sheet, const ExportTable &table)
{
    Part &workbook = part(m_workbookPart);
    pugi::xml_node root = workbook.doc.document_element();
    int index = 0;
    // Position among the sheets, counting element siblings only: the third sheet has index 2, the
    // value localSheetId uses.
    for (pugi::xml_node s = sheet.previous_sibling(); s; s = s.previous_sibling())
        index += s.type() == pugi::node_element ? 1 : 0;

    pugi::xml_node names = childByLocalName(root, "definedNames");
    // A workbook without definedNames gets one after the last of these preceding elements that
    // exists.
    if (!names)
        names = insertInSchemaOrder(root, "definedNames",
                                    {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews",
                                     "sheets", "functionGroups", "externalReferences"});
    // The sheet's old print titles and print area described the block the
    // export replaced.
    for (pugi::xml_node n = names.first_child(); n;) {
        // next is read before any removal, since a removed node no longer leads to its sibling.
        const pugi::xml_node next = n.next_sibling();
        const QString name = attrText(n, "name");
        if (n.type() == pugi::node_element && n.attribute("localSheetId").as_int(-1) == index
            && (name == QLatin1String("_xlnm.Print_Titles") || name == QLatin1String("_xlnm.Print_Area")))
            names.remove_child(n);
        n = next;
    }
    // Example: a sheet named Summary at index 1 with 4 title rows gets _xlnm.Print_Titles with
    // localSheetId 1 and the text 'Summary'!$1:$4.
    pugi::xml_node titles = names.append_child(qualified(workbook.prefix, "definedName").constData());
    titles.append_attribute("name") = "_xlnm.Print_Titles";
    titles.append_attribute("localSheetId") = index;
    titles.text().set(printTitlesReference(attrText(sheet, "name"), table).toUtf8().constData());
    workbook.dirty = true;
}

QString XlsxWorkbook::freeRelationshipId(const QString &relsPart)
{
    // A part without a relationships part yet starts at rId1.
    if (!hasPart(relsPart))
        return QStringLiteral("rId1");
    QStringList ids;
    for (pugi::xml_node r : part(relsPart).doc.document_element().children())
        ids.append(attrText(r, "Id"));
    QString id;
    // The lowest rIdN not in use: with rId1 and rId3 present the result is rId2.
    for (int n = 1; id.isEmpty() || ids.contains(id); ++n)
        id = QStringLiteral("rId%1").arg(n);
    return id;
}

QString XlsxWorkbook::freePartName(const QString &pattern)
{
    QString name;
    // pattern holds %1; xl/charts/chart%1.xml gives chart1.xml, or the first number not yet in the
    // package.
    for (int n = 1; name.isEmpty() || hasPart(name); ++n)
        name = pattern.arg(n);
    return name;
}

void XlsxWorkbook::addRelationship(const QString &relsPart, const QString &id, const char *type, const QString &target)
{
    // A missing relationships part is first added empty, so part() can parse it.
    if (!hasPart(relsPart))
        m_entries.append({relsPart, EmptyRels});
    Part &rels = part(relsPart);
    pugi::xml_node rel = rels.doc.document_element().append_child(qualified(rels.prefix, "Relationship").constData());
    rel.append_attribute("Id") = id.toUtf8().constData();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = target.toUtf8().constData();
    rels.dirty = true;
}

void XlsxWorkbook::declareContentType(const QString &partName, const char *contentType)
{
    Part &types = part(QStringLiteral("[Content_Types].xml"));
    pugi::xml_node o = types.doc.document_element().append_child(qualified(types.prefix, "Override").constData());
    // Override part names are absolute: xl/charts/chart1.xml is declared as /xl/charts/chart1.xml.
    o.append_attribute("PartName") = ('/' + partName.toUtf8()).constData();
    o.append_attribute("ContentType") = contentType;
    types.dirty = true;
}

void XlsxWorkbook::dropPart(const QString &partName)
{
    // A part goes with its own relationships and the parts only it refers to
    // (a drawing's charts).
    const QString rels = relsPartOf(partName);
    if (hasPart(rels)) {
        // Charts the part refers to are dropped recursively, each with its own relationships.
        for (pugi::xml_node r : part(rels).doc.document_element().children())
            if (r.type() == pugi::node_element && typeIs(r, "chart"))
                dropPart(resolveTarget(partName, attrText(r, "Target")));
        // Both the parsed cache and the raw entry go, so packageBytes writes neither.
        m_parsed.remove(rels);
        m_entries.removeIf([&rels](const ZipEntry &e) { return e.name == rels; });
    }
    m_parsed.remove(partName);
    m_entries.removeIf([&partName](const ZipEntry &e) { return e.name == partName; });
    Part &types = part(QStringLiteral("[Content_Types].xml"));
    for (pugi::xml_node o : types.doc.document_element().children()) {
        // Only the first override naming the part is removed.
        if (attrText(o, "PartName") == QLatin1Char('/') + partName) {
            types.doc.document_element().remove_child(o);
            types.dirty = true;
            break;
        }
    }
}

void XlsxWorkbook::attachChart(const QString &sheetPart, const QString &sheetName, const SheetChart &chart,
                               const WorksheetDrawing &drawing)
{
    const QString sheetRels = relsPartOf(sheetPart);
    // The old drawing is only followed when a replaced id was reported and the sheet has a
    // relationships part; an external target is unlinked but not dropped.
    if (!drawing.replacedRelId.isEmpty() && hasPart(sheetRels)) {
        Part &rels = part(sheetRels);
        for (pugi::xml_node r : rels.doc.document_element().children()) {
            if (r.type() != pugi::node_element || attrText(r, "Id") != drawing.replacedRelId)
                continue;
            if (typeIs(r, "drawing") && attrText(r, "TargetMode") != QLatin1String("External"))
                dropPart(resolveTarget(sheetPart, attrText(r, "Target")));
            rels.doc.document_element().remove_child(r);
            rels.dirty = true;
            break;
        }
    }
    // The new chart and drawing take the first free numbers, and each is declared in the content
    // types.
    const QString chartPart = freePartName(QStringLiteral("xl/charts/chart%1.xml"));
    m_entries.append({chartPart, chartPartXml(chart, sheetName)});
    declareContentType(chartPart, ChartType);
    const QString drawingPart = freePartName(QStringLiteral("xl/drawings/drawing%1.xml"));
    m_entries.append({drawingPart, drawingPartXml(chart, QStringLiteral("rId1"))});
    declareContentType(drawingPart, DrawingType);
    // The drawing refers to its only chart as rId1, with a target relative to its own folder, e.g.
    // ../charts/chart2.xml.
    addRelationship(relsPartOf(drawingPart), QStringLiteral("rId1"), ChartRelationship,
                    QStringLiteral("../charts/") + chartPart.mid(chartPart.lastIndexOf(QLatin1Char('/')) + 1));
    // The sheet refers to the drawing under drawing.relId, the id that was handed to
    // renderWorksheet.
    addRelationship(sheetRels, drawing.relId, DrawingRelationship,
                    QStringLiteral("../drawings/") + drawingPart.mid(drawingPart.lastIndexOf(QLatin1Char('/')) + 1));
}

QString XlsxWorkbook::addWorkbookPart(const QString &partName, const char *relationshipType, const char *contentType)
{
    const QString id = freeRelationshipId(m_workbookRels);
    // The target is relative to the workbook's folder: xl/worksheets/sheet3.xml becomes
    // worksheets/sheet3.xml.
    addRelationship(m_workbookRels, id, relationshipType, partName.mid(folderOf(m_workbookPart).size()));
    declareContentType(partName, contentType);
    return id;
}

QByteArray XlsxWorkbook::packageBytes() const
{
    // A package whose workbook lists no sheets is refused.
    if (sheetNames().isEmpty())
        throw ExportError(QStringLiteral("工作簿中没有工作表"));
    // A copy is serialised, so the in-memory entries keep their bytes and the method stays const;
    // parts not marked dirty are written byte for byte as read.
    QList<ZipEntry> entries = m_entries;
    for (ZipEntry &e : entries)
        if (auto it = m_parsed.constFind(e.name); it != m_parsed.constEnd() && (*it)->dirty)
            e.data = serializeXmlPart((*it)->doc);
    return buildZip(entries);
}

void XlsxWorkbook::save(const QString &path)
{
    // Checked again here: LibreOffice may have opened the file since the
    // path was checked, a batch's worth of minutes ago.
    checkNotOpenInOffice(path);
    replaceFileContents(path, packageBytes());
}

} // namespace kestrova
