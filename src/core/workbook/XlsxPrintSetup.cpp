/*
 * Applies the export's view and print settings to a worksheet XML tree in three passes: frozen
 * panes with their selection, outline and fit-to-page properties, then print options, margins,
 * page setup, footer and page breaks. Each element is found or created through orderedChild, which
 * puts a new child after the last existing sibling that the schema places before it, so settings
 * already in the sheet keep their place. printTitlesReference and printFooter build the texts for
 * the workbook's defined name and the footer, and pageLayout writes the footer text.
 */
#include "core/workbook/XlsxPrintSetup.h"

#include "core/workbook/ExportTable.h"
#include "core/workbook/XlsxWorksheet.h"
#include "core/workbook/XmlPart.h"

#include <QList>

namespace kestrova {

namespace {

// The children of a worksheet in the order the schema demands, as far as the
// print setup places them.
const char *const WorksheetOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter"};

const char *const SheetPrOrder[] = {"tabColor", "outlinePr", "pageSetUpPr"};

// The child `name` of `parent`, made after every child the order puts before
// it when there is none.
template <std::size_t N>
pugi::xml_node orderedChild(pugi::xml_node parent, const char *name, const char *const (&order)[N])
{
    // An existing child is reused as it is, so attributes the export does not set survive.
    if (pugi::xml_node found = childByLocalName(parent, name))
        return found;
    // Every name listed before `name`; if `name` is not in the order at all, the whole list counts
    // as before it.
    QList<QLatin1String> before;
    for (const char *entry : order) {
        if (qstrcmp(entry, name) == 0)
            break;
        before.append(QLatin1String(entry));
    }
    // The last such sibling wins. Example: asking for pageSetup in a sheet holding sheetData,
    // pageMargins and headerFooter inserts after pageMargins; with no earlier name present the
    // child goes first.
    pugi::xml_node after;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && before.contains(localName(child)))
            after = child;
    // The new element takes the parent's namespace prefix, so it lands in the same namespace as
    // its siblings.
    const QByteArray full = qualified(elementPrefix(parent), name);
    return after ? parent.insert_child_after(full.constData(), after) : parent.prepend_child(full.constData());
}

void setAttribute(pugi::xml_node node, const char *name, const QString &value)
{
    // An existing attribute is overwritten in place, keeping its position among the others.
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a = value.toUtf8().constData();
}

void removeAll(pugi::xml_node parent, const char *name)
{
    // The lookup is repeated after each removal and stops once no child of that name is left.
    while (pugi::xml_node old = childByLocalName(parent, name))
        parent.remove_child(old);
}

QString cellName(int row, int column)
{
    return columnLetters(column) + QString::number(row);
}

void freezePanes(pugi::xml_node worksheet, const ExportTable &table)
{
    pugi::xml_node views = orderedChild(worksheet, "sheetViews", WorksheetOrder);
    pugi::xml_node view = childByLocalName(views, "sheetView");
    if (!view) {
        view = views.append_child(qualified(elementPrefix(worksheet), "sheetView").constData());
        view.append_attribute("workbookViewId") = 0;
    }
    // The old view may have been scrolled anywhere in the old block.
    view.remove_attribute("topLeftCell");
    removeAll(view, "pane");
    removeAll(view, "selection");

    // Example: 4 title rows and 1 frozen column give ySplit 4, xSplit 1, a top-left cell of
    // cellName(5, 2) and activePane bottomRight; with no frozen columns xSplit is left out and the
    // pane is bottomLeft.
    const int rows = table.titleRows();
    const int columns = table.frozenColumns;
    const QString topLeft = cellName(rows + 1, columns + 1);
    const QString active = columns > 0 ? QStringLiteral("bottomRight") : QStringLiteral("bottomLeft");
    const QString prefix = elementPrefix(worksheet);
    // The pane is prepended and the selection put right after it, because sheetView expects pane
    // before selection.
    pugi::xml_node pane = view.prepend_child(qualified(prefix, "pane").constData());
    if (columns > 0)
        pane.append_attribute("xSplit") = columns;
    pane.append_attribute("ySplit") = rows;
    setAttribute(pane, "topLeftCell", topLeft);
    setAttribute(pane, "activePane", active);
    pane.append_attribute("state") = "frozen";
    // The selection belongs to the same pane and starts on the first unfrozen cell.
    pugi::xml_node selection = view.insert_child_after(qualified(prefix, "selection").constData(), pane);
    setAttribute(selection, "pane", active);
    setAttribute(selection, "activeCell", topLeft);
    setAttribute(selection, "sqref", topLeft);
}

void outlineAndFit(pugi::xml_node worksheet, const ExportTable &table)
{
    pugi::xml_node sheetPr = orderedChild(worksheet, "sheetPr", WorksheetOrder);
    // Formula rows head the rows they add up: the outline's buttons sit above.
    pugi::xml_node outlinePr = orderedChild(sheetPr, "outlinePr", SheetPrOrder);
    setAttribute(outlinePr, "summaryBelow", QStringLiteral("0"));
    pugi::xml_node fit = orderedChild(sheetPr, "pageSetUpPr", SheetPrOrder);
    setAttribute(fit, "fitToPage", QStringLiteral("1"));

    // defaultRowHeight is only filled in when missing, so a sheet's own value stays.
    pugi::xml_node format = orderedChild(worksheet, "sheetFormatPr", WorksheetOrder);
    if (!format.attribute("defaultRowHeight"))
        format.append_attribute("defaultRowHeight") = "13.5";
    // Cleared first, so a sheet without outline levels no longer carries the old depth.
    format.remove_attribute("outlineLevelRow");
    if (const int deepest = table.deepestOutlineLevel(); deepest > 0)
        format.append_attribute("outlineLevelRow") = deepest;
}

void pageLayout(pugi::xml_node worksheet, const ExportTable &table)
{
    pugi::xml_node options = orderedChild(worksheet, "printOptions", WorksheetOrder);
    setAttribute(options, "horizontalCentered", QStringLiteral("1"));

    // Margins are only written for a sheet that has none, so margins set by a user stay.
    if (!childByLocalName(worksheet, "pageMargins")) {
        pugi::xml_node margins = orderedChild(worksheet, "pageMargins", WorksheetOrder);
        const std::pair<const char *, const char *> defaults[] = {{"left", "0.7"}, {"right", "0.7"}, {"top", "0.75"},
                                                                  {"bottom", "0.75"}, {"header", "0.3"}, {"footer", "0.3"}};
        for (const auto &[name, value] : defaults)
            margins.append_attribute(name) = value;
    }

    pugi::xml_node setup = orderedChild(worksheet, "pageSetup", WorksheetOrder);
    // scale is dropped because fitToWidth and fitToHeight, with fitToPage in sheetPr, decide the
    // printed size.
    setup.remove_attribute("scale");
    setAttribute(setup, "paperSize", QStringLiteral("9")); // A4
    setAttribute(setup, "orientation", QStringLiteral("landscape"));
    setAttribute(setup, "fitToWidth", QStringLiteral("1"));
    setAttribute(setup, "fitToHeight", QStringLiteral("0")); // as many pages tall as it takes

    // The whole headerFooter is rebuilt, so any old header or other footer goes too.
    removeAll(worksheet, "headerFooter");
    pugi::xml_node headerFooter = orderedChild(worksheet, "headerFooter", WorksheetOrder);
    headerFooter.append_child(qualified(elementPrefix(worksheet), "oddFooter").constData())
        .text()
        .set(printFooter(table).toUtf8().constData());

    // Manual breaks belonged to the block the export cleared.
    removeAll(worksheet, "rowBreaks");
    removeAll(worksheet, "colBreaks");
}

} // namespace

void applySheetPrintSetup(pugi::xml_node worksheet, const ExportTable &table)
{
    freezePanes(worksheet, table);
    outlineAndFit(worksheet, table);
    pageLayout(worksheet, table);
}

QString printTitlesReference(const QString &sheetName, const ExportTable &table)
{
    QString quoted = sheetName;
    // Quotes in the name are doubled inside the quoted reference. Example: sheet O'Brien with 4
    // title rows gives 'O''Brien'!$1:$4.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("'%1'!$1:$%2").arg(quoted).arg(table.titleRows());
}

QString printFooter(const ExportTable &table)
{
    QString date = table.printDateLine;
    // A lone & would start a footer code, so ampersands in the date are doubled; &L opens the left
    // section, &C the centre one, and &P and &N stand for the page number and the page count.
    date.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&L") + date + QStringLiteral("&C第 &P 页，共 &N 页");
}

} // namespace kestrova
