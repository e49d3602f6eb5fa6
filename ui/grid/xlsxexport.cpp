#include "ui/grid/xlsxexport.h"

#include "ui/grid/displayformat.h"

#include <QFile>

#include <xlsxwriter.h>

#include <stdexcept>

namespace tarv::ui {

namespace {

[[noreturn]] void fail(const QString& path, lxw_error error)
{
    throw std::runtime_error(QStringLiteral("无法写入Excel文件：%1（%2）")
                                 .arg(path, QString::fromUtf8(lxw_strerror(error)))
                                 .toStdString());
}

} // namespace

void writeXlsx(const GridTable& table, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) fail(path, LXW_ERROR_CREATING_TMPFILE);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* captionFormat = workbook_add_format(book);
    format_set_bold(captionFormat);

    std::vector<lxw_format*> numberFormats;
    for (size_t c = 0; c < table.columns.size(); ++c) {
        const GridTable::Column& column = table.columns[c];
        lxw_format* f = nullptr;
        if (!column.pattern.isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, excelNumberFormat(column.pattern).toUtf8().constData());
        }
        numberFormats.push_back(f);
        // Excel's width counts characters of about seven pixels.
        worksheet_set_column(sheet, c, c, column.width / 7.0, nullptr);
        worksheet_write_string(sheet, 0, c, column.caption.toUtf8().constData(), captionFormat);
    }

    lxw_error error = LXW_NO_ERROR;
    for (qsizetype r = 0; r < table.values.size() && error == LXW_NO_ERROR; ++r) {
        const QVariantList& row = table.values[r];
        for (qsizetype c = 0; c < row.size() && error == LXW_NO_ERROR; ++c) {
            const QVariant& v = row[c];
            if (v.isNull()) continue;
            if (isNumeric(v))
                error = worksheet_write_number(sheet, r + 1, c, v.toDouble(), numberFormats[c]);
            else
                error = worksheet_write_string(sheet, r + 1, c, v.toString().toUtf8().constData(), nullptr);
        }
    }
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR) fail(path, error);
    if (closed != LXW_NO_ERROR) fail(path, closed);
}

} // namespace tarv::ui
