#!/usr/bin/python3
"""Writes a workbook the export has to edit, with openpyxl: a data sheet
with shared strings, a formula and a merge; an old report sheet with a wider
block, merges and a hidden state; and a last sheet.  Sheet names come from the
command line: make_fixture.py OUT.xlsx FIRST OLD_REPORT LAST [--prefixed] [--1904] [--table].

--prefixed rewrites the package the way some generators write it: every
SpreadsheetML element of the workbook, styles and sheets with an "x:"
prefix, and a calculation chain part.  --1904 makes a workbook that counts
days from 1904; --table puts a table (list object) on the old report sheet."""
import re
import sys
import zipfile

import openpyxl
import openpyxl.worksheet.pagebreak
from openpyxl.styles import Font, PatternFill
from openpyxl.utils.datetime import CALENDAR_MAC_1904
from openpyxl.worksheet.table import Table


def main(path, first, old_report, last, date1904=False, table=False):
    wb = openpyxl.Workbook()
    if date1904:
        wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    ws.title = first
    ws["A1"] = "科目"
    ws["B1"] = 12.5
    ws["B2"] = "=B1*2"
    ws["C3"] = "保留"
    ws["C3"].fill = PatternFill("solid", fgColor="FFFF00")
    ws.merge_cells("A5:C6")
    ws.column_dimensions["B"].width = 30
    ws.print_title_rows = "1:1"

    old = wb.create_sheet(old_report)
    for r in range(1, 31):
        for c in range(1, 15):
            old.cell(row=r, column=c, value=f"旧{r}-{c}").font = Font(size=20, bold=True)
    old.merge_cells("A1:N1")
    old.merge_cells("B10:D12")
    old.column_dimensions["M"].width = 44
    old.sheet_state = "hidden"
    # Print and view settings of the old block that the export replaces.
    old.print_title_rows = "1:2"
    old.freeze_panes = "B3"
    old.page_setup.orientation = "portrait"
    old.row_breaks.append(openpyxl.worksheet.pagebreak.Break(id=15))
    if table:
        old.add_table(Table(displayName="OldTable", ref="A2:C8"))

    tail = wb.create_sheet(last)
    tail["A1"] = "末页"
    tail["A2"] = "=SUM(Data!B1:B2)" if first == "Data" else 1
    wb.save(path)


MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def prefix_elements(xml):
    xml = xml.replace(f'xmlns="{MAIN_NS}"', f'xmlns:x="{MAIN_NS}"')
    return re.sub(r"<(/?)([A-Za-z][\w]*)([\s/>])", r"<\1x:\2\3", xml)


def prefix_package(path):
    with zipfile.ZipFile(path) as z:
        parts = [(i.filename, z.read(i.filename)) for i in z.infolist()]
    out = []
    for name, data in parts:
        if name.startswith("xl/") and name.endswith(".xml") and "theme" not in name:
            data = prefix_elements(data.decode("utf-8")).encode("utf-8")
        if name == "[Content_Types].xml":
            data = data.replace(b"</Types>", b'<Override PartName="/xl/calcChain.xml" ContentType='
                                b'"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
        if name == "xl/_rels/workbook.xml.rels":
            data = data.replace(b"</Relationships>", b'<Relationship Id="rIdCalc" Type="http://schemas.openxmlformats.org/'
                                b'officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
        out.append((name, data))
    out.append(("xl/calcChain.xml", ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                                     f'<calcChain xmlns="{MAIN_NS}"><c r="B2" i="1"/><c r="A2" i="3"/></calcChain>').encode()))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in out:
            z.writestr(name, data)


if __name__ == "__main__":
    main(*sys.argv[1:5], date1904="--1904" in sys.argv[5:], table="--table" in sys.argv[5:])
    if "--prefixed" in sys.argv[5:]:
        prefix_package(sys.argv[1])
