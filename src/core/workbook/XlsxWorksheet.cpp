/*
 * Renders the XML of one worksheet part from an export table. renderWorksheet parses the existing
 * part (or a minimal template for a new sheet) and refuses sheets holding list tables or sheet
 * protection. It then empties sheetData, leaves a marker text there, and rewrites the columns,
 * merges, print setup, dimension and, on request, the drawing reference in the DOM.
 * SheetDataWriter builds the row XML as raw bytes and registers cell formats through the shared
 * XlsxStyles. The serialized document gets those bytes spliced in where the marker stands: rows
 * 1–3 hold title, period and print date, grid rows start at row 4, and appendix rows follow from
 * firstAppendixRow.
 */
#include "core/workbook/XlsxWorksheet.h"

#include "core/workbook/CellText.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/ExportTable.h"
#include "core/workbook/XlsxPrintSetup.h"
#include "core/workbook/XlsxStyles.h"
#include "core/workbook/XmlPart.h"

#include <QList>

#include <algorithm>

namespace kestrova {

namespace {

// Size limits of the spreadsheet format; renderWorksheet refuses tables beyond the first two, and
// appendEscaped keeps at most MaxCellText UTF-16 units of a text.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr int MaxCellText = 32767;

// Placeholder text left in the emptied sheetData so the row bytes can be spliced in after
// serialization; only its first occurrence in the output is replaced, so it must be the only one
// there.
const QByteArray RowsMarker = QByteArrayLiteral("@@kestrova-rows-5f1c9e@@");

// The block's vertical alignment is the spreadsheet's legacy code 5.  In the
// numbering in which 3 centres and 4 right-aligns horizontally (1 general,
// 2 left, 3 centre, 4 right), the vertical codes run 1 top, 2 centre,
// 3 bottom, 4 justify, 5 distributed; so 5 is written as "distributed",
// which for a single line of text sits in the middle of the cell.
const QString VerticalCode5 = QStringLiteral("distributed");
const QString HorizontalCode3 = QStringLiteral("center");
const QString HorizontalCode4 = QStringLiteral("right");

// Used when no part exists yet: one sheet view, an empty sheetData and page margins;
// renderWorksheet adds the columns, merges, print setup and real dimension to it.
const QByteArray WorksheetTemplate = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<dimension ref=\"A1\"/><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
    "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
    "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
    "</worksheet>");

// The XML 1.0 Char production: tab, LF, CR and the ranges that leave out surrogates and
// U+FFFE/U+FFFF.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Appends `text` as XML character data.  Characters XML cannot carry (control
// characters, broken surrogates) are dropped rather than making the part unreadable.
void appendEscaped(QByteArray &out, const QString &text)
{
    // The first pass only checks; the copy is built only when some unit is invalid, so valid text
    // is encoded straight from `text`.
    QString clean;
    const QString *source = &text;
    bool allValid = true;
    for (qsizetype i = 0; i < text.size() && allValid; ++i) {
        const char16_t u = text.at(i).unicode();
        // A well-formed surrogate pair is stepped over as one character; a lone surrogate or a
        // unit outside isXmlChar marks the text for cleaning, e.g. "a\x01b" fails at index 1.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(u) || !isXmlChar(u))
            allValid = false;
    }
    if (!allValid) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text.at(i).unicode();
            // The second pass keeps valid pairs and valid single units, so "a\x01b" becomes "ab".
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                clean.append(text.at(i)).append(text.at(i + 1));
                ++i;
            } else if (!QChar::isSurrogate(u) && isXmlChar(u)) {
                clean.append(text.at(i));
            }
        }
        source = &clean;
    }
    // The cut counts UTF-16 units and happens before encoding.
    const QByteArray utf8 = source->size() > MaxCellText ? source->left(MaxCellText).toUtf8() : source->toUtf8();
    // Escaping works on UTF-8 bytes; multibyte sequences contain no bytes below 0x80, so only
    // ASCII markup characters match. CR is written as a character reference because XML parsers
    // turn a literal CR into LF.
    for (char ch : utf8) {
        switch (ch) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '\r': out.append("&#13;"); break;
        default: out.append(ch);
        }
    }
}

// Text with leading or trailing whitespace or a line break gets xml:space="preserve" so readers
// keep those characters; empty text never reaches this.
bool needsPreserve(const QString &text)
{
    return !text.isEmpty()
        && (text.front().isSpace() || text.back().isSpace() || text.contains(QLatin1Char('\n')));
}

// True when the text can be copied as Latin-1 bytes without escaping: printable ASCII with no & <
// >. Any control character, tab and newline included, sends the text through appendEscaped
// instead.
bool plainAscii(const QString &text)
{
    for (QChar ch : text)
        if (ch.unicode() >= 0x80 || ch.unicode() < 0x20 || ch == QLatin1Char('&')
            || ch == QLatin1Char('<') || ch == QLatin1Char('>'))
            return false;
    return true;
}

// Decides the row's formatting: the three heading rows, the first grid row (row 4) and every later
// grid row.
enum class RowClass { Title, Period, PrintDate, FirstGridRow, GridRow };

// Builds all sheetData rows as raw bytes without pugixml: heading rows 1–3, grid rows from row 4,
// then the appendix rows, with style indexes cached per combination.
class SheetDataWriter {
public:
    // Letters are computed once, m_letters[c-1] for column c; every grid row must have columnCount
    // cells, since cells.at(c - 1) is read for each column.
    SheetDataWriter(const ExportTable &table, XlsxStyles &styles, bool date1904)
        : m_table(table), m_styles(styles), m_date1904(date1904)
    {
        for (int c = 1; c <= table.columnCount(); ++c)
            m_letters.append(columnLetters(c).toLatin1());
    }

    QByteArray write()
    {
        // Capacity estimate of about 40 bytes per cell plus 1 KiB; it sets no limit.
        m_out.reserve(qsizetype(m_table.rows.size()) * m_table.columnCount() * 40 + 1024);
        const QString heading[3] = {m_table.title, m_table.period, m_table.printDateLine};
        const RowClass headingClass[3] = {RowClass::Title, RowClass::Period, RowClass::PrintDate};
        // Column 1 gets the heading text and the other columns are written empty with the same
        // style, so the style covers the whole range r:1..k that rewriteMerges merges.
        for (int r = 0; r < 3; ++r) {
            const int style = rowStyle(headingClass[r]);
            openRow(r + 1, style);
            for (int c = 1; c <= m_table.columnCount(); ++c)
                writeText(r + 1, c, style, c == 1 ? heading[r] : QString());
            closeRow();
        }
        // Table row i lands on sheet row i+4; only row 4 carries a row style, later rows pass -1
        // so openRow writes no s attribute.
        for (qsizetype i = 0; i < m_table.rows.size(); ++i) {
            const int row = int(i) + 4;
            const RowClass rowClass = row == 4 ? RowClass::FirstGridRow : RowClass::GridRow;
            const RowShape shape = m_table.shape(i);
            openRow(row, row == 4 ? rowStyle(rowClass) : -1, shape);
            const QStringList &cells = m_table.rows.at(i);
            // Header rows are never classified, so a header that reads like a number or a date
            // stays text.
            const bool header = i < m_table.headerRows;
            for (int c = 1; c <= m_table.columnCount(); ++c) {
                const QString &text = cells.at(c - 1);
                CellValue value = header ? CellValue{} : classifyCellText(text);
                // Example: a date serial of 45000 in the 1900 system becomes 43538 in the 1904
                // system.
                if (value.kind == CellValue::Kind::Date && m_date1904) {
                    // 1904-01-01 is day 0 there; earlier days cannot be dates.
                    value.number -= Days1900To1904;
                    if (value.number < 0)
                        value = CellValue{};
                }
                // A row or column missing from fills yields an empty fill, which still forms part
                // of the style key.
                const QString fill = i < m_table.fills.size() ? m_table.fills.at(i).value(c - 1) : QString();
                // FirstGridRow and GridRow differ only through headingFormat: row 4 cells are
                // centred with the distributed vertical code, later cells get no alignment.
                const int style = blockStyle(rowClass, value.kind, shape.bold, fill);
                // Amounts, percents and dates are all written as numbers; only the style's number
                // format differs.
                if (value.kind == CellValue::Kind::Text)
                    writeText(row, c, style, text);
                else
                    writeNumber(row, c, style, value.number);
            }
            closeRow();
        }
        writeAppendix();
        return m_out;
    }

private:
    // Gives the base of both heading styles and block styles; every class starts with the
    // distributed vertical code, which GridRow clears.
    static CellFormat headingFormat(RowClass rowClass)
    {
        CellFormat f;
        f.vertical = VerticalCode5;
        switch (rowClass) {
        case RowClass::Title: f.fontSize = 14; f.horizontal = HorizontalCode3; break;
        case RowClass::Period: f.fontSize = 10; f.horizontal = HorizontalCode3; break;
        case RowClass::PrintDate: f.fontSize = 10; f.horizontal = HorizontalCode4; break;
        case RowClass::FirstGridRow: f.horizontal = HorizontalCode3; break;
        case RowClass::GridRow: f.vertical.clear(); break;
        }
        return f;
    }

    int rowStyle(RowClass rowClass) { return m_styles.cellFormat(headingFormat(rowClass)); }

    // Plain cells below the table: numbers keep their two decimals, nothing else.
    void writeAppendix()
    {
        // Appendix rows start at firstAppendixRow without a row style; cells beyond the table's
        // column count are dropped because no letters exist for them.
        for (qsizetype i = 0; i < m_table.appendix.size(); ++i) {
            const int row = m_table.firstAppendixRow() + int(i);
            openRow(row, -1);
            const QStringList &cells = m_table.appendix.at(i);
            for (int c = 1; c <= cells.size() && c <= m_letters.size(); ++c) {
                const QString &text = cells.at(c - 1);
                const CellValue value = classifyCellText(text);
                // Only amounts become numbers here; dates and percents stay text, and style 0
                // writes no s attribute.
                if (value.kind == CellValue::Kind::Amount)
                    writeNumber(row, c, appendixAmountStyle(), value.number);
                else
                    writeText(row, c, 0, text);
            }
            closeRow();
        }
    }

    // Registers the 0.00 format on first use and reuses its index; -1 means not yet registered.
    int appendixAmountStyle()
    {
        if (m_appendixAmount < 0) {
            CellFormat f;
            f.numberFormat = QStringLiteral("0.00");
            m_appendixAmount = m_styles.cellFormat(f);
        }
        return m_appendixAmount;
    }

    int blockStyle(RowClass rowClass, CellValue::Kind kind, bool bold, const QString &fill)
    {
        // The key joins row class, kind, bold and fill; a bold GridRow cell without fill gives
        // "4|<kind>|1|" with an empty last field.
        const QString key = QStringLiteral("%1|%2|%3|%4").arg(int(rowClass)).arg(int(kind)).arg(bold ? 1 : 0).arg(fill);
        if (auto it = m_blockStyles.constFind(key); it != m_blockStyles.constEnd())
            return *it;
        CellFormat f = headingFormat(rowClass);
        // Block cells replace the heading font size with 10.5 and add a thin border while keeping
        // the row class's alignment.
        f.fontSize = 10.5;
        f.thinBorder = true;
        f.bold = bold;
        f.fill = fill;
        // Only the display changes: the cell keeps the exact number.
        switch (kind) {
        case CellValue::Kind::Amount: f.numberFormat = QStringLiteral("#,##0.00"); break;
        case CellValue::Kind::Percent: f.numberFormat = QStringLiteral("0.00%"); break;
        case CellValue::Kind::Date: f.numberFormat = QStringLiteral("yyyy-mm-dd"); break;
        case CellValue::Kind::Text: break;
        }
        const int style = m_styles.cellFormat(f);
        m_blockStyles.insert(key, style);
        return style;
    }

    // A negative style writes no row style; a non-negative one is written with customFormat="1" so
    // the row style applies. The default RowShape adds no hidden, outline or collapsed attributes.
    void openRow(int row, int style, const RowShape &shape = {})
    {
        m_out.append("<row r=\"").append(QByteArray::number(row)).append('"');
        if (style >= 0)
            m_out.append(" s=\"").append(QByteArray::number(style)).append("\" customFormat=\"1\"");
        if (shape.hidden)
            m_out.append(" hidden=\"1\"");
        if (shape.outlineLevel > 0)
            m_out.append(" outlineLevel=\"").append(QByteArray::number(shape.outlineLevel)).append('"');
        if (shape.collapsed)
            m_out.append(" collapsed=\"1\"");
        m_out.append('>');
    }
    void closeRow() { m_out.append("</row>"); }

    // Style 0 is the default format and is left out; col must lie within the table's columns for
    // m_letters.
    void cellStart(int row, int col, int style)
    {
        m_out.append("<c r=\"").append(m_letters.at(col - 1)).append(QByteArray::number(row)).append('"');
        if (style > 0)
            m_out.append(" s=\"").append(QByteArray::number(style)).append('"');
    }

    void writeText(int row, int col, int style, const QString &text)
    {
        cellStart(row, col, style);
        // Empty text becomes a bare cell element that keeps only its style.
        if (text.isEmpty()) {
            m_out.append("/>");
            return;
        }
        // Text is stored inline rather than in the shared strings part, so no other part has to
        // change.
        m_out.append(" t=\"inlineStr\"><is><t");
        if (needsPreserve(text))
            m_out.append(" xml:space=\"preserve\"");
        m_out.append('>');
        if (plainAscii(text))
            m_out.append(text.toLatin1());
        else
            appendEscaped(m_out, text);
        m_out.append("</t></is></c>");
    }

    // Without a t attribute the value is read as a number; numberXmlText decides its textual form.
    void writeNumber(int row, int col, int style, double number)
    {
        cellStart(row, col, style);
        m_out.append("><v>").append(numberXmlText(number).toLatin1()).append("</v></c>");
    }

    // Serial day difference between the 1900 and 1904 date systems.
    static constexpr double Days1900To1904 = 1462;

    const ExportTable &m_table;
    XlsxStyles &m_styles;
    bool m_date1904 = false;
    QList<QByteArray> m_letters;
    QHash<QString, int> m_blockStyles;
    int m_appendixAmount = -1;
    QByteArray m_out;
};

// One col entry to write back; its element is copied into the scratch document so the originals
// can be removed from cols first.
struct ColumnSpan {
    int min = 0;
    int max = 0;
    pugi::xml_node node; // in the scratch document
};

// Sets the widths of columns 1..k, keeping the entries of other columns
// (split where an old entry spans both sides).
void rewriteColumns(pugi::xml_node worksheet, const ExportTable &table)
{
    // New col elements take the worksheet's prefix so they sit in the same namespace.
    const QString prefix = elementPrefix(worksheet);
    pugi::xml_node cols = childByLocalName(worksheet, "cols");
    if (!cols)
        cols = insertInSchemaOrder(worksheet, "cols", {"sheetPr", "dimension", "sheetViews", "sheetFormatPr"});
    const int k = table.columnCount();

    pugi::xml_document scratch;
    QList<ColumnSpan> spans;
    for (pugi::xml_node col = cols.first_child(); col; col = col.next_sibling()) {
        if (col.type() != pugi::node_element)
            continue;
        const int min = col.attribute("min").as_int();
        const int max = col.attribute("max").as_int();
        // Entries lying wholly within 1..k are dropped, and one straddling k is kept from k+1 on;
        // with k=3, min 2 max 6 becomes 4..6 and min 5 max 8 stays 5..8.
        if (max > k) {
            ColumnSpan span{qMax(min, k + 1), max, scratch.append_copy(col)};
            spans.append(span);
        }
    }
    // Each table column gets an entry of its own with a custom width; a width of 0 or less also
    // hides the column.
    for (int c = 1; c <= k; ++c) {
        pugi::xml_node col = scratch.append_child(qualified(prefix, "col").constData());
        const double width = table.columnWidths.at(c - 1);
        col.append_attribute("width") = numberXmlText(width).toUtf8().constData();
        col.append_attribute("customWidth") = 1;
        if (width <= 0)
            col.append_attribute("hidden") = 1;
        spans.append({c, c, col});
    }
    // After trimming, no spans overlap, so sorting by min yields the ascending order col entries
    // need.
    std::sort(spans.begin(), spans.end(), [](const ColumnSpan &a, const ColumnSpan &b) { return a.min < b.min; });

    // Every child goes, comments and text included, before the sorted entries are copied back.
    while (cols.first_child())
        cols.remove_child(cols.first_child());
    for (const ColumnSpan &span : spans) {
        pugi::xml_node col = cols.append_copy(span.node);
        // min and max lead, as the spreadsheet writes them
        col.remove_attribute("min");
        col.remove_attribute("max");
        // Prepending max and then min leaves min first and max second.
        col.prepend_attribute("max") = span.max;
        col.prepend_attribute("min") = span.min;
    }
}

// Replaces every mergeCells block with the three heading rows across all k columns (for k=5:
// A1:E1, A2:E2, A3:E3) followed by the table's header merges, each passed through addMerge.
void rewriteMerges(pugi::xml_node worksheet, const ExportTable &table)
{
    while (pugi::xml_node old = childByLocalName(worksheet, "mergeCells"))
        worksheet.remove_child(old);
    QVector<CellRange> merges;
    const int k = table.columnCount();
    for (int r = 1; r <= 3; ++r)
        addMerge(merges, {r, 1, r, k});
    for (const CellRange &m : table.headerMerges)
        addMerge(merges, m);
    // An empty list leaves the sheet with no mergeCells element at all.
    if (merges.isEmpty())
        return;
    pugi::xml_node mergeCells = insertInSchemaOrder(
        worksheet, "mergeCells",
        {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
         "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
         "dataConsolidate", "customSheetViews"});
    mergeCells.append_attribute("count") = int(merges.size());
    const QString prefix = elementPrefix(worksheet);
    for (const CellRange &m : merges) {
        const QString ref = columnLetters(m.firstCol) + QString::number(m.firstRow) + QLatin1Char(':')
            + columnLetters(m.lastCol) + QString::number(m.lastRow);
        mergeCells.append_child(qualified(prefix, "mergeCell").constData())
            .append_attribute("ref") = ref.toUtf8().constData();
    }
}

// Removes the old drawing element and records its relationship id (the attribute whose name ends
// in ":id") in replacedRelId, then adds one pointing at drawing.relId under the worksheet's
// relationships prefix.
void replaceDrawing(pugi::xml_node worksheet, WorksheetDrawing &drawing)
{
    if (pugi::xml_node old = childByLocalName(worksheet, "drawing")) {
        for (pugi::xml_attribute a = old.first_attribute(); a; a = a.next_attribute())
            if (QString::fromUtf8(a.name()).endsWith(QLatin1String(":id")))
                drawing.replacedRelId = QString::fromUtf8(a.value());
        worksheet.remove_child(old);
    }
    const QString r = relationshipsPrefix(worksheet);
    pugi::xml_node node = insertInSchemaOrder(
        worksheet, "drawing",
        {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr", "sheetProtection",
         "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
         "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
         "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
         "smartTags"});
    node.append_attribute((r + QStringLiteral(":id")).toUtf8().constData()) = drawing.relId.toUtf8().constData();
}

} // namespace

// Bijective base 26: 1 gives A, 26 gives Z, 27 gives AA and 16384 gives XFD. For 28, rest 1
// prepends B and column becomes 1, then rest 0 prepends A, giving AB. Zero or a negative column
// yields an empty string.
QString columnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.prepend(QLatin1Char(char('A' + rest)));
        column = (column - 1) / 26;
    }
    return letters;
}

QByteArray renderWorksheet(const QByteArray &existingPart, const QString &partName,
                           const ExportTable &table, XlsxStyles &styles, bool date1904, WorksheetDrawing *drawing)
{
    // Limits are checked before parsing, so an oversized table fails without the part being
    // touched.
    if (table.columnCount() > MaxColumns)
        throw ExportError(QStringLiteral("输出的列数超过工作表的上限 %1").arg(MaxColumns));
    if (table.lastWrittenRow() > MaxRows)
        throw ExportError(QStringLiteral("输出的行数超过工作表的上限 %1").arg(MaxRows));

    pugi::xml_document doc;
    // An empty existing part means a new sheet built from WorksheetTemplate.
    parseXmlPart(doc, existingPart.isEmpty() ? WorksheetTemplate : existingPart, partName);
    pugi::xml_node worksheet = doc.document_element();
    if (localName(worksheet) != QLatin1String("worksheet"))
        throw ExportError(QStringLiteral("工作簿已损坏: %1 不是工作表").arg(partName));
    const QString prefix = elementPrefix(worksheet);
    // A table (list object) keeps its own copy of its header texts; clearing
    // the cells under it would leave a table the spreadsheet calls damaged.
    if (const pugi::xml_node tables = childByLocalName(worksheet, "tableParts");
        tables && childByLocalName(tables, "tablePart"))
        throw ExportError(QStringLiteral("工作表中有Excel表格(列表)，不能覆盖，请换一个工作表名称"));
    // A protected sheet is its owner's word that its cells stay as they are;
    // writing through the protection (or silently dropping it) would break it.
    if (attrIsTrue(childByLocalName(worksheet, "sheetProtection"), "sheet"))
        throw ExportError(QStringLiteral("工作表受保护（工作表保护），不能写入：请先在Excel中撤销工作表保护，或换一个工作表名称"));

    // All old rows are discarded; the marker text stands in for them, so the possibly large row
    // XML never passes through pugixml.
    pugi::xml_node sheetData = childByLocalName(worksheet, "sheetData");
    if (!sheetData)
        sheetData = insertInSchemaOrder(worksheet, "sheetData",
                                        {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"});
    while (sheetData.first_child())
        sheetData.remove_child(sheetData.first_child());
    sheetData.append_child(pugi::node_pcdata).set_value(RowsMarker.constData());

    // Every conditionalFormatting block goes along with the old rows.
    while (pugi::xml_node old = childByLocalName(worksheet, "conditionalFormatting"))
        worksheet.remove_child(old);
    // These run after sheetData exists, so insertInSchemaOrder can find it as a predecessor for
    // the elements that follow it.
    rewriteColumns(worksheet, table);
    rewriteMerges(worksheet, table);
    applySheetPrintSetup(worksheet, table);

    pugi::xml_node dimension = childByLocalName(worksheet, "dimension");
    if (!dimension)
        dimension = insertInSchemaOrder(worksheet, "dimension", {"sheetPr"});
    // Every old attribute is dropped; with 5 columns and a last written row of 20, ref becomes
    // A1:E20.
    dimension.remove_attributes();
    dimension.append_attribute("ref") =
        (QStringLiteral("A1:") + columnLetters(table.columnCount()) + QString::number(table.lastWrittenRow()))
            .toUtf8()
            .constData();

    // The drawing element is replaced only when a relationship id was supplied; otherwise any
    // existing drawing stays.
    if (drawing && !drawing->relId.isEmpty())
        replaceDrawing(worksheet, *drawing);

    QByteArray rows = SheetDataWriter(table, styles, date1904).write();
    // The prefix is placed right before each row, cell, inline string, text and value tag name;
    // cell texts cannot hold '<' because it is always escaped, so only tags match.
    if (!prefix.isEmpty()) {
        // Cells of a prefixed worksheet carry the same prefix.
        const QByteArray p = prefix.toUtf8();
        for (const char *name : {"row", "c", "is", "t", "v"}) {
            rows.replace(QByteArray("<") + name + ' ', QByteArray("<") + p + name + ' ');
            rows.replace(QByteArray("<") + name + '>', QByteArray("<") + p + name + '>');
            rows.replace(QByteArray("</") + name + '>', QByteArray("</") + p + name + '>');
        }
    }
    // The marker inside sheetData is swapped for the row bytes in the serialized output.
    QByteArray out = serializeXmlPart(doc);
    const qsizetype at = out.indexOf(RowsMarker);
    out.replace(at, RowsMarker.size(), rows);
    return out;
}

} // namespace kestrova
