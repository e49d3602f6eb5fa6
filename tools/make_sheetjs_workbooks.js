// Writes tests/platform/data/sheetjs/, goods sheets saved as .xls by SheetJS (npm: xlsx), the
// library most web shops export with, at the sizes shops bring: from one cell to 200 rows and 30
// columns, with and without dates, long texts, empty texts and the shared-string table. Every cell
// follows from its row and column, so tests/platform/sheetjs_workbooks_test.cpp computes what it
// must read back. Needs SheetJS in a scratch folder, not in the tree:
//   mkdir /tmp/sheetjs && (cd /tmp/sheetjs && npm install xlsx)
//   NODE_PATH=/tmp/sheetjs/node_modules node tools/make_sheetjs_workbooks.js [OUTDIR]
"use strict";
const path = require("path");
const fs = require("fs");
const XLSX = require("xlsx");

const out = process.argv[2] || path.join(__dirname, "../tests/platform/data/sheetjs");
fs.mkdirSync(out, { recursive: true });

// name, rows (the caption row included), columns, dates, long texts, shared strings, empty texts
const books = [
  ["r1c1", 1, 1, false, false, false, false],
  ["r2c1", 2, 1, false, false, false, false],
  ["r1c30", 1, 30, false, false, false, false],
  ["r2c30_empty", 2, 30, false, false, false, true],
  ["r10c6", 10, 6, false, false, false, false],
  ["r10c6_dates_empty", 10, 6, true, false, false, true],
  ["r60c6_dates_empty", 60, 6, true, false, false, true],
  ["r200c2", 200, 2, false, false, false, false],
  ["r200c3_sst_empty", 200, 3, false, false, true, true],
  ["r12c30_dates_sst_empty", 12, 30, true, false, true, true],
  ["r6c3_long", 6, 3, false, true, false, false],
  ["r6c3_long_sst_empty", 6, 3, false, true, true, true],
];

// Row 5's text makes the shared-string table run on in a CONTINUE record. SheetJS breaks the
// table only between strings (and loops for ever on one string longer than a record), and cuts a
// text it writes as LABEL, without the table, at 255 characters.
function longText(r) {
  const length = r === 5 ? 4000 : 200 + 50 * r;
  let text = "说明" + r + ":";
  for (let i = 0; text.length < length; ++i) text += "货品abc" + (i % 10);
  return text.slice(0, length);
}

// The cell of data row r (1 on) and column c (0 on); null leaves it out. An empty text is what a
// web shop's export writes for a field it has no value for.
function cell(r, c, dates, long, empty) {
  if (empty && (r + c) % 5 === 0) return { v: "" };
  switch (c % 6) {
    case 0: return { v: "G" + String(r).padStart(4, "0") };
    case 1: return { v: long ? longText(r) : "商品" + r };
    case 2: return { v: r * 7 - 100 };
    case 3: return { v: (r * 100 + c) / 4 };
    case 4:
      if (dates) return { v: new Date(Date.UTC(2024, 0, r)), z: "yyyy-mm-dd" };
      return { v: 6900000000000 + r * 31 + c };
    default:
      if (r % 4 === 0) return null;
      if (dates) return { v: new Date(Date.UTC(2024, 2, 15, r % 24, (r * 7) % 60, r % 60)), z: "yyyy-mm-dd hh:mm:ss" };
      return { v: r / 1000 };
  }
}

for (const [name, rows, columns, dates, long, sst, empty] of books) {
  const aoa = [];
  for (let r = 0; r < rows; ++r) {
    const row = [];
    for (let c = 0; c < columns; ++c) row.push(r === 0 ? "列" + (c + 1) : cell(r, c, dates, long, empty));
    aoa.push(row);
  }
  const ws = XLSX.utils.aoa_to_sheet(aoa.map((row) => row.map((x) => (x && typeof x === "object" ? x.v : x))),
                                     { cellDates: true, UTC: true });
  aoa.forEach((row, r) => row.forEach((x, c) => {
    if (x && x.z) ws[XLSX.utils.encode_cell({ r, c })].z = x.z;
  }));
  const wb = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(wb, ws, "商品");
  XLSX.writeFile(wb, path.join(out, name + ".xls"), { bookType: "xls", bookSST: sst, cellDates: true });
}
