#pragma once

#include <QHash>
#include <QString>

#include <pugixml.hpp>

namespace kestrova {

// One cell format as the export needs it.  Alignment texts are the OOXML
// values ("center", "right", "distributed"); empty means "as it is".
struct CellFormat {
    double fontSize = 0; // 0: the workbook's normal font
    bool thinBorder = false;
    bool bold = false;
    QString numberFormat; // "" general, else a format code such as "0.00"
    QString horizontal;
    QString vertical;
    QString fill; // "RRGGBB" solid fill, empty: none
    bool operator==(const CellFormat &) const = default;
};

// Finds or appends the fonts, borders, number formats and cell formats the
// export needs in a workbook's styles part.  Nothing present is changed or
// moved: indices that cells of other worksheets use stay valid.
class XlsxStyles {
public:
    explicit XlsxStyles(pugi::xml_document &doc);

    // The index of a cell format (cellXfs) with `format`.
    int cellFormat(const CellFormat &format);

    // A minimal styles part for a new workbook.
    static QByteArray newStylesPart();

private:
    int font(double size, bool bold);
    int thinBorder();
    int solidFill(const QString &rgb);
    int numberFormatId(const QString &code);
    pugi::xml_node section(const char *name);
    void ensureDefaultEntries();
    int findOrAppend(pugi::xml_node parent, const pugi::xml_node &candidate);

    pugi::xml_document &m_doc;
    pugi::xml_node m_root;
    QString m_prefix;
    QHash<QString, int> m_cache;
};

} // namespace kestrova
