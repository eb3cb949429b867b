/*
 * Writes the OOXML chart and drawing parts for a bar-and-line chart whose categories and series
 * are rows of the chart's own worksheet. Each series points at its cells by absolute ranges and
 * also carries cached copies of its texts and numbers inside the part. chartPartXml groups bar
 * series into one bar chart and line series into one line chart on a shared pair of axes.
 * drawingPartXml anchors the chart between two cells and refers to it by the relationship id the
 * caller gives.
 */
#include "core/workbook/XlsxChart.h"

#include "core/workbook/CellText.h"
#include "core/workbook/XlsxWorksheet.h"

namespace kestrova {

namespace {

// Escapes the four characters that matter in element text and double-quoted attributes;
// apostrophes are kept, which suits the double-quoted attributes written here.
QByteArray escaped(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    t.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return t.toUtf8();
}

// 'name'! with quotes inside the name doubled, as a reference writes a sheet.
QString quotedSheet(const QString &sheetName)
{
    // E.g. the sheet O'Brien becomes 'O''Brien'!.
    QString quoted = sheetName;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QStringLiteral("'!");
}

QByteArray cellRef(const QString &sheetName, int row, int col)
{
    // An absolute single-cell reference such as 'Data'!$A$5, already escaped for XML.
    return escaped(quotedSheet(sheetName) + QLatin1Char('$') + columnLetters(col) + QLatin1Char('$') + QString::number(row));
}

QByteArray strCache(const QStringList &texts)
{
    // A string cache lists every text at its position, empty ones included.
    QByteArray out = "<c:strCache><c:ptCount val=\"" + QByteArray::number(texts.size()) + "\"/>";
    for (int i = 0; i < texts.size(); ++i)
        out += "<c:pt idx=\"" + QByteArray::number(i) + "\"><c:v>" + escaped(texts.at(i)) + "</c:v></c:pt>";
    return out + "</c:strCache>";
}

QByteArray numCache(const QStringList &texts)
{
    QByteArray out = "<c:numCache><c:formatCode>0.00</c:formatCode><c:ptCount val=\"" + QByteArray::number(texts.size())
        + "\"/>";
    for (int i = 0; i < texts.size(); ++i) {
        // Only texts that classify as amounts get a point, while ptCount stays the full number of
        // texts. A skipped index is therefore a blank, which dispBlanksAs "gap" draws as a gap.
        const CellValue v = classifyCellText(texts.at(i));
        if (v.kind != CellValue::Kind::Amount)
            continue; // an empty month is a gap, not a zero
        out += "<c:pt idx=\"" + QByteArray::number(i) + "\"><c:v>" + numberXmlText(v.number).toLatin1() + "</c:v></c:pt>";
    }
    return out + "</c:numCache>";
}

QByteArray seriesXml(const SheetChart &chart, const ChartSeries &s, int index, const QString &sheetName)
{
    // The index is the series' position in chart.series, written as both idx and order.
    QByteArray out = "<c:ser><c:idx val=\"" + QByteArray::number(index) + "\"/><c:order val=\"" + QByteArray::number(index)
        + "\"/>";
    out += "<c:tx><c:strRef><c:f>" + cellRef(sheetName, s.row, s.nameCol) + "</c:f>" + strCache({s.name})
        + "</c:strRef></c:tx>";
    if (s.bars) {
        out += "<c:spPr><a:solidFill><a:srgbClr val=\"" + s.colour.toLatin1() + "\"/></a:solidFill></c:spPr>";
        out += "<c:invertIfNegative val=\"0\"/>";
    } else {
        out += "<c:spPr><a:ln w=\"28575\" cap=\"rnd\"><a:solidFill><a:srgbClr val=\"" + s.colour.toLatin1()
            + "\"/></a:solidFill><a:round/></a:ln></c:spPr><c:marker><c:symbol val=\"none\"/></c:marker>";
    }
    // Every series shares the one category row and the same column span as its values.
    out += "<c:cat><c:strRef><c:f>" + escaped(sheetRangeRef(sheetName, chart.categoriesRow, chart.firstCol, chart.lastCol))
        + "</c:f>" + strCache(chart.categories) + "</c:strRef></c:cat>";
    out += "<c:val><c:numRef><c:f>" + escaped(sheetRangeRef(sheetName, s.row, chart.firstCol, chart.lastCol)) + "</c:f>"
        + numCache(s.values) + "</c:numRef></c:val>";
    if (!s.bars)
        out += "<c:smooth val=\"0\"/>";
    return out + "</c:ser>";
}

} // namespace

// Same form as cellRef but a range along one row from firstCol to lastCol, returned unescaped; the
// callers here escape it.
QString sheetRangeRef(const QString &sheetName, int row, int firstCol, int lastCol)
{
    return quotedSheet(sheetName) + QLatin1Char('$') + columnLetters(firstCol) + QLatin1Char('$') + QString::number(row)
        + QStringLiteral(":$") + columnLetters(lastCol) + QLatin1Char('$') + QString::number(row);
}

QByteArray chartPartXml(const SheetChart &chart, const QString &sheetName)
{
    QByteArray bars;
    QByteArray lines;
    // The index passed is the position in the whole series list, so idx values stay distinct
    // across the bar and line groups.
    for (int i = 0; i < chart.series.size(); ++i)
        (chart.series.at(i).bars ? bars : lines) += seriesXml(chart, chart.series.at(i), i, sheetName);

    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<c:roundedCorners val=\"0\"/><c:chart>";
    out += "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1200\" b=\"1\"/></a:pPr><a:r>"
           "<a:rPr lang=\"zh-CN\" sz=\"1200\" b=\"1\"/><a:t>"
        + escaped(chart.title) + "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
    out += "<c:autoTitleDeleted val=\"0\"/><c:plotArea><c:layout/>";
    // Both groups name axis ids 5001 and 5002, the category and value axes defined below, so they
    // share one pair of axes. An empty group is left out entirely.
    if (!bars.isEmpty())
        out += "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>" + bars
            + "<c:gapWidth val=\"80\"/><c:axId val=\"5001\"/><c:axId val=\"5002\"/></c:barChart>";
    if (!lines.isEmpty())
        out += "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + lines
            + "<c:marker val=\"1\"/><c:axId val=\"5001\"/><c:axId val=\"5002\"/></c:lineChart>";
    // The category axis puts its labels at the low end; the value axis labels whole numbers with
    // thousands separators.
    out += "<c:catAx><c:axId val=\"5001\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
           "<c:axPos val=\"b\"/><c:numFmt formatCode=\"General\" sourceLinked=\"0\"/><c:majorTickMark val=\"out\"/>"
           "<c:minorTickMark val=\"none\"/><c:tickLblPos val=\"low\"/><c:crossAx val=\"5002\"/>"
           "<c:crosses val=\"autoZero\"/><c:auto val=\"1\"/><c:lblAlgn val=\"ctr\"/><c:lblOffset val=\"100\"/></c:catAx>"
           "<c:valAx><c:axId val=\"5002\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
           "<c:axPos val=\"l\"/><c:majorGridlines/><c:numFmt formatCode=\"#,##0\" sourceLinked=\"0\"/>"
           "<c:majorTickMark val=\"out\"/><c:minorTickMark val=\"none\"/><c:tickLblPos val=\"nextTo\"/>"
           "<c:crossAx val=\"5001\"/><c:crosses val=\"autoZero\"/><c:crossBetween val=\"between\"/></c:valAx>"
           "</c:plotArea><c:legend><c:legendPos val=\"b\"/><c:overlay val=\"0\"/></c:legend>"
           "<c:plotVisOnly val=\"1\"/><c:dispBlanksAs val=\"gap\"/></c:chart></c:chartSpace>";
    return out;
}

QByteArray drawingPartXml(const SheetChart &chart, const QString &chartRelId)
{
    // One anchor corner at offset zero inside the given zero-based cell.
    auto corner = [](const char *tag, int col, int row) {
        return QByteArray("<xdr:") + tag + "><xdr:col>" + QByteArray::number(col) + "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>"
            + QByteArray::number(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + tag + ">";
    };
    // The graphic frame's own offset and size are zero, so the two-cell anchor alone decides where
    // the chart sits and how large it is. The frame is named by the escaped chart title.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
           "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><xdr:twoCellAnchor>"
        + corner("from", chart.fromCol, chart.fromRow) + corner("to", chart.toCol, chart.toRow)
        + "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"2\" name=\"" + escaped(chart.title)
        + "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/>"
          "</xdr:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
          "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\""
        + chartRelId.toLatin1() + "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/>"
        + "</xdr:twoCellAnchor></xdr:wsDr>";
}

} // namespace kestrova
