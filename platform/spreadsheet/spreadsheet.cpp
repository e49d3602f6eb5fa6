/*
 * Picks the reader for a workbook by its file name, keeps the one connected workbook of an import,
 * and holds the limits, number texts and table layout that the readers share. ExcelConnection
 * opens its workbook at the first read and keeps it until the next connect or disconnect.
 * tableFromCells turns a loose list of cells into a rectangular grid, then takes the first row off
 * as captions.
 */
#include "platform/spreadsheet/spreadsheet.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tarv::platform {

SheetError::SheetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

SheetCancelled::SheetCancelled() : SheetError(QStringLiteral("读取Excel文件已取消")) {}

WorkbookFormat workbookFormatFor(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0
               ? WorkbookFormat::Xls
               : WorkbookFormat::Xlsx;
}

std::unique_ptr<Workbook> openWorkbook(const QString& path) {
    return workbookFormatFor(path) == WorkbookFormat::Xls ? openXlsWorkbook(path)
                                                          : openXlsxWorkbook(path);
}

void ExcelConnection::connectExcel(const QString& path) {
    workbook_.reset();
    path_ = path;
    format_ = workbookFormatFor(path);
}

void ExcelConnection::disconnectExcel(const QString& /*path*/) {
    // Callers name the workbook they are done with, but only one is ever connected.
    workbook_.reset();
    // With the path gone, a later read throws until connectExcel is called again.
    path_.clear();
    format_ = WorkbookFormat::Xlsx;
}

QStringList ExcelConnection::sheetNames() {
    return open().sheetNames();
}

SheetTable ExcelConnection::readSheet(const QString& name, const SheetProgress& progress) {
    return open().readSheet(name, progress);
}

Workbook& ExcelConnection::open() {
    if (!workbook_) {
        if (path_.isEmpty())
            throw SheetError(QStringLiteral("没有连接Excel文件"));
        // If opening throws, workbook_ stays empty and the next read tries again.
        workbook_ = format_ == WorkbookFormat::Xls ? openXlsWorkbook(path_) : openXlsxWorkbook(path_);
    }
    return *workbook_;
}

namespace detail {

SheetError fileError(const QString& path, const QString& reason) {
    return SheetError(QStringLiteral("无法读取Excel文件：") + path + QStringLiteral("（") + reason +
                      QStringLiteral("）"));
}

SheetError tooLarge(const QString& path) {
    return fileError(path, QStringLiteral("文件过大或已损坏"));
}

namespace {
std::atomic<qint64> inflatedLimit{kMaxInflatedBytes};
// Zero means no override: one test value replaces two constants, so each getter falls back to its
// own.
std::atomic<qint64> countLimit{0};
}

void setInflatedByteLimitForTests(qint64 bytes) {
    inflatedLimit = bytes > 0 ? bytes : kMaxInflatedBytes;
}

qint64 inflatedByteLimit() {
    return inflatedLimit;
}

void setCountLimitForTests(qint64 count) {
    countLimit = count > 0 ? count : 0;
}

qint64 valueCellLimit() {
    const qint64 limit = countLimit;
    return limit > 0 ? limit : kMaxValueCells;
}

qint64 sharedStringLimit() {
    const qint64 limit = countLimit;
    return limit > 0 ? limit : kMaxSharedStrings;
}

QString numberText(double value) {
    if (!std::isfinite(value))
        return QString::number(value, 'g', 15);
    // The bound keeps the cast within qint64, which ends near 9.22e18; larger whole numbers are
    // written by the next case.
    if (value == std::trunc(value) && std::fabs(value) < 9.2e18)
        return QString::number(static_cast<qint64>(value));
    if (value == std::trunc(value))
        return QString::number(value, 'f', 0);
    // 15 significant digits as the sheet shows them, written out without an exponent.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // The decimals are chosen to give 15 significant digits: 12.5 has magnitude 1, so it gets 13
    // decimals and is trimmed to "12.5" below. Zero does not reach the logarithm, having left as a
    // whole number above.
    QString text = QString::number(value, 'f', std::clamp(14 - magnitude, 0, 340));
    // Without a decimal point the trailing zeros belong to the number itself and must stay.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

bool beyondExactIntegers(double value) {
    return std::isfinite(value) && value == std::trunc(value) && std::fabs(value) > 9007199254740992.0;
}

SheetTable tableFromCells(const QString& path, const QString& name, std::vector<SheetCell> cells) {
    // Rows and columns that only carry formatting do not count; imports stop at the last value.
    int lastRow = -1;
    int width = 0;
    // A first pass measures the used range, so the size can be checked before the grid is
    // allocated.
    for (const SheetCell& cell : cells) {
        if (cell.text.isEmpty())
            continue;
        lastRow = std::max(lastRow, cell.row);
        width = std::max(width, cell.column + 1);
    }

    SheetTable table;
    table.name = name;
    // Leaves only the name set; the caption step below needs at least one row.
    if (lastRow < 0)
        return table;

    // A stray value far out in the sheet would otherwise ask for billions of empty texts.
    if (static_cast<qint64>(lastRow + 1) * width > kMaxTableCells)
        throw tooLarge(path);

    QList<QStringList> grid(lastRow + 1);
    for (QStringList& row : grid)
        row.resize(width);
    for (SheetCell& cell : cells) {
        // Cells without text were not measured and may lie outside the grid, so they must not
        // index it.
        if (cell.row <= lastRow && cell.column < width) {
            grid[cell.row][cell.column] = std::move(cell.text);
            // Positions are recorded as rows of the finished table, where the caption row is gone:
            // sheet row 5 becomes row 4, and a caption is not recorded.
            if (cell.imprecise && cell.row > 0)
                table.impreciseCells.insert({cell.row - 1, cell.column});
        }
    }

    // Import templates were made for a reader that named blank captions F1, F2 … by column.
    table.captions = std::move(grid.front());
    for (int column = 0; column < width; ++column) {
        if (table.captions[column].isEmpty())
            table.captions[column] = QStringLiteral("F%1").arg(column + 1);
    }
    // The captions were moved out of this row above, so removing it loses nothing and lines the
    // rows up with impreciseCells.
    grid.removeFirst();
    table.rows = std::move(grid);
    return table;
}

} // namespace detail

} // namespace tarv::platform
