#pragma once
// Writing a grid's table as an .xlsx workbook.

#include "ui/grid/grid.h"

namespace tarv::ui {

// Captions in the first row, then every row; numbers as numbers in the column's display
// pattern, rounded to its decimals; a column whose every value is a date (yyyy-MM-dd, with or
// without HH:mm:ss) as date cells; everything else as text. Throws std::runtime_error when the
// file cannot be written.
void writeXlsx(const GridTable& table, const QString& path);

// The save dialog and the workbook of Grid::exportToExcel, also for a grid without rows where a
// list writes its empty table too.
void exportToExcelEvenEmpty(Grid& grid);

} // namespace tarv::ui
