#pragma once
// Writing one sheet as an .xlsx workbook.

#include <QList>
#include <QStringList>
#include <QVariantList>

namespace tarv::platform {

struct XlsxSheet {
    QStringList captions;      // the first row, bold
    QStringList numberFormats; // Excel number format per column; empty: none
    QList<double> widths;      // per column, in characters
    // Numbers stay numbers; a QDate or QDateTime is a date cell shown as yyyy-mm-dd or
    // yyyy-mm-dd hh:mm:ss, whatever the column's format; anything else is text.
    QList<QVariantList> rows;
};

// Throws std::runtime_error when the file cannot be written.
void writeXlsxSheet(const XlsxSheet& sheet, const QString& path);

} // namespace tarv::platform
