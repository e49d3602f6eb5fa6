#pragma once
// What every Excel import shares: the column mapping of the file in qvd_importchk (from the
// caption catalogue qvd_import), the rows offered in qvd_importdata with their status, the strict
// reading of numbers, and the run that writes each row as one unit.

#include "foundation/db/connection.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tarv::foundation {

// id_image of a listed row.
enum class ImportStatus { Listed = 1, Imported = 2, Refused = 3 };

inline constexpr auto importSucceededText = "导入成功";
// A number cell past 2^53 in a column of codes: the spreadsheet program kept only its first digits.
inline constexpr auto importImpreciseText = "导入成功,数字超过15位,末尾几位可能已被表格程序改变";
inline constexpr auto importEmptyText = "模板中没有数据，不能进行导入操作！";
inline constexpr auto importNotExcelText = "您没有安装Excel或导入文件不是Excel，不能进行导入操作！";

// ---- the mapping ------------------------------------------------------------------------------

struct ImportField {
    QString field;   // i_fieldid
    QString caption; // i_fieldname
};
// The catalogue of a table in its order.
std::vector<ImportField> importFields(Db& db, const QString& table);

struct MappingRow {
    qint64 id = 0;
    QString caption; // i_excelfield
    QString field;   // i_fieldid, empty when none
    bool selected = false;
};

// Empties qvd_importchk (every operator's rows) and writes one row per caption in sheet order,
// ticked where the catalogue knows the caption.
std::vector<MappingRow> buildImportMapping(Db& db, const QString& table, const QStringList& captions);
void saveMappingRow(Db& db, const MappingRow& row);

// The sheet column each field is read from. Only fields of the catalogue count (a later column
// wins when two name one field), so no caption or typed text ever becomes a column name.
QHash<QString, int> importColumns(const std::vector<MappingRow>& rows, const std::vector<ImportField>& catalogue);

// ---- the rows ---------------------------------------------------------------------------------

struct ImportListRow {
    qint64 id = 0;     // of qvd_importdata
    int sheetRow = 0;  // index into SheetTable::rows
    QString label;     // id_exceldata
    bool selected = true;
    ImportStatus status = ImportStatus::Listed;
    QString statusText;
};

// Empties qvd_importdata and lists every sheet row whose name cell is not blank, in one
// transaction.
std::vector<ImportListRow> buildImportList(Db& db, const platform::SheetTable& sheet, int nameColumn,
                                           const std::function<QString(const QStringList& cells, int sheetRow)>& label,
                                           bool selected);
void saveListSelection(Db& db, const std::vector<ImportListRow>& rows);

// ---- reading cells ----------------------------------------------------------------------------

// A number as a sheet gives it: blanks are `blank`; "1,234.50", "￥12", " -3 ", "1.5E+3" read;
// anything else is not a number.
std::optional<double> parseImportNumber(const QString& text, double blank = 0);
// "导入失败,“<caption>”不是有效的数字!"
QString badNumberText(const QString& caption);

// The cells of one sheet row by field.
class ImportCells {
public:
    ImportCells(const QStringList& cells, const QHash<QString, int>& columns, const QHash<QString, QString>& captions)
        : cells_(cells), columns_(columns), captions_(captions) {}
    bool mapped(const QString& field) const { return columns_.contains(field); }
    // The cell as read; empty when the field is not mapped.
    QString raw(const QString& field) const;
    QString text(const QString& field) const { return raw(field).trimmed(); }
    // Throws ImportRefusal with badNumberText when the cell is not a number.
    double number(const QString& field, double blank = 0) const;

private:
    const QStringList& cells_;
    const QHash<QString, int>& columns_;
    const QHash<QString, QString>& captions_;
};

// A row the import does not write, with the text shown in its status.
class ImportRefusal : public std::runtime_error {
public:
    explicit ImportRefusal(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    QString text() const { return text_; }

private:
    QString text_;
};

// ---- the run ----------------------------------------------------------------------------------

struct ImportTally {
    int count = 0;     // rows counted
    int imported = 0;
    int cancelled = 0; // unticked, or left when the user stopped the run
    bool stopped = false;
    int failed() const { return count - imported - cancelled; }
};

// "导入完毕\r\n\r\n共n条记录\r\n\r\n成功导入…条\r\n\r\n失败…条\r\n\r\n取消导入…条"
QString importSummaryText(const ImportTally& tally);

// Writes one row; throws ImportRefusal for a refused row. Whatever it wrote of a row it then
// refuses, or of a row that fails with a database error, is undone.
using ImportRowWriter = std::function<void(const QStringList& cells)>;
// (rows done, rows to do); false stops the run after the current row.
using ImportProgress = std::function<bool(int done, int total)>;

// Writes the ticked rows in list order, each wholly or not at all, and their statuses; `unlisted`
// sheet rows (without a name) are counted among the failed. A row imported with an imprecise
// number cell in one of `codeColumns` says so in its status.
// A row written with a remark (a default taken for a missing cell) shows the remark, and
// id_image 1, instead of 导入成功; `noteOf` gives the remark of the row just written, or nothing.
using ImportRowNote = std::function<QString()>;
ImportTally runImport(Db& db, const platform::SheetTable& sheet, std::vector<ImportListRow>& rows,
                      const ImportRowWriter& write, const ImportProgress& progress = {}, int unlisted = 0,
                      const std::vector<int>& codeColumns = {}, const ImportRowNote& noteOf = {});

} // namespace tarv::foundation
