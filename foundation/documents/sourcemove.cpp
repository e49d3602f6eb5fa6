/*
 * Fills a pending document with lines taken from the lines of an earlier document with status 1,
 * each new line keeping the source document's number and a link to the source line. One set of SQL
 * patterns serves every pair of kinds, since SourceMove supplies the kinds and the columns that
 * differ. Lines arrive by a barcode scan, one at a time by link, as a whole source document, or
 * through the staging table qvd_tempspxf2, where an operator collects rows before copying them
 * over in one step. The moved and cancelled quantities of the source are only read here. Lines and
 * headers are changed or deleted only while the document is not audited.
 */
#include "foundation/documents/sourcemove.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/insert_p.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/notices.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/rounding.h"

namespace tarv::foundation {

namespace {

const DocumentKind& sourceKindOf(const SourceMove& m)
{
    // A kind set directly wins over the lookup by code. Without one, m.source must be a code that
    // findKind knows, because the result is dereferenced at once.
    return m.sourceKind ? *m.sourceKind : *findKind(QLatin1String(m.source));
}

const DocumentKind& moveKindOf(const SourceMove& m)
{
    return m.moveKind ? *m.moveKind : *findKind(QLatin1String(m.move));
}

} // namespace

// Turns a pattern into SQL for one move: plain placeholders name columns of the document being
// filled, those starting with "source." columns of the document drawn from. A pattern with
// {outstanding} must give the source lines the alias l. Such a line has something left to move:
// with 10 bought, 6 moved and 3 cancelled, 10 > 9 holds; with 4 cancelled it no longer does.
QString sourceMoveSql(const SourceMove& m, const char* pattern)
{
    // This replacement has to come before kindSql, since the inserted text itself contains
    // {source...} placeholders that kindSql must still fill.
    const QByteArray text = QByteArray(pattern).replace(
        "{outstanding}", "coalesce(l.{source.quantity},0)>coalesce(l.{source.moved},0)+coalesce(l.{source.cancelled},0)");
    return kindSql(moveKindOf(m), {"source", sourceKindOf(m)}, text.constData(),
                   {{"{link}", m.link}, {"{sourceNumber}", m.sourceNumber}, {"{deliveryDate}", m.deliveryDate}, {"{moveTotal}", m.total}});
}

namespace {

// The fixed aliases let readSourceLine read a line of any source kind by the same names. The
// statement around it must call the source lines l.
const char* const sourceLineColumns =
    "l.{link} AS link, l.{source.lineNumber} AS source, l.g_sn, l.dw_name, l.g_sptm, coalesce(l.{source.productionDate},'') AS batch, "
    "coalesce(l.{source.quantity},0) AS bought, coalesce(l.{source.moved},0) AS moved, "
    "coalesce(l.{source.cancelled},0) AS cancelled";

// The caller must have moved the row set onto a row with next(). Setting found tells a line that
// was read from the empty SourceLine returned when nothing matched.
SourceLine readSourceLine(RowSet& rs)
{
    SourceLine r;
    r.found = true;
    r.link = rs.integer(QStringLiteral("link"));
    r.receipt = rs.text(QStringLiteral("source"));
    r.goods = rs.text(QStringLiteral("g_sn"));
    r.unit = rs.text(QStringLiteral("dw_name"));
    r.barcode = rs.text(QStringLiteral("g_sptm"));
    r.productionDate = rs.text(QStringLiteral("batch"));
    r.purchased = rs.number(QStringLiteral("bought"));
    r.received = rs.number(QStringLiteral("moved"));
    r.cancelled = rs.number(QStringLiteral("cancelled"));
    return r;
}

// Any status other than 0 or NULL counts as audited. A number that has no header row yet counts as
// not audited, so its lines can still be changed before the header is saved.
bool moveAudited(Db& db, const SourceMove& m, const QString& number)
{
    return !getScalar(db, sourceMoveSql(m, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"), {number}).isEmpty();
}

// What the callers decide for a new line; goods, unit, production date and link come from the
// source line. The base value is the quantity times the unit factor and must be worked out by the
// caller.
struct MoveLineValues {
    QString number, barcode, deliveryDate;
    double quantity = 0, base = 0;
};

// Writes one line under the operator's name and returns its row id. The barcode is taken from the
// values, not the source line, because a scan passes the text it read.
qint64 insertMoveLine(Db& db, const Session& s, const SourceMove& m, const SourceLine& from, const MoveLineValues& v)
{
    const DocumentKind& k = moveKindOf(m);
    Insert row;
    row.set(k.lineNumber, v.number)
        .set(k.line.quantity, v.quantity)
        .set("g_sn", from.goods)
        .set("a_name", s.operatorName)
        .set(m.sourceNumber, from.receipt)
        .set(m.link, from.link)
        .set(m.deliveryDate, v.deliveryDate)
        .set(k.line.baseQuantity, v.base)
        .set("dw_name", from.unit)
        .set("g_sptm", v.barcode)
        .set(k.line.productionDate, from.productionDate);
    row.run(db, k.lines);
    // Must directly follow the insert on the same connection, as another insert in between would
    // change the id reported.
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QString todayIfEmpty(const QString& date, const Session& s)
{
    return date.isEmpty() ? s.clock.today() : date;
}

} // namespace

// Finds a line only if its document has status 1, its goods are not flagged in g_jy and are not
// the pseudo goods. A line already moved in full is still found; callers compare the quantities
// themselves.
SourceLine sourceLine(Db& db, const SourceMove& m, qint64 link)
{
    RowSet rs = openSelect(db,
                           QStringLiteral("SELECT ") + sourceMoveSql(m, sourceLineColumns)
                               + sourceMoveSql(m, " FROM {source.lines} l JOIN qvd_goods g ON g.g_sn=l.g_sn AND coalesce(g.g_jy,0)=0 "
                                                  "WHERE l.{link}=? AND l.g_sn<>? AND EXISTS (SELECT 1 FROM {source.header} h "
                                                  "WHERE h.{source.number}=l.{source.lineNumber} AND h.{source.status}=1) ORDER BY l.id LIMIT 1"),
                           {link, QString::fromLatin1(pseudoGoodsSn)});
    if (!rs.next()) return {};
    return readSourceLine(rs);
}

// Adds one piece of the oldest line with this barcode that still has something to move in the
// warehouse. An empty code or one without a match returns the untouched default result.
ScanResult scanSourceLine(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, const QString& code, const QString& warehouse)
{
    ScanResult r;
    // Only the text before the first full-width comma is the barcode.
    const QString text = code.section(QStringLiteral("，"), 0, 0).trimmed();
    if (text.isEmpty()) return r;
    RowSet rs = openSelect(db,
                           QStringLiteral("SELECT ") + sourceMoveSql(m, sourceLineColumns)
                               + sourceMoveSql(m, " FROM {source.lines} l JOIN {source.header} h ON h.{source.number}=l.{source.lineNumber} "
                                                  "AND h.{source.status}=1 AND h.{source.warehouse}=? "
                                                  "WHERE l.g_sptm=? AND l.g_sn<>? AND {outstanding} ORDER BY l.id LIMIT 1"),
                           {warehouse, text, QString::fromLatin1(pseudoGoodsSn)});
    if (!rs.next()) return r;
    const SourceLine line = readSourceLine(rs);
    if (holdsSourceLine(db, m, e.number(), line.link)) {
        r.kind = ScanResult::Kind::Repeated;
        return r;
    }
    // One piece is taken, but the line's whole rest must be there to be issued later.
    if (m.scanShortStock
        && roundTo((line.purchased - line.received) * getUnitFactor(db, line.goods, line.unit), 6)
               > getStockQty(db, warehouse, line.goods).toDouble()) {
        // With 10 bought, 4 received, none cancelled and a unit factor of 12, 72 base units are
        // needed, so a stock of 60 stops the scan although one piece would be covered.
        r.kind = ScanResult::Kind::ShortStock;
        return r;
    }

    // The line must be written under the number handed to the callback, not one read from e
    // earlier, because the entry may be renumbered on the way; the result passes that on to the
    // caller.
    r.renumbered = e.writeOwnLines([&](const QString& number) {
                        r.lineId = insertMoveLine(db, s, m, line, {number, text, s.clock.today(), 1, getUnitFactor(db, line.goods, line.unit)});
                        return 1;
                    }).renumbered;
    r.kind = ScanResult::Kind::Added;
    return r;
}

// Returns an empty text when the quantity may be moved. With 10 bought and 7 received, 3 passes
// and 3.5 is too much.
QString moveQuantityRefusal(Db& db, const SourceMove& m, qint64 link, double quantity)
{
    const SourceLine line = sourceLine(db, m, link);
    // Quantities are stored to six places: 0.1 + 0.2 must not exceed 0.3.
    if (line.purchased < roundTo(quantity + line.received, 6)) return QString::fromUtf8(m.tooMuch);
    // The quantity box refuses the minus key; a negative value would move goods back.
    if (!(quantity > 0)) return QString::fromUtf8(m.zero);
    return {};
}

// Returns the new row id, or 0 when the link leads to no usable source line. Neither the quantity
// nor a repeated link is checked here; moveQuantityRefusal and holdsSourceLine answer those
// questions beforehand.
qint64 appendMoveLine(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, qint64 link, double quantity, const QString& deliveryDate)
{
    const SourceLine line = sourceLine(db, m, link);
    if (!line.found) return 0;
    qint64 id = 0;
    e.writeOwnLines([&](const QString& number) {
        id = insertMoveLine(db, s, m, line,
                            {number, line.barcode, todayIfEmpty(deliveryDate, s), quantity, quantity * getUnitFactor(db, line.goods, line.unit)});
        return 1;
    });
    return id;
}

// Does nothing when the line is gone or its document is audited. The base quantity is recomputed
// from the line's own unit so that both quantities stay in step: 3 at a factor of 12 gives 36.
// With takeOver the line also passes to the current operator; otherwise it keeps its name.
void setMoveLine(Db& db, const Session& s, const SourceMove& m, qint64 lineId, double quantity, const QString& deliveryDate, bool takeOver)
{
    const Record line = readRecord(db, sourceMoveSql(m, "SELECT {lineNumber} AS number, g_sn, dw_name FROM {lines} WHERE id=?"), {lineId});
    if (line.isEmpty() || moveAudited(db, m, line.text(QStringLiteral("number")))) return;
    const double base = quantity * getUnitFactor(db, line.text(QStringLiteral("g_sn")), line.text(QStringLiteral("dw_name")));
    if (takeOver)
        execSql(db, sourceMoveSql(m, "UPDATE {lines} SET {quantity}=?, {baseQuantity}=?, {deliveryDate}=?, a_name=? WHERE id=?"),
                {quantity, base, todayIfEmpty(deliveryDate, s), s.operatorName, lineId});
    else
        execSql(db, sourceMoveSql(m, "UPDATE {lines} SET {quantity}=?, {baseQuantity}=?, {deliveryDate}=? WHERE id=?"),
                {quantity, base, todayIfEmpty(deliveryDate, s), lineId});
}

// Looks at the lines of every operator under this number, but not at other documents that draw on
// the same source line.
bool holdsSourceLine(Db& db, const SourceMove& m, const QString& number, qint64 link)
{
    return !getScalar(db, sourceMoveSql(m, "SELECT id FROM {lines} WHERE {lineNumber}=? AND {link}=? LIMIT 1"), {number, link}).isEmpty();
}

double moveTotal(Db& db, const SourceMove& m, const QString& number)
{
    return quantityTotal(db, moveKindOf(m), number);
}

// Replaces the operator's own lines with the outstanding lines of one source document and returns
// the number of lines written. The old lines must go first, or the source lines they hold would
// appear twice.
int moveWholeSource(Db& db, Session& s, const SourceMove& m, DocumentEntry& e, const QString& source)
{
    return e.writeOwnLines([&](const QString& number) {
        // Only the operator's own lines hold the number now.
        e.deleteOwnLines();
        // The base quantity is a share of the source line's own, with no unit factor looked up: 10
        // bought as 120 base units with 4 moved and none cancelled leaves 6 * 120 / 10 = 72. The
        // CASE avoids dividing by a zero quantity.
        return execSql(db,
                              sourceMoveSql(m, "INSERT INTO {lines} ({lineNumber}, {quantity}, {baseQuantity}, g_sn, a_name, {sourceNumber}, {link}, "
                                               "dw_name, g_sptm, {deliveryDate}, {productionDate}) "
                                               "SELECT ?, coalesce(l.{source.quantity},0)-coalesce(l.{source.moved},0), "
                                               "CASE WHEN coalesce(l.{source.quantity},0)<>0 THEN (coalesce(l.{source.quantity},0)-coalesce(l.{source.moved},0))"
                                               "*coalesce(l.{source.baseQuantity},0)/l.{source.quantity} ELSE 0 END, "
                                               "l.g_sn, ?, l.{source.lineNumber}, l.{link}, l.dw_name, l.g_sptm, ?, coalesce(l.{source.productionDate},'') "
                                               "FROM {source.lines} l "
                                               "WHERE l.{source.lineNumber}=? AND l.g_sn<>? AND {outstanding} "
                                               "AND EXISTS (SELECT 1 FROM {source.header} h WHERE h.{source.number}=l.{source.lineNumber} "
                                               "AND h.{source.status}=1) ORDER BY l.id"),
                              {number, s.operatorName, s.clock.today(), source, QString::fromLatin1(pseudoGoodsSn)});
    }).lines;
}

// Returns the first goods whose remaining quantity exceeds the stock, or an empty text. The
// comparison is in base units: 10 bought as 120, 4 moved and 1 cancelled leaves 5 * 120 / 10 = 60,
// which a stock of 50 does not cover.
QString shortSourceGoods(Db& db, const SourceMove& m, const QString& source, const QString& warehouse)
{
    return getScalar(db,
                     sourceMoveSql(m, "SELECT l.g_sn FROM {source.lines} l JOIN qvd_kcsp k ON k.g_sn=l.g_sn AND k.ck_sn=? "
                                      "WHERE l.{source.lineNumber}=? AND l.g_sn<>? AND {outstanding} "
                                      "AND CASE WHEN coalesce(l.{source.quantity},0)<>0 "
                                      "THEN (coalesce(l.{source.quantity},0)-coalesce(l.{source.moved},0)-coalesce(l.{source.cancelled},0))"
                                      "*coalesce(l.{source.baseQuantity},0)/l.{source.quantity} ELSE 0 END > coalesce(k.kc_sl,0) ORDER BY l.id LIMIT 1"),
                     {warehouse, source, QString::fromLatin1(pseudoGoodsSn)});
}

// ---- staging ------------------------------------------------------------------------------

SqlCondition outstandingSourceLines(const SourceMove& m, const QString& warehouse, const QString& party, const std::optional<QString>& goodsClass)
{
    // Builds the query for a pick list without running it. Moved and cancelled keep the source
    // kind's own column names, so a reader must take those names from the kind.
    QString sql = sourceMoveSql(m, "SELECT l.id, l.{link} AS id2, l.{source.lineNumber} AS j_sn, l.g_sn, g.g_name, g.g_jm, l.dw_name, g.gg_name, "
                                   "g.color_name, l.g_sptm, l.{source.quantity}, coalesce(l.{source.moved},0) AS {source.moved}, "
                                   "coalesce(l.{source.cancelled},0) AS {source.cancelled}, l.{source.productionDate} "
                                   "FROM {source.lines} l JOIN {source.header} h ON h.{source.number}=l.{source.lineNumber} "
                                   "JOIN qvd_goods g ON g.g_sn=l.g_sn "
                                   "WHERE h.{source.status}=1 AND h.{source.warehouse}=? AND h.{source.party}=? AND {outstanding} AND g.g_jy=0 "
                                   "AND l.g_sn<>?");
    SqlParams values{warehouse, party, QString::fromLatin1(pseudoGoodsSn)};
    // No class given means goods of every class, while an empty string still filters on an empty
    // class. The value is appended last because its question mark comes last in the text.
    if (goodsClass) {
        sql += QStringLiteral(" AND g.gc_sn=?");
        values << *goodsClass;
    }
    sql += QStringLiteral(" ORDER BY l.") + sourceMoveSql(m, "{source.lineNumber}") + QStringLiteral(", l.g_sn, l.id");
    return {sql, values};
}

void unstageSourceLine(Db& db, const Session& s, qint64 stagingId)
{
    // The operator's name keeps it to the operator's own rows.
    execSql(db, QStringLiteral("DELETE FROM qvd_tempspxf2 WHERE id=? AND a_name=?"), {stagingId, s.operatorName});
}

// Returns an empty text when the line was staged, else the message to show. The staging table has
// no column filled with the document number, so staged rows belong to the operator alone; the
// number serves only to find a line the document already holds. The quantity is not checked.
QString stageSourceLine(Db& db, const Session& s, const SourceMove& m, qint64 link, double quantity, const QString& deliveryDate,
                        const QString& number)
{
    const SourceLine line = sourceLine(db, m, link);
    if (!line.found) return QString::fromUtf8(m.notFound);
    // Here ghs_sn holds the link as text and t_zp the source document's number;
    // copyStagedSourceLines relies on the same use of both columns.
    const bool staged = !getScalar(db, QStringLiteral("SELECT id FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? AND t_zp=? LIMIT 1"),
                                   {s.operatorName, QString::number(link), line.receipt})
                             .isEmpty();
    if (staged || holdsSourceLine(db, m, number, link)) return QString::fromUtf8(m.repeated);
    execSql(db,
            QStringLiteral("INSERT INTO qvd_tempspxf2 (a_name, g_sn, ghs_sn, t_zp, ts_sl, ts_zsl, dw_name, g_sptm, t_scrq, t_jhrq) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.operatorName, line.goods, QString::number(link), line.receipt, quantity, quantity * getUnitFactor(db, line.goods, line.unit),
             line.unit, line.barcode, line.productionDate, todayIfEmpty(deliveryDate, s)});
    return {};
}

void restageSourceLine(Db& db, const Session& s, qint64 stagingId, double quantity, const QString& deliveryDate)
{
    // Reading with the operator's name leaves rows of others untouched, which is why the update
    // below can go by id alone.
    const Record row = readRecord(db, QStringLiteral("SELECT g_sn, dw_name FROM qvd_tempspxf2 WHERE id=? AND a_name=?"), {stagingId, s.operatorName});
    if (row.isEmpty()) return;
    execSql(db, QStringLiteral("UPDATE qvd_tempspxf2 SET ts_sl=?, ts_zsl=?, t_jhrq=? WHERE id=?"),
            {quantity, quantity * getUnitFactor(db, row.text(QStringLiteral("g_sn")), row.text(QStringLiteral("dw_name"))),
             todayIfEmpty(deliveryDate, s), stagingId});
}

// Copies the operator's staged rows into the document and returns how many were written, 0 when it
// is audited. The staged link is cast back from text to a number, so "57" becomes 57.
int copyStagedSourceLines(Db& db, const Session& s, const SourceMove& m, const QString& number)
{
    Transaction t(db);
    int n = 0;
    if (!moveAudited(db, m, number))
        n = execSql(db,
                    sourceMoveSql(m, "INSERT INTO {lines} ({lineNumber}, {quantity}, g_sn, a_name, {sourceNumber}, {link}, {baseQuantity}, "
                                     "dw_name, g_sptm, {deliveryDate}, {productionDate}) "
                                     "SELECT ?, ts_sl, g_sn, a_name, t_zp, CAST(ghs_sn AS INTEGER), ts_zsl, dw_name, g_sptm, t_jhrq, coalesce(t_scrq,'') "
                                     "FROM qvd_tempspxf2 WHERE a_name=? AND coalesce(g_sn,'')<>'' ORDER BY id"),
                    {number, s.operatorName});
    // Must come after the insert, which reads the staged rows, and before the commit, so that copy
    // and clearing take effect together. It runs for an audited document too.
    clearTempLines(db, s);
    t.commit();
    return n;
}

// ---- saving and pending documents -------------------------------------------------------

void updatePendingMoveTotal(Db& db, const SourceMove& m, const QString& number)
{
    // The status condition leaves the total of an audited document as it was booked. Without a
    // header row nothing is updated.
    execSql(db, sourceMoveSql(m, "UPDATE {header} SET {moveTotal}=? WHERE {number}=? AND coalesce({status},0)=0"),
            {moveTotal(db, m, number), number});
}

// Removes the lines of all operators together with the header, in one transaction. An audited
// document is left before the first delete, and the deletion is announced only on the path that
// really deletes.
void deletePendingMove(Db& db, const SourceMove& m, const QString& number)
{
    Transaction t(db);
    if (moveAudited(db, m, number)) return;
    execSql(db, sourceMoveSql(m, "DELETE FROM {lines} WHERE {lineNumber}=?"), {number});
    execSql(db, sourceMoveSql(m, "DELETE FROM {header} WHERE {number}=?"), {number});
    announce(db, moveKindOf(m), number, DocumentChange::Deleted);
    t.commit();
}

} // namespace tarv::foundation
