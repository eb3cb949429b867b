#!/usr/bin/python3
"""Writes the seed corpus of fuzz_workbook: workbooks made by openpyxl, each
as a list of parts ("@@part <name>" followed by the part's bytes) and one as
the zip itself.  Run from the repository root:
    /usr/bin/python3 fuzz/make_workbook_seeds.py fuzz/corpus/workbook
"""
import io
import os
import sys
import zipfile

from openpyxl import Workbook
from openpyxl.chart import BarChart, Reference
from openpyxl.workbook.protection import WorkbookProtection


def plain():
    wb = Workbook()
    ws = wb.active
    ws.title = "月度Orvanta"
    ws.append(["序", "科目名称", "月度执行数"])
    ws.append([1, "管理费用", 1234.5])
    ws.merge_cells("A3:C3")
    other = wb.create_sheet("隐藏")
    other.sheet_state = "hidden"
    other["A1"] = "=SUM(1,2)"
    return wb


def chart():
    wb = Workbook()
    ws = wb.active
    for i in range(1, 6):
        ws.append([i, i * i])
    bar = BarChart()
    bar.add_data(Reference(ws, min_col=2, min_row=1, max_row=5))
    ws.add_chart(bar, "D2")
    wb.create_chartsheet("图表")
    return wb


def protected():
    wb = Workbook()
    ws = wb.active
    ws["A1"] = "锁定"
    ws.protection.sheet = True
    wb.security = WorkbookProtection(lockStructure=True)
    return wb


def date1904():
    wb = Workbook()
    wb.epoch = __import__("openpyxl").utils.datetime.CALENDAR_MAC_1904
    wb.active["A1"] = __import__("datetime").date(2024, 3, 5)
    return wb


def zipped(wb):
    buffer = io.BytesIO()
    wb.save(buffer)
    return buffer.getvalue()


def as_parts(data):
    out = b""
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            out += b"@@part " + info.filename.encode() + b"\n" + z.read(info)
    return out


def main(folder):
    os.makedirs(folder, exist_ok=True)
    books = {"plain": plain(), "chart": chart(), "protected": protected(), "date1904": date1904()}
    for name, wb in books.items():
        with open(os.path.join(folder, "parts_" + name), "wb") as f:
            f.write(as_parts(zipped(wb)))
    with open(os.path.join(folder, "zip_plain"), "wb") as f:
        f.write(zipped(books["plain"]))


if __name__ == "__main__":
    main(sys.argv[1])
