#pragma once

#include <QString>

namespace kestrova {

// How a grid text lands in a worksheet cell.  Only the three forms the grids
// themselves produce become numbers; everything else stays text so that codes
// ("0101", "5101"), document numbers with a leading blank (" 12345") and row
// numbers keep their exact characters.
struct CellValue {
    enum class Kind { Text, Amount, Percent, Date };
    Kind kind = Kind::Text;
    double number = 0; // Amount: the value; Percent: the fraction (25.00% -> 0.25);
                       // Date: the spreadsheet's day serial
};

// Amount : -?(0|[1-9][0-9]*)?\.[0-9][0-9]   e.g. "1234.50", "-3.00", ".50"
// Percent: the same followed by "%"          e.g. "25.00%" -> 0.25
// Date   : yyyy-mm-dd, a real calendar day from 1900-01-01 on
// Amounts with more than 15 significant digits stay text: a double would
// silently change their last digits.
CellValue classifyCellText(const QString &text);

// The shortest decimal text that reads back as exactly `value` ("0.1234", "-3").
QString numberXmlText(double value);

} // namespace kestrova
