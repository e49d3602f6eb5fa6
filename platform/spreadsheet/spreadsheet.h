#pragma once
// Reading Excel workbooks for the imports: sheets in workbook order, the first row as captions,
// every cell as the text the sheet shows.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tarv::platform {

// A workbook that is missing, damaged or not a workbook at all; the message names the file.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

enum class WorkbookFormat { Xls, Xlsx };

// ".xls" in any letter case is an Excel 97-2003 workbook; every other name is read as .xlsx.
WorkbookFormat workbookFormatFor(const QString& path);

struct SheetTable {
    QString name;
    // The first row. An empty caption becomes "F" + its 1-based column number.
    QStringList captions;
    // Every later row up to the last one holding a value, each as wide as the widest row of the
    // sheet (captions included); empty cells are empty texts.
    QList<QStringList> rows;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    // Sheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    // Throws SheetError when no sheet has that name.
    virtual SheetTable readSheet(const QString& name) const = 0;
};

// Opens by the rule of workbookFormatFor; throws SheetError.
std::unique_ptr<Workbook> openWorkbook(const QString& path);
std::unique_ptr<Workbook> openXlsWorkbook(const QString& path);
std::unique_ptr<Workbook> openXlsxWorkbook(const QString& path);

// The import connection: connectExcel only records the workbook; it is opened by the first read,
// so a bad file is reported where the importing form reads it.
class ExcelConnection {
public:
    void connectExcel(const QString& path);
    void disconnectExcel(const QString& path = {});
    bool isConnected() const { return static_cast<bool>(workbook_); }
    QString path() const { return path_; }
    WorkbookFormat format() const { return format_; }

    QStringList sheetNames();
    SheetTable readSheet(const QString& name);

private:
    Workbook& open();

    QString path_;
    WorkbookFormat format_ = WorkbookFormat::Xlsx;
    std::unique_ptr<Workbook> workbook_;
};

// Shared by the two readers so that an .xls and an .xlsx import see the same texts.
namespace detail {

// The size of an Excel 2007+ sheet; a cell beyond it means a damaged file.
inline constexpr int kMaxSheetRows = 1048576;
inline constexpr int kMaxSheetColumns = 16384;

// "无法读取Excel文件：<path>（<reason>）"
SheetError fileError(const QString& path, const QString& reason);

// Integral values below 1e15 as integers (barcodes stay whole), others with 15 significant digits.
QString numberText(double value);

struct SheetCell {
    int row = 0;    // 0-based
    int column = 0; // 0-based
    QString text;
};

// Lays the cells out as a SheetTable; later cells at the same place win. Throws SheetError when
// the used range is too large to hold.
SheetTable tableFromCells(const QString& path, const QString& name, std::vector<SheetCell> cells);

} // namespace detail

} // namespace tarv::platform
