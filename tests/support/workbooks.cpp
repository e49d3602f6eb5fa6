#include "tests/support/workbooks.h"

#include <QFile>

#include <stdexcept>
#include <xlsxwriter.h>

namespace tarv::test {

void writeWorkbook(const QString& path, const QList<QStringList>& rows, bool numbersAsText)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) throw std::runtime_error("cannot create the workbook");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const QString& text = rows[r][c];
            if (text.isEmpty()) continue;
            bool number = false;
            const double value = text.toDouble(&number);
            if (number && !numbersAsText && r > 0) worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
            else worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(), nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("cannot write the workbook");
}

} // namespace tarv::test
