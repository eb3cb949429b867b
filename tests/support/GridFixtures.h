#pragma once

// Grids shaped like the report window's two grids, filled with texts that
// exercise the cell typing rules.

#include "core/grid/GridModel.h"

#include <QStringList>

namespace fixtures {

inline void setRow(kestrova::GridModel &grid, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        grid.setTextMatrix(row, c, texts.at(c));
}

// The report grid's 11 columns: 0, 9 and 10 without caption.
inline void fillReportGrid(kestrova::GridModel &grid)
{
    grid.setRows(1);
    grid.setFixedCols(0);
    grid.setFormatString(QStringLiteral("  |^序|<科目代号|<科目名称|>月度执行数|>本年累计执行数|>本年预算计划数|>预算占比 |<备注||"));
    const QStringList captions{QString(), QStringLiteral("序"), QStringLiteral("科目代号"), QStringLiteral("科目名称"),
                               QStringLiteral("月度执行数"), QStringLiteral("本年累计执行数"), QStringLiteral("本年预算计划数"),
                               QStringLiteral("预算占比 %"), QStringLiteral("备注"), QString(), QString()};
    const int widths[] = {400, 500, 2500, 4000, 1800, 1800, 1800, 1200, 4000, 0, 0};
    for (int c = 0; c < 11; ++c) {
        grid.setTextMatrix(0, c, captions.at(c));
        grid.setColWidth(c, widths[c]);
    }
    grid.setRows(4);
    setRow(grid, 1, {QString(), QStringLiteral("1"), QStringLiteral("0101"), QStringLiteral("管理费用"),
                     QStringLiteral("1234.50"), QStringLiteral("-3.00"), QStringLiteral("10000.00"),
                     QStringLiteral("25.00%"), QStringLiteral("代收代付"), QString(), QString()});
    setRow(grid, 2, {QString(), QStringLiteral("2"), QStringLiteral("5101"), QStringLiteral("隐藏的科目"),
                     QStringLiteral("0.00"), QStringLiteral("12.00"), QStringLiteral("0.00"),
                     QStringLiteral("0.00%"), QString(), QString(), QString()});
    grid.setRowHeight(2, 0);
    setRow(grid, 3, {QString(), QStringLiteral("3"), QStringLiteral("6000"), QStringLiteral("合计"),
                     QStringLiteral(".50"), QStringLiteral("1234.56"), QStringLiteral("100.00"),
                     QStringLiteral("1234.56%"), QStringLiteral("公式=R1E+R2E"), QStringLiteral("R1E+R2E"),
                     QStringLiteral("R1E+R2E")});
}

// A report grid as the window leaves it after some folding: formula rows
// carry the expand icon and bold code and name.  Row 1 (R2E+R5E) heads rows
// 2..7; row 2 (R3E+R4E) is unfolded, so rows 3 and 4 show; row 5 (R6E+R7E)
// is folded, so rows 6 and 7 are hidden; row 8 is a collection account.
inline void fillFoldedReportGrid(kestrova::GridModel &grid)
{
    using namespace kestrova;
    fillReportGrid(grid);
    const QStringList formulas{QString(), QStringLiteral("R2E+R5E"), QStringLiteral("R3E+R4E"), QString(), QString(),
                               QStringLiteral("R6E+R7E"), QString(), QString(), QString()};
    grid.setRows(int(formulas.size()));
    for (int r = 1; r < grid.Rows(); ++r) {
        const QString f = formulas.at(r);
        setRow(grid, r, {QString(), QString::number(r), QStringLiteral("%1").arg(6000 + r), QStringLiteral("科目%1").arg(r),
                         QStringLiteral("%1.00").arg(r * 1000), QStringLiteral("%1.50").arg(r * 10000),
                         QStringLiteral("100000.00"), QStringLiteral("%1.00%").arg(r),
                         f.isEmpty() ? QStringLiteral("支出预算") : QStringLiteral("公式=") + f, f, f});
        grid.setRowHeight(r, r == 6 || r == 7 ? 0 : 300);
        grid.setPictureAt(r, 0, f.isEmpty() ? NoPicture : r == 2 ? PictureExpanded : PictureCollapsed);
        for (int c = 2; c <= 3 && !f.isEmpty(); ++c)
            grid.setBoldAt(r, c, true);
    }
}

// The detail grid: 9 captioned columns, trailing blanks in the captions.
inline void fillDetailGrid(kestrova::GridModel &grid)
{
    grid.setRows(1);
    grid.setFormatString(QStringLiteral("序  |<单据类别  |<单据编号    |<科目代号    |<科目名称  |<日期  |<摘要  |>执行数明细  |<备注  "));
    grid.setRows(3);
    setRow(grid, 1, {QStringLiteral("1"), QStringLiteral("报销单"), QStringLiteral(" 12345"), QStringLiteral("0101"),
                     QStringLiteral("管理费用"), QStringLiteral("2024-03-05"), QStringLiteral("差旅 & 住宿 <北京>"),
                     QStringLiteral("-1234.50"), QStringLiteral("  ")});
    setRow(grid, 2, {QStringLiteral("2"), QStringLiteral("合计"), QString(), QString(), QString(), QString(),
                     QString(), QStringLiteral("-1234.50"), QString()});
}

// A grid with two fixed rows: A and B share a first caption, C's two
// captions are equal, D has an empty second caption.
inline void fillTwoRowHeaderGrid(kestrova::GridModel &grid)
{
    grid.setRows(4);
    grid.setCols(5);
    grid.setFixedRows(2);
    setRow(grid, 0, {QStringLiteral("金额"), QStringLiteral("金额"), QStringLiteral("备注"), QStringLiteral("代号"), QStringLiteral("比例")});
    setRow(grid, 1, {QStringLiteral("本月"), QStringLiteral("累计"), QStringLiteral("备注"), QString(), QStringLiteral("%")});
    setRow(grid, 2, {QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("x"), QStringLiteral("01"), QStringLiteral("3.00%")});
    setRow(grid, 3, {QStringLiteral("4.00"), QStringLiteral("5.00"), QStringLiteral("y"), QStringLiteral("02"), QStringLiteral("6.00%")});
    for (int c = 0; c < 5; ++c)
        grid.setColWidth(c, 1000 + 100 * c);
}

} // namespace fixtures
