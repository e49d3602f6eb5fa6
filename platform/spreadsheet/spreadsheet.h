#pragma once
// Reading Excel workbooks for the imports: sheets in workbook order, the first row as captions,
// every cell as the text the sheet shows.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <set>
#include <utility>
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

// The user stopped the read from its progress dialog.
class SheetCancelled : public SheetError {
public:
    SheetCancelled();
};

// Told while a sheet is read: the work done so far and the whole (0 when not known yet), in any
// unit; returning false stops the read with SheetCancelled.
using SheetProgress = std::function<bool(qint64 done, qint64 total)>;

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
    // (row in rows, column) of number cells beyond 2^53: a spreadsheet program keeps such a
    // number only to 15 or 16 digits, so a code typed into one may have lost its last digits.
    std::set<std::pair<int, int>> impreciseCells;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    // Sheet names in workbook order.
    virtual QStringList sheetNames() const = 0;
    // Throws SheetError when no sheet has that name.
    virtual SheetTable readSheet(const QString& name, const SheetProgress& progress = {}) const = 0;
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
    SheetTable readSheet(const QString& name, const SheetProgress& progress = {});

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

// What a shop's import sheet can need, with room to spare. A file asking for more is damaged or
// made to hurt, and is refused before it costs the memory and time it asks for.
inline constexpr qint64 kMaxTableCells = 1'000'000;   // rows × width of the laid-out table
inline constexpr qint64 kMaxValueCells = 1'000'000;   // cells holding a value
inline constexpr qint64 kMaxSharedStrings = 1'000'000;
// Bytes inflated from an .xlsx package over the whole life of its Workbook, counted as they come
// out of the inflater: the sizes in the zip directory are the file's claim, not a fact.
inline constexpr qint64 kMaxInflatedBytes = 200LL * 1024 * 1024;
// One text, attribute, comment or run of blanks in an .xlsx part; Excel's longest cell text,
// fully escaped, is under 256 KB.
inline constexpr qint64 kMaxMarkupGap = 4LL * 1024 * 1024;
// Sheets, relationships, number formats and cell formats of an .xlsx package; Excel stops at
// 64,000 cell formats.
inline constexpr qint64 kMaxWorkbookEntries = 65'536;
// FreeXL allocates the area every .xls sheet declares (rows × columns) up front, when it opens
// the workbook, so the declarations are checked before FreeXL sees the file.
inline constexpr qint64 kMaxXlsDeclaredCells = 2'000'000;           // one sheet
inline constexpr qint64 kMaxXlsDeclaredCellsInAll = 4'000'000;      // all sheets together

// "无法读取Excel文件：<path>（<reason>）"
SheetError fileError(const QString& path, const QString& reason);

// The error every limit above gives.
SheetError tooLarge(const QString& path);

// The inflate bound of workbooks opened from now on: lets a test cross it without writing
// 200 MB. Zero or less restores kMaxInflatedBytes.
void setInflatedByteLimitForTests(qint64 bytes);
qint64 inflatedByteLimit();

// The bound of value cells per sheet and of shared strings of sheets read from now on: lets a
// test cross them without writing a million. Zero or less restores kMaxValueCells and
// kMaxSharedStrings.
void setCountLimitForTests(qint64 count);
qint64 valueCellLimit();
qint64 sharedStringLimit();

// Never in exponent form: integral values in full digits (barcodes stay whole), others with up
// to 15 significant digits in plain notation.
QString numberText(double value);
// An integral number past 2^53, which a double holds only approximately.
bool beyondExactIntegers(double value);

struct SheetCell {
    int row = 0;    // 0-based
    int column = 0; // 0-based
    QString text;
    bool imprecise = false; // a number cell beyond 2^53
};

// Lays the cells out as a SheetTable; later cells at the same place win. Throws SheetError when
// the used range is larger than kMaxTableCells.
SheetTable tableFromCells(const QString& path, const QString& name, std::vector<SheetCell> cells);

} // namespace detail

} // namespace tarv::platform
