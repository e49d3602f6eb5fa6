#pragma once
// A document that books part of another document's lines: goods-in against the lines of audited
// purchase receipts, goods-out against the lines of audited sales documents, while that step is
// a document of its own (the source kind's separateMove). A move line names its source line by
// the link column (the source line's key, `id2` in both tables) and its source document by
// `sourceNumber`; it carries no price. The source line counts what was moved (`line.moved`) and
// cancelled (`line.cancelled`); a line is outstanding while its quantity exceeds the two.
//
// A SourceMove pairs two kinds and names what the kinds do not say:
//
//     const SourceMove goodsIn{.source = "CJ", .move = "RK", .sourceNumber = "j_sn", .total = "rk_zsl", …};
//     DocumentEntry e(db, s, *findKind("RK"));
//     e.start(today);
//     scanSourceLine(db, s, goodsIn, e, "6901234567892", warehouse);
//     e.save({.date = today, .party = …, .warehouse = …, .staff = …});
//
// The move's number and its operator's unsaved lines are handled by the DocumentEntry of the
// move kind, and it is saved through the document writer as every kind is: the writer refuses as
// for any kind ("单据中没有业务发生，不能保存！", "请选择经办人！", "请选择仓库！", a settled period),
// writes the header with its total and, while auditOnSave is off (isOn), the log row "增加未审核" +
// the move's logName …; the caller audits when it is on. Every value a user typed reaches SQL
// bound; table and column names come from the kinds and the descriptor.

#include "foundation/db/connection.h"
#include "foundation/documents/entry.h"
#include "foundation/services/session.h"

#include <optional>

namespace tarv::foundation {

struct SourceMove {
    const char* source;                  // the kind whose lines are booked: "CJ"
    const char* move;                    // the kind that books them: "RK"
    const char* link = "id2";            // the source line's key, in both line tables
    const char* sourceNumber = nullptr;  // the move line's column naming the source document: "j_sn"
    const char* deliveryDate = "t_jhrq"; // of the move line
    const char* total = nullptr;         // the move header's quantity: "rk_zsl"
    const char* logName = nullptr;       // "增加未审核" + this + number in the log: "入库单"
    const char* notFound = nullptr;      // the scan or the line dialog found no outstanding line
    const char* repeated = nullptr;      // the number or the staging holds the line already
    const char* tooMuch = nullptr;       // more than is left on the source line
    const char* zero = nullptr;          // nothing, or less
    // Goods leaving the warehouse: the scan refuses a line whose rest needs more than the
    // warehouse's physical stock (ScanResult::Kind::ShortStock); nullptr: goods coming in.
    const char* scanShortStock = nullptr;
    // Tables of a test's own kinds; nullptr: findKind(source) and findKind(move).
    const DocumentKind* sourceKind = nullptr;
    const DocumentKind* moveKind = nullptr;
};

// `pattern` in the move kind's placeholders (kindsql.h), the source kind's behind "source."
// ({source.lines}, {source.quantity}), the descriptor's as {link}, {sourceNumber},
// {deliveryDate} and {moveTotal}, and {outstanding} the condition of a source line `l` still
// waiting.
QString sourceMoveSql(const SourceMove& m, const char* pattern);

// An outstanding source line as the pickers, the line dialog and the barcode entry see it.
struct SourceLine {
    bool found = false;
    qint64 link = 0;
    QString receipt;      // the source document's number
    QString goods, unit, barcode, productionDate;
    double purchased = 0; // the source line's quantity
    double received = 0;  // moved so far
    double cancelled = 0;
};
// The line of an audited source document with that link (the pseudo goods and disabled goods
// left out); found false when none.
SourceLine sourceLine(Db& db, const SourceMove& m, qint64 link);

// Enter in the barcode box (the text up to a full-width comma "，", trimmed): the oldest
// outstanding line of an audited source document of the warehouse with that barcode becomes a
// line of one piece (renumbering first when another operator holds the number). Repeated when
// the number holds that line already.
ScanResult scanSourceLine(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, const QString& code, const QString& warehouse);

// The line dialog's check: empty when the quantity may still be moved on the source line.
QString moveQuantityRefusal(Db& db, const SourceMove& m, qint64 link, double quantity);
// Appends a line for the source line under the entry's (checked) number; its id, 0 when the
// source line is gone.
qint64 appendMoveLine(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, qint64 link, double quantity, const QString& deliveryDate);
// Changes quantity and delivery date of a move line; `takeOver` makes it the operator's (a
// pending document's line). A line of an audited document stays as it is.
void setMoveLine(Db& db, const Session& s, const SourceMove& m, qint64 lineId, double quantity, const QString& deliveryDate, bool takeOver);
// Whether the number already has a line for the source line.
bool holdsSourceLine(Db& db, const SourceMove& m, const QString& number, qint64 link);
// The sum of the quantities of the number's lines, the pseudo goods left out.
double moveTotal(Db& db, const SourceMove& m, const QString& number);

// The entry's lines are replaced by every outstanding line of the source document (the pseudo
// goods left out) with its whole outstanding quantity; the number of lines written.
int moveWholeSource(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, const QString& source);
// The goods of the source document's first outstanding line whose rest, in base units, exceeds
// the warehouse's stock row of it (goods without a stock row are not caught); empty when none.
QString shortSourceGoods(Db& db, const SourceMove& m, const QString& source, const QString& warehouse);

// ---- the picker's staging rows (qvd_tempspxf2: ghs_sn holds the link, t_zp the source) ------

// The picker's list: the outstanding lines of audited source documents of the warehouse and the
// party, disabled and pseudo goods left out, `goodsClass` narrowing them to exactly that class.
// The source line's columns keep the source kind's names, the link is `id2` and the source's
// number `j_sn`; the goods' names come beside them.
SqlCondition outstandingSourceLines(const SourceMove& m, const QString& warehouse, const QString& party,
                                    const std::optional<QString>& goodsClass = {});
// Drops one of the operator's staging rows.
void unstageSourceLine(Db& db, const Session& s, qint64 stagingId);

// Stages the source line; `repeated` when it is staged already or `number` holds it.
QString stageSourceLine(Db& db, const Session& s, const SourceMove& m, qint64 link, double quantity, const QString& deliveryDate,
                        const QString& number);
void restageSourceLine(Db& db, const Session& s, qint64 stagingId, double quantity, const QString& deliveryDate);
// Copies the operator's staging rows into the lines of `number` in staging order and clears
// them; the count copied. One transaction; nothing goes into a document audited meanwhile.
int copyStagedSourceLines(Db& db, const Session& s, const SourceMove& m, const QString& number);

// ---- saving and pending documents -------------------------------------------------------

// The header total of a pending document from its lines.
void updatePendingMoveTotal(Db& db, const SourceMove& m, const QString& number);
void deletePendingMove(Db& db, const SourceMove& m, const QString& number);

} // namespace tarv::foundation
