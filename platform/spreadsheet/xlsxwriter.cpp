/*
 * Builds a one-sheet workbook through libxlsxwriter, with captions in row 0 and data from row 1
 * down. Column widths and number formats are set up first, because the cell loop finds a column's
 * format by index. The first failing cell write ends both loops, but the workbook is still closed
 * before the error is thrown.
 */
#include "platform/spreadsheet/xlsxwriter.h"

#include "platform/numbers.h"

#include <QDateTime>
#include <QFile>

#include <xlsxwriter.h>

#include <stdexcept>
#include <vector>

namespace tarv::platform {

namespace {

[[noreturn]] void fail(const QString& path, lxw_error error)
{
    throw std::runtime_error(QStringLiteral("无法写入Excel文件：%1（%2）").arg(path, QString::fromUtf8(lxw_strerror(error))).toStdString());
}

lxw_datetime excelDateTime(const QDateTime& stamp)
{
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    // Milliseconds become a fraction of the seconds: 5 s and 250 ms give 5.25. The time zone is
    // dropped, so the cell shows the stamp's own clock time.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

} // namespace

void writeXlsxSheet(const XlsxSheet& s, const QString& path)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    // workbook_new reports failure only by returning null, so a fixed error code stands in for the
    // reason.
    if (!book) fail(path, LXW_ERROR_CREATING_TMPFILE);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* captionFormat = workbook_add_format(book);
    format_set_bold(captionFormat);

    // Holds one entry per caption, null when there is no format, so that the index equals the
    // column.
    std::vector<lxw_format*> numberFormats;
    for (qsizetype c = 0; c < s.captions.size(); ++c) {
        lxw_format* f = nullptr;
        if (c < s.numberFormats.size() && !s.numberFormats[c].isEmpty()) {
            f = workbook_add_format(book);
            format_set_num_format(f, s.numberFormats[c].toUtf8().constData());
        }
        numberFormats.push_back(f);
        if (c < s.widths.size()) worksheet_set_column(sheet, c, c, s.widths[c], nullptr);
        worksheet_write_string(sheet, 0, c, s.captions[c].toUtf8().constData(), captionFormat);
    }

    // Excel keeps a date as a day number; without a date format it would show that number.
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");

    lxw_error error = LXW_NO_ERROR;
    for (qsizetype r = 0; r < s.rows.size() && error == LXW_NO_ERROR; ++r) {
        const QVariantList& row = s.rows[r];
        for (qsizetype c = 0; c < row.size() && error == LXW_NO_ERROR; ++c) {
            const QVariant& v = row[c];
            // The cell stays empty, but c still advances, so later values keep their columns.
            if (v.isNull()) continue;
            // A row may be longer than the captions; its extra cells get no format.
            lxw_format* f = c < static_cast<qsizetype>(numberFormats.size()) ? numberFormats[c] : nullptr;
            if (isNumeric(v)) {
                error = worksheet_write_number(sheet, r + 1, c, v.toDouble(), f);
            } else if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) {
                const bool dateOnly = v.metaType().id() == QMetaType::QDate;
                lxw_datetime stamp = excelDateTime(dateOnly ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime());
                error = worksheet_write_datetime(sheet, r + 1, c, &stamp, dateOnly ? dateFormat : dateTimeFormat);
            } else {
                error = worksheet_write_string(sheet, r + 1, c, v.toString().toUtf8().constData(), nullptr);
            }
        }
    }
    // Closing writes the file and frees the book with its sheet and formats, so it must come
    // before either throw. After a cell error, the file can still appear with the rows written so
    // far.
    const lxw_error closed = workbook_close(book);
    if (error != LXW_NO_ERROR) fail(path, error);
    if (closed != LXW_NO_ERROR) fail(path, closed);
}

} // namespace tarv::platform
