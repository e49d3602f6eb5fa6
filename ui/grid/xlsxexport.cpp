#include "ui/grid/xlsxexport.h"

#include "platform/spreadsheet/xlsxwriter.h"
#include "ui/grid/displayformat.h"

namespace tarv::ui {

void writeXlsx(const GridTable& table, const QString& path)
{
    platform::XlsxSheet sheet;
    for (const GridTable::Column& column : table.columns) {
        sheet.captions << column.caption;
        sheet.numberFormats << (column.pattern.isEmpty() ? QString() : excelNumberFormat(column.pattern));
        // Excel's width counts characters of about seven pixels.
        sheet.widths << column.width / 7.0;
    }
    sheet.rows = table.values;
    platform::writeXlsxSheet(sheet, path);
}

} // namespace tarv::ui
