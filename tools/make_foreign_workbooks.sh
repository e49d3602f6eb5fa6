#!/bin/sh
# Writes the goods sheet of tests/platform/foreign_workbooks_test.cpp with other programs'
# libraries, as shops' workbooks come: openpyxl and xlwt (Debian: python3-openpyxl,
# python3-xlwt) and SheetJS and ExcelJS (npm: xlsx, exceljs).
#   tools/make_foreign_workbooks.sh OUTDIR [NODE_MODULES_DIR]
set -e
out=${1:?output folder}
modules=${2:-node_modules}
mkdir -p "$out"

/usr/bin/python3 - "$out" <<'PY'
import datetime, sys
out = sys.argv[1]
caps = ["条码", "品名", "售价", "库存", "上架日期", "更新时间", "备注"]
rows = [
    [6901234567890, "矿泉水550ml", 12.5, 100, datetime.date(2024, 3, 15), datetime.datetime(2024, 3, 15, 14, 30), '含"引号"和\'单引号\''],
    ["0690123456789", "绿茶😀", 3.8, -3, None, None, None],
    [1234567890123456, "长编号", 0.000001, 0, None, None, "十六位"],
]
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "商品"
ws.append(caps)
for r in rows:
    ws.append(r)
ws.cell(row=3, column=5).number_format = "yyyy-mm-dd"
ws["E2"].number_format = "yyyy-mm-dd"
ws["F2"].number_format = "yyyy-mm-dd hh:mm:ss"
wb.create_sheet("第二页").append(["编号"])
wb.save(out + "/openpyxl.xlsx")

import xlwt
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("商品")
date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
stamp = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss")
for c, v in enumerate(caps):
    sheet.write(0, c, v)
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, datetime.datetime):
            sheet.write(r, c, v, stamp)
        elif isinstance(v, datetime.date):
            sheet.write(r, c, v, date)
        else:
            sheet.write(r, c, v)
book.add_sheet("第二页").write(0, 0, "编号")
book.save(out + "/xlwt.xls")
PY

NODE_PATH="$modules" node - "$out" <<'JS'
const out = process.argv[2];
const XLSX = require("xlsx");
const ExcelJS = require("exceljs");
const caps = ["条码", "品名", "售价", "库存", "上架日期", "更新时间", "备注"];
const rows = [
  [6901234567890, "矿泉水550ml", 12.5, 100, new Date(Date.UTC(2024, 2, 15)), new Date(Date.UTC(2024, 2, 15, 14, 30)), '含"引号"和\'单引号\''],
  ["0690123456789", "绿茶😀", 3.8, -3, null, null, null],
  [1234567890123456, "长编号", 0.000001, 0, null, null, "十六位"],
];
const ws = XLSX.utils.aoa_to_sheet([caps, ...rows], { cellDates: true, UTC: true });
ws["E2"].z = "yyyy-mm-dd";
ws["F2"].z = "yyyy-mm-dd hh:mm:ss";
const wb = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(wb, ws, "商品");
XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet([["编号"]]), "第二页");
XLSX.writeFile(wb, out + "/sheetjs.xlsx", { cellDates: true });
XLSX.writeFile(wb, out + "/sheetjs.xls", { bookType: "biff8", cellDates: true });

(async () => {
  const book = new ExcelJS.Workbook();
  const sheet = book.addWorksheet("商品");
  sheet.addRow(caps);
  for (const r of rows) sheet.addRow(r);
  sheet.getCell("E2").numFmt = "yyyy-mm-dd";
  sheet.getCell("F2").numFmt = "yyyy-mm-dd hh:mm:ss";
  book.addWorksheet("第二页").addRow(["编号"]);
  await book.xlsx.writeFile(out + "/exceljs.xlsx");
})();
JS
