#!/usr/bin/python3
"""Reads a workbook with openpyxl and zipfile and prints what the export
tests check, as JSON: sheet order, the SHA-256 of every package part, and per
worksheet its merges, column widths, row styles, row outline, print setup,
frozen panes and every cell that holds a value or a format."""
import datetime
import hashlib
import json
import re
import sys
import zipfile

import openpyxl
from openpyxl.utils import get_column_letter


def side(s):
    return s.style if s is not None else None


def cell_info(cell):
    value = cell.value
    if isinstance(value, (datetime.datetime, datetime.date)):
        value = value.strftime("%Y-%m-%d")
    return {
        "value": value,
        "type": cell.data_type,
        "format": cell.number_format,
        "size": cell.font.sz,
        "bold": bool(cell.font.b),
        "horizontal": cell.alignment.horizontal,
        "vertical": cell.alignment.vertical,
        "border": [side(cell.border.left), side(cell.border.right),
                   side(cell.border.top), side(cell.border.bottom)],
        "fill": cell.fill.fgColor.rgb if cell.fill.fill_type == "solid" else None,
    }


def chart_info(chart):
    title = None
    if chart.title is not None and chart.title.tx is not None and chart.title.tx.rich is not None:
        title = "".join(r.t for p in chart.title.tx.rich.p for r in (p.r or []))
    series = []
    for part in chart._charts:
        for s in part.series:
            series.append({
                "kind": type(part).__name__,
                "name": s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else None,
                "values": s.val.numRef.f if s.val is not None and s.val.numRef is not None else None,
                "categories": s.cat.strRef.f if s.cat is not None and s.cat.strRef is not None else None,
            })
    return {"title": title, "series": series, "row": chart.anchor._from.row}


def main(path):
    out = {}
    with zipfile.ZipFile(path) as z:
        out["parts"] = {n: hashlib.sha256(z.read(n)).hexdigest() for n in z.namelist()}
        # Every print-titles name as written, duplicates included: [sheet index, reference].
        book = z.read("xl/workbook.xml").decode("utf-8")
        out["print_titles"] = [[int(i), ref] for i, ref in re.findall(
            r'<(?:\w+:)?definedName name="_xlnm.Print_Titles" localSheetId="(\d+)">([^<]*)<', book)]
    wb = openpyxl.load_workbook(path)
    out["sheets"] = wb.sheetnames
    out["data"] = {}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None or cell.has_style:
                    cells[cell.coordinate] = cell_info(cell)
        widths = {}
        for key, dim in ws.column_dimensions.items():
            if dim.customWidth or dim.width:
                for c in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
                    widths[get_column_letter(c)] = {"width": dim.width, "hidden": bool(dim.hidden)}
        rows = {}
        for r, dim in ws.row_dimensions.items():
            if dim.s or dim.customFormat:
                rows[str(r)] = {"size": dim.font.sz if dim.font else None,
                                "horizontal": dim.alignment.horizontal if dim.alignment else None,
                                "vertical": dim.alignment.vertical if dim.alignment else None}
        outline = {}
        for r, dim in ws.row_dimensions.items():
            if dim.outlineLevel or dim.hidden or dim.collapsed:
                outline[str(r)] = {"level": dim.outlineLevel or 0, "hidden": bool(dim.hidden),
                                   "collapsed": bool(dim.collapsed)}
        props = ws.sheet_properties
        setup = ws.page_setup
        footer = ws.oddFooter
        printing = {
            "orientation": setup.orientation,
            "paper": setup.paperSize,
            "fit_to_page": bool(props.pageSetUpPr and props.pageSetUpPr.fitToPage),
            "fit_width": setup.fitToWidth,
            "fit_height": setup.fitToHeight,
            "centred": bool(ws.print_options.horizontalCentered),
            "title_rows": ws.print_title_rows,
            "footer_left": footer.left.text,
            "footer_centre": footer.center.text,
            "summary_below": props.outlinePr.summaryBelow if props.outlinePr else None,
            "outline_level_row": ws.sheet_format.outlineLevelRow,
            "row_breaks": len(ws.row_breaks.brk),
        }
        out["data"][ws.title] = {
            "outline": outline,
            "print": printing,
            "freeze": ws.freeze_panes,
            "merges": sorted(str(m) for m in ws.merged_cells.ranges),
            "widths": widths,
            "rows": rows,
            "cells": cells,
            "max_row": ws.max_row,
            "max_column": ws.max_column,
            "state": ws.sheet_state,
            "charts": [chart_info(c) for c in ws._charts],
        }
    json.dump(out, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main(sys.argv[1])
