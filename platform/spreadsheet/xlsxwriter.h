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
    QList<QVariantList> rows;  // numbers stay numbers, anything else is text
};

// Throws std::runtime_error when the file cannot be written.
void writeXlsxSheet(const XlsxSheet& sheet, const QString& path);

} // namespace tarv::platform
