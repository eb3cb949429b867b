/*
 * Maintains a workbook's styles part for the export, handing out indices into its fonts, borders,
 * fills, number formats and cell formats. cellFormat is the entry point: it builds each piece as a
 * detached element in a scratch document, and findOrAppend compares the element's raw serialised
 * text with the existing entries, reusing an identical one or appending it and updating the
 * section's count. Missing sections are created in schema order with a count of 0. Results are
 * memoised per format key in m_cache, so repeated requests for the same format skip the search.
 */
#include "core/workbook/XlsxStyles.h"

#include "core/workbook/CellText.h"
#include "core/workbook/ExportError.h"
#include "core/workbook/XmlPart.h"

namespace kestrova {

namespace {

// Order of the children of styleSheet in the schema.
const char *const SectionOrder[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};

// Raw, unindented text of a node, used as the identity of a style entry: two entries match only
// when names, attribute order and values agree exactly.
QString serialized(const pugi::xml_node &node)
{
    struct Writer : pugi::xml_writer {
        QByteArray out;
        void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
    } writer;
    node.print(writer, "", pugi::format_raw);
    return QString::fromUtf8(writer.out);
}

// Codes with a built-in id need no numFmt entry; -1 means the code must be stored as a custom
// format. The empty code is general, id 0.
int builtinNumberFormat(const QString &code)
{
    if (code.isEmpty())
        return 0;
    if (code == QLatin1String("0.00"))
        return 2;
    if (code == QLatin1String("#,##0.00"))
        return 4;
    if (code == QLatin1String("0.00%"))
        return 10;
    return -1;
}

} // namespace

XlsxStyles::XlsxStyles(pugi::xml_document &doc) : m_doc(doc), m_root(doc.document_element())
{
    // The root element's prefix is used for every element this object creates, so they share the
    // styleSheet's namespace.
    m_prefix = elementPrefix(m_root);
}

QByteArray XlsxStyles::newStylesPart()
{
    // The normal font of a new workbook is the one a Chinese spreadsheet
    // starts with; the two fills are the ones the format requires.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"常规\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

pugi::xml_node XlsxStyles::section(const char *name)
{
    pugi::xml_node node = childByLocalName(m_root, name);
    if (node)
        return node;
    // The sections that precede `name` in the schema.
    QList<const char *> predecessors;
    for (const char *s : SectionOrder) {
        if (QLatin1String(s) == QLatin1String(name))
            break;
        predecessors.append(s);
    }
    // The new section goes after the last predecessor present, else first. Example: a missing
    // fills section in a part with numFmts and fonts lands after fonts.
    pugi::xml_node after;
    for (const char *p : predecessors)
        if (pugi::xml_node found = childByLocalName(m_root, p))
            after = found;
    const QByteArray full = qualified(m_prefix, name);
    node = after ? m_root.insert_child_after(full.constData(), after) : m_root.prepend_child(full.constData());
    // Starts empty; findOrAppend and ensureDefaultEntries raise the count as entries arrive.
    node.append_attribute("count") = 0;
    return node;
}

int XlsxStyles::findOrAppend(pugi::xml_node parent, const pugi::xml_node &candidate)
{
    const QString wanted = serialized(candidate);
    // index counts element children only, matching how entries are referred to by position.
    int index = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (serialized(child) == wanted)
            return index;
        ++index;
    }
    // No match: the copy goes at the end, so its index is the number of entries already there, and
    // count becomes that plus one.
    parent.append_copy(candidate);
    parent.attribute("count") ? void(parent.attribute("count") = index + 1)
                              : void(parent.append_attribute("count") = index + 1);
    return index;
}

void XlsxStyles::ensureDefaultEntries()
{
    // Fill 0 and cell style 0 are referenced by every format we add; a styles
    // part without them is repaired by adding the defaults, never by changing
    // what is there.
    auto isEmpty = [](const pugi::xml_node &parent) {
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                return false;
        return true;
    };
    // The two standard fills are only added to an empty section; a section with entries keeps them
    // unchanged.
    pugi::xml_node fills = section("fills");
    if (isEmpty(fills)) {
        for (const char *pattern : {"none", "gray125"}) {
            pugi::xml_node fill = fills.append_child(qualified(m_prefix, "fill").constData());
            fill.append_child(qualified(m_prefix, "patternFill").constData()).append_attribute("patternType") = pattern;
        }
        fills.attribute("count") = 2;
    }
    pugi::xml_node styleXfs = section("cellStyleXfs");
    // One plain cell style record, referred to as xfId 0 by every cell format built here.
    if (isEmpty(styleXfs)) {
        pugi::xml_node xf = styleXfs.append_child(qualified(m_prefix, "xf").constData());
        for (const char *name : {"numFmtId", "fontId", "fillId", "borderId"})
            xf.append_attribute(name) = 0;
        styleXfs.attribute("count") = 1;
    }
}

int XlsxStyles::font(double size, bool bold)
{
    // Neither size nor bold asked for: font 0, the workbook's normal font, is used unchanged.
    if (size <= 0 && !bold)
        return 0;
    pugi::xml_node fonts = section("fonts");
    // The candidate is built in a scratch document, so nothing lands in the styles part unless
    // findOrAppend appends it.
    pugi::xml_document scratch;
    pugi::xml_node base;
    for (pugi::xml_node child = fonts.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) {
            // The first font entry is the base, so the normal font's name and other settings carry
            // over to the new font.
            base = child;
            break;
        }
    pugi::xml_node font;
    if (base) {
        font = scratch.append_copy(base);
    } else {
        font = scratch.append_child(qualified(m_prefix, "font").constData());
        font.append_child(qualified(m_prefix, "name").constData()).append_attribute("val") = "宋体";
    }
    // The base font's own boldness is not inherited: bold is asked for.
    while (pugi::xml_node b = childByLocalName(font, "b"))
        font.remove_child(b);
    // Example: font(14, true) copies font 0, sets sz val 14, adds b, and then reuses an entry with
    // identical raw text or appends a new one.
    if (size > 0) {
        pugi::xml_node sz = childByLocalName(font, "sz");
        if (!sz)
            sz = font.prepend_child(qualified(m_prefix, "sz").constData());
        // Other attributes of sz are dropped so the copy compares equal to the same request made
        // later.
        sz.remove_attributes();
        sz.append_attribute("val") = numberXmlText(size).toUtf8().constData();
    }
    if (bold)
        font.prepend_child(qualified(m_prefix, "b").constData());
    return findOrAppend(fonts, font);
}

int XlsxStyles::thinBorder()
{
    pugi::xml_document scratch;
    pugi::xml_node border = scratch.append_child(qualified(m_prefix, "border").constData());
    // All four edges are thin with the same colour; diagonal is left empty.
    for (const char *edge : {"left", "right", "top", "bottom"}) {
        pugi::xml_node e = border.append_child(qualified(m_prefix, edge).constData());
        e.append_attribute("style") = "thin";
        e.append_child(qualified(m_prefix, "color").constData()).append_attribute("indexed") = 64;
    }
    border.append_child(qualified(m_prefix, "diagonal").constData());
    return findOrAppend(section("borders"), border);
}

int XlsxStyles::solidFill(const QString &rgb)
{
    pugi::xml_document scratch;
    pugi::xml_node fill = scratch.append_child(qualified(m_prefix, "fill").constData());
    pugi::xml_node pattern = fill.append_child(qualified(m_prefix, "patternFill").constData());
    pattern.append_attribute("patternType") = "solid";
    // Full opacity is prefixed to the RRGGBB text, so D9E1F2 is stored as FFD9E1F2.
    pattern.append_child(qualified(m_prefix, "fgColor").constData()).append_attribute("rgb") =
        (QStringLiteral("FF") + rgb).toUtf8().constData();
    pattern.append_child(qualified(m_prefix, "bgColor").constData()).append_attribute("indexed") = 64;
    return findOrAppend(section("fills"), fill);
}

int XlsxStyles::numberFormatId(const QString &code)
{
    const int builtin = builtinNumberFormat(code);
    if (builtin >= 0)
        return builtin;
    pugi::xml_node numFmts = section("numFmts");
    // Example: with numFmts 164 and 165 present a new code gets 166, and with none it gets 164; an
    // entry with the same code returns its own id.
    int highest = 163; // custom formats start at 164
    for (pugi::xml_node child = numFmts.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const int id = child.attribute("numFmtId").as_int();
        if (attrText(child, "formatCode") == code)
            return id;
        highest = qMax(highest, id);
    }
    pugi::xml_node fmt = numFmts.append_child(qualified(m_prefix, "numFmt").constData());
    fmt.append_attribute("numFmtId") = highest + 1;
    fmt.append_attribute("formatCode") = code.toUtf8().constData();
    // count is recounted from the elements rather than incremented, so a wrong stored count is
    // corrected.
    int count = 0;
    for (pugi::xml_node child = numFmts.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    numFmts.attribute("count") = count;
    return highest + 1;
}

int XlsxStyles::cellFormat(const CellFormat &format)
{
    // Every field goes into the key between | signs, so formats that differ in any field get
    // separate cache entries.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                            .arg(format.fontSize)
                            .arg(format.thinBorder)
                            .arg(format.bold)
                            .arg(format.numberFormat, format.horizontal, format.vertical, format.fill);
    if (auto it = m_cache.constFind(key); it != m_cache.constEnd())
        return *it;

    const int fontId = font(format.fontSize, format.bold);
    const int borderId = format.thinBorder ? thinBorder() : 0;
    const int numFmtId = numberFormatId(format.numberFormat);
    // Runs before solidFill: in an empty fills section the none and gray125 fills must take
    // indices 0 and 1, or a solid fill would become fill 0.
    ensureDefaultEntries();
    const int fillId = format.fill.isEmpty() ? 0 : solidFill(format.fill);

    pugi::xml_document scratch;
    pugi::xml_node xf = scratch.append_child(qualified(m_prefix, "xf").constData());
    xf.append_attribute("numFmtId") = numFmtId;
    xf.append_attribute("fontId") = fontId;
    xf.append_attribute("fillId") = fillId;
    xf.append_attribute("borderId") = borderId;
    // xfId 0 is the cell style record that ensureDefaultEntries guarantees.
    xf.append_attribute("xfId") = 0;
    // The apply flags are only set for parts that differ from the defaults, so equal requests give
    // textually equal xf elements.
    if (numFmtId != 0)
        xf.append_attribute("applyNumberFormat") = 1;
    if (fontId != 0)
        xf.append_attribute("applyFont") = 1;
    if (fillId != 0)
        xf.append_attribute("applyFill") = 1;
    if (borderId != 0)
        xf.append_attribute("applyBorder") = 1;
    if (!format.horizontal.isEmpty() || !format.vertical.isEmpty()) {
        xf.append_attribute("applyAlignment") = 1;
        pugi::xml_node alignment = xf.append_child(qualified(m_prefix, "alignment").constData());
        if (!format.horizontal.isEmpty())
            alignment.append_attribute("horizontal") = format.horizontal.toUtf8().constData();
        if (!format.vertical.isEmpty())
            alignment.append_attribute("vertical") = format.vertical.toUtf8().constData();
    }
    // The position found or appended in cellXfs is the returned index and is cached under the key.
    const int index = findOrAppend(section("cellXfs"), xf);
    m_cache.insert(key, index);
    return index;
}

} // namespace kestrova
