#pragma once
// The generated workbooks of the import benchmarks: the captions in the first row, then `rows`
// rows each filled by `fill` through a writer of text and number cells. Written once per
// program, in a folder that lasts as long as the program.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <xlsxwriter.h>

namespace tarv::bench {

struct CellWriter {
    lxw_worksheet* sheet;
    int row;
    void text(int column, const QString& value) const
    {
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), value.toUtf8().constData(), nullptr);
    }
    void number(int column, double value) const { worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr); }
};

inline QString writeBenchWorkbook(const QString& fileName, const QStringList& captions, int rows,
                                  const std::function<void(const CellWriter&)>& fill)
{
    static QTemporaryDir dir;
    const QString p = dir.filePath(fileName);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(p).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    for (int c = 0; c < captions.size(); ++c) CellWriter{sheet, 0}.text(c, captions[c]);
    for (int r = 1; r <= rows; ++r) fill(CellWriter{sheet, r});
    workbook_close(book);
    return p;
}

} // namespace tarv::bench
