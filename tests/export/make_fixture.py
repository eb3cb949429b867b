#!/usr/bin/python3
"""Writes a workbook the export has to edit, with openpyxl: a data sheet
with shared strings, a formula and a merge; an old report sheet with a wider
block, merges and a hidden state; and a last sheet.  Sheet names come from the
command line: make_fixture.py OUT.xlsx FIRST OLD_REPORT LAST."""
import sys

import openpyxl
from openpyxl.styles import Font, PatternFill


def main(path, first, old_report, last):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = first
    ws["A1"] = "科目"
    ws["B1"] = 12.5
    ws["B2"] = "=B1*2"
    ws["C3"] = "保留"
    ws["C3"].fill = PatternFill("solid", fgColor="FFFF00")
    ws.merge_cells("A5:C6")
    ws.column_dimensions["B"].width = 30

    old = wb.create_sheet(old_report)
    for r in range(1, 31):
        for c in range(1, 15):
            old.cell(row=r, column=c, value=f"旧{r}-{c}").font = Font(size=20, bold=True)
    old.merge_cells("A1:N1")
    old.merge_cells("B10:D12")
    old.column_dimensions["M"].width = 44
    old.sheet_state = "hidden"

    tail = wb.create_sheet(last)
    tail["A1"] = "末页"
    tail["A2"] = "=SUM(Data!B1:B2)" if first == "Data" else 1
    wb.save(path)


if __name__ == "__main__":
    main(*sys.argv[1:5])
