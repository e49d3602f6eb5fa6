/*
 * Takes a spreadsheet from its captions to database rows in three stages that share the tables
 * qvd_import, qvd_importchk and qvd_importdata. Captions are first matched to catalogue fields,
 * then the usable sheet rows are listed, and finally the run hands each ticked row to a caller's
 * writer and records the outcome. The mapping and the list are each rebuilt from empty, so ids
 * returned by an earlier build no longer name their rows. Writers read cells by field through the
 * column map, and a bad number surfaces as an exception that the run turns into that row's status.
 */
#include "foundation/imports/imports.h"

#include "foundation/db/dbo.h"
#include "foundation/services/lookups.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace tarv::foundation {

std::vector<ImportField> importFields(Db& db, const QString& table)
{
    std::vector<ImportField> out;
    RowSet rows = openSelect(db, QStringLiteral("SELECT i_fieldid, i_fieldname FROM qvd_import WHERE i_tablename=? ORDER BY id"), {table});
    while (rows.next()) out.push_back({rows.text(QStringLiteral("i_fieldid")), rows.text(QStringLiteral("i_fieldname"))});
    return out;
}

std::vector<MappingRow> buildImportMapping(Db& db, const QString& table, const QStringList& captions)
{
    std::vector<MappingRow> out;
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_importchk"));
    for (const QString& caption : captions) {
        MappingRow row;
        row.caption = caption;
        row.field = getImportFieldId(db, caption, table);
        row.selected = !row.field.isEmpty();
        execSql(db, QStringLiteral("INSERT INTO qvd_importchk (i_excelfield, i_fieldid, i_sele, i_image) VALUES (?, ?, ?, 0)"),
                {caption, row.field.isEmpty() ? QStringLiteral("") : row.field, row.selected ? 1 : 0});
        // Has to be read before the next insert on this connection, which would replace it;
        // saveMappingRow finds the row by this id.
        row.id = getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        out.push_back(row);
    }
    t.commit();
    return out;
}

void saveMappingRow(Db& db, const MappingRow& row)
{
    execSql(db, QStringLiteral("UPDATE qvd_importchk SET i_fieldid=?, i_sele=? WHERE id=?"), {row.field.isEmpty() ? QStringLiteral("") : row.field, row.selected ? 1 : 0, row.id});
}

// A row's position in `rows` is taken as its sheet column, so the vector must keep the caption
// order buildImportMapping gave it, unsorted and unfiltered. Fields "a", "", "a" give a single
// entry, a at column 2. The tick is not consulted here; an empty or uncatalogued field is what
// leaves a column out.
QHash<QString, int> importColumns(const std::vector<MappingRow>& rows, const std::vector<ImportField>& catalogue)
{
    QHash<QString, int> out;
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString& field = rows[i].field;
        if (field.isEmpty()) continue;
        const bool known = std::any_of(catalogue.begin(), catalogue.end(), [&](const ImportField& f) { return f.field == field; });
        if (known) out.insert(field, i);
    }
    return out;
}

std::vector<ImportListRow> buildImportList(Db& db, const platform::SheetTable& sheet, int nameColumn,
                                           const std::function<QString(const QStringList&, int)>& label, bool selected)
{
    std::vector<ImportListRow> out;
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_importdata"));
    // A negative column means there is no name to go by: the table is still emptied and the list
    // comes back empty.
    if (nameColumn >= 0) {
        for (int i = 0; i < int(sheet.rows.size()); ++i) {
            const QStringList& cells = sheet.rows[i];
            if (cells.value(nameColumn).trimmed().isEmpty()) continue;
            ImportListRow row;
            // Keeps the index in the sheet, not in the list, because skipped blank rows make the
            // two differ; runImport fetches the cells by it.
            row.sheetRow = i;
            row.label = label(cells, i);
            row.selected = selected;
            execSql(db, QStringLiteral("INSERT INTO qvd_importdata (id_exceldata, id_sele, id_image, id_status) VALUES (?, ?, 1, '')"),
                    {row.label, selected ? 1 : 0});
            row.id = getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
            out.push_back(std::move(row));
        }
    }
    t.commit();
    return out;
}

void saveListSelection(Db& db, const std::vector<ImportListRow>& rows)
{
    Transaction t(db);
    for (const ImportListRow& row : rows)
        execSql(db, QStringLiteral("UPDATE qvd_importdata SET id_sele=? WHERE id=?"), {row.selected ? 1 : 0, row.id});
    t.commit();
}

// Strips one leading yen sign, then accepts only two shapes. "￥1,234.50" loses the sign, matches
// the grouped form, loses its comma and reads 1234.5; "1,23" matches neither and gives nullopt.
std::optional<double> parseImportNumber(const QString& text, double blank)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return blank;
    if (t.startsWith(QChar(0xFFE5)) || t.startsWith(QChar(0x00A5))) t = t.mid(1).trimmed();
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (grouped.match(t).hasMatch()) t.remove(QLatin1Char(','));
    else if (!plain.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    // The pattern limits the shape but not the size: "1e999" matches it and is turned down here as
    // out of range.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString badNumberText(const QString& caption)
{
    return QStringLiteral("导入失败,“") + caption + QStringLiteral("”不是有效的数字!");
}

QString ImportCells::raw(const QString& field) const
{
    const auto it = columns_.find(field);
    // A row shorter than its header yields an empty string here, so number() gives `blank` for it,
    // just as for an unmapped field.
    return it == columns_.end() ? QString() : cells_.value(*it);
}

double ImportCells::number(const QString& field, double blank) const
{
    const std::optional<double> value = parseImportNumber(raw(field), blank);
    if (!value) throw ImportRefusal(badNumberText(captions_.value(field, field)));
    return *value;
}

QString importSummaryText(const ImportTally& tally)
{
    return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
        .arg(tally.count)
        .arg(tally.imported)
        .arg(tally.failed())
        .arg(tally.cancelled);
}

namespace {

// Outcome of one ticked row, held back until its chunk commits. `written` is separate from the
// status because a row with a note ends as Listed and still counts as imported.
struct RowResult {
    std::size_t index;
    ImportStatus status;
    QString text;
    bool written = false;
};

} // namespace

ImportTally runImport(Db& db, const platform::SheetTable& sheet, std::vector<ImportListRow>& rows,
                      const ImportRowWriter& write, const ImportProgress& progress, int unlisted,
                      const std::vector<int>& codeColumns, const ImportRowNote& noteOf)
{
    ImportTally tally;
    // Unlisted rows enter only the count, so failed() picks them up: 10 listed and 2 unlisted,
    // with 6 imported and 3 unticked, give 12 - 6 - 3 = 3 failed.
    tally.count = int(rows.size()) + unlisted;
    const int total = int(std::count_if(rows.begin(), rows.end(), [](const ImportListRow& r) { return r.selected; }));
    // Rows are committed in chunks: each row is a savepoint of its own, so a refused or failed
    // row leaves nothing, and a stop keeps every row done before it.
    constexpr int chunkRows = 500;
    int done = 0;
    std::size_t next = 0;
    while (next < rows.size() && !tally.stopped) {
        std::vector<RowResult> results;
        Transaction chunk(db);
        // The chunk limit counts results, so unticked rows pass through without using up any of
        // the 500.
        for (; next < rows.size() && int(results.size()) < chunkRows && !tally.stopped; ++next) {
            ImportListRow& row = rows[next];
            if (!row.selected) {
                ++tally.cancelled;
                continue;
            }
            RowResult r{next, ImportStatus::Imported, QString::fromUtf8(importSucceededText)};
            try {
                Transaction one(db);
                write(sheet.rows.value(row.sheetRow));
                one.commit();
                r.written = true;
                for (int column : codeColumns)
                    if (sheet.impreciseCells.count({row.sheetRow, column})) r.text = QString::fromUtf8(importImpreciseText);
                // Asked only after the row's own commit; a note replaces the imprecise-number text
                // set just above.
                if (const QString note = noteOf ? noteOf() : QString(); !note.isEmpty()) {
                    r.status = ImportStatus::Listed;
                    r.text = note;
                }
            } catch (const ImportRefusal& e) {
                r.status = ImportStatus::Refused;
                r.text = e.text();
            } catch (const DbError& e) {
                // A full disk or a broken file ends the whole transaction, not just the row: the
                // run stops there instead of going on outside it.
                if (sqlite3_get_autocommit(db.handle()) != 0) throw;
                r.status = ImportStatus::Refused;
                r.text = QStringLiteral("导入失败,") + e.message();
            }
            // Runs outside the row's savepoint, so a refused row keeps its status though its data
            // is undone, yet inside the chunk, so status and data commit together.
            execSql(db, QStringLiteral("UPDATE qvd_importdata SET id_image=?, id_status=? WHERE id=?"), {int(r.status), r.text, row.id});
            results.push_back(std::move(r));
            ++done;
            if (progress && !progress(done, total)) tally.stopped = true;
        }
        chunk.commit();
        // Copied only after the commit, so the caller's rows never show the outcome of a chunk
        // that was rolled back.
        for (RowResult& r : results) {
            rows[r.index].status = r.status;
            rows[r.index].statusText = std::move(r.text);
            if (r.written) ++tally.imported;
        }
    }
    if (tally.stopped) {
        // `next` is already past the last finished row, so whatever remains, ticked or not, is
        // counted once as cancelled.
        for (; next < rows.size(); ++next) ++tally.cancelled;
    }
    return tally;
}

} // namespace tarv::foundation
