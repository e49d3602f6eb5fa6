#include "ui/grid/xlsxexport.h"

#include "platform/spreadsheet/xlsxwriter.h"
#include "ui/grid/displayformat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

namespace tarv::ui {

namespace {

// Dates are stored as text in the two shapes the program writes; only those count.
std::optional<QVariant> exportedDate(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) return value;
    if (type != QMetaType::QString) return std::nullopt;
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2})?$"));
    const QString text = value.toString();
    if (!shape.match(text).hasMatch()) return std::nullopt;
    // Excel counts days from 1900 on.
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid() && d.year() >= 1900) return QVariant(d);
    } else {
        const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (t.isValid() && t.date().year() >= 1900) return QVariant(t);
    }
    return std::nullopt;
}

bool isBlankCell(const QVariant& value)
{
    return value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
}

// A column is written as dates when every value it holds is one, so a note that happens to be a
// date stays text beside the others.
bool holdsOnlyDates(const GridTable& table, int column)
{
    bool any = false;
    for (const QVariantList& row : table.values) {
        const QVariant& v = row[column];
        if (isBlankCell(v)) continue;
        if (!exportedDate(v)) return false;
        any = true;
    }
    return any;
}

} // namespace

void writeXlsx(const GridTable& table, const QString& path)
{
    platform::XlsxSheet sheet;
    std::vector<bool> dates;
    for (const GridTable::Column& column : table.columns) {
        sheet.captions << column.caption;
        sheet.numberFormats << (column.pattern.isEmpty() ? QString() : excelNumberFormat(column.pattern));
        // Excel's width counts characters of about seven pixels.
        sheet.widths << column.width / 7.0;
        dates.push_back(holdsOnlyDates(table, static_cast<int>(dates.size())));
    }
    sheet.rows.reserve(table.values.size());
    for (const QVariantList& values : table.values) {
        QVariantList row;
        row.reserve(values.size());
        for (qsizetype c = 0; c < values.size(); ++c) {
            const QVariant& v = values[c];
            // The number the grid shows, not the sum's last binary digits (24.40000000000001).
            const QString& pattern = table.columns[c].pattern;
            if (isNumeric(v) && !pattern.isEmpty()) row << QVariant(roundByPattern(v.toDouble(), pattern));
            else if (dates[c] && !isBlankCell(v)) row << *exportedDate(v);
            else row << v;
        }
        sheet.rows << row;
    }
    platform::writeXlsxSheet(sheet, path);
}

} // namespace tarv::ui
