#include "foundation/documents/goodsin.h"

#include "foundation/db/dbo.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QScopeGuard>

namespace tarv::foundation {

namespace {

// A receipt line still waiting for goods: bought more than received and cancelled.
const char* const outstanding = "coalesce(l.jh_sl,0)>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0)";

QString withOutstanding(const char* pattern)
{
    return QString::fromUtf8(pattern).replace(QStringLiteral("{outstanding}"), QLatin1String(outstanding));
}

bool isAudited(Db& db, const QString& number)
{
    return !getScalar(db, QStringLiteral("SELECT id FROM qvd_rkd WHERE gl_djh=? AND coalesce(rk_status,0)<>0 LIMIT 1"), {number}).isEmpty();
}

ReceiptLine readReceiptLine(RowSet& rs)
{
    ReceiptLine r;
    r.found = true;
    r.link = rs.integer(QStringLiteral("id2"));
    r.receipt = rs.text(QStringLiteral("j_sn"));
    r.goods = rs.text(QStringLiteral("g_sn"));
    r.unit = rs.text(QStringLiteral("dw_name"));
    r.barcode = rs.text(QStringLiteral("g_sptm"));
    r.productionDate = rs.text(QStringLiteral("t_scrq"));
    r.purchased = rs.number(QStringLiteral("jh_sl"));
    r.received = rs.number(QStringLiteral("jh_rksl"));
    r.cancelled = rs.number(QStringLiteral("jh_qxsl"));
    return r;
}

const char* const receiptLineColumns = "l.id2, l.j_sn, l.g_sn, l.dw_name, l.g_sptm, coalesce(l.t_scrq,'') AS t_scrq, "
                                       "coalesce(l.jh_sl,0) AS jh_sl, coalesce(l.jh_rksl,0) AS jh_rksl, coalesce(l.jh_qxsl,0) AS jh_qxsl";

struct NewLine {
    QString number, goods, receipt, unit, barcode, productionDate, deliveryDate;
    qint64 link = 0;
    double quantity = 0, base = 0;
};

qint64 insertLine(Db& db, const Session& s, const NewLine& l)
{
    execSql(db,
            QStringLiteral("INSERT INTO qvd_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, t_jhrq, rk_zsl, dw_name, g_sptm, t_scrq) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {l.number, l.quantity, l.goods, s.operatorName, l.receipt, l.link, l.deliveryDate, l.base, l.unit, l.barcode, l.productionDate});
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

QString dateOr(const QString& date, const Session& s)
{
    return date.isEmpty() ? s.clock.today() : date;
}

} // namespace

ReceiptLine receiptLine(Db& db, qint64 link)
{
    RowSet rs = openSelect(db,
                           QStringLiteral("SELECT ") + QLatin1String(receiptLineColumns)
                               + QStringLiteral(" FROM qvd_jhsp l JOIN qvd_goods g ON g.g_sn=l.g_sn AND coalesce(g.g_jy,0)=0 "
                                                "WHERE l.id2=? AND l.g_sn<>? AND EXISTS (SELECT 1 FROM qvd_jhd h WHERE h.j_sn=l.j_sn AND h.j_status=1) "
                                                "ORDER BY l.id LIMIT 1"),
                           {link, QString::fromLatin1(pseudoGoodsSn)});
    if (!rs.next()) return {};
    return readReceiptLine(rs);
}

ScanResult scanGoodsIn(Db& db, Session& s, DocumentEntry& e, const QString& code, const QString& warehouse)
{
    ScanResult r;
    const QString text = code.section(QStringLiteral("，"), 0, 0).trimmed();
    if (text.isEmpty()) return r;
    RowSet rs = openSelect(db,
                           QStringLiteral("SELECT ") + QLatin1String(receiptLineColumns)
                               + withOutstanding(" FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn AND h.j_status=1 AND h.ck_sn=? "
                                                 "WHERE l.g_sptm=? AND l.g_sn<>? AND {outstanding} ORDER BY l.id LIMIT 1"),
                           {warehouse, text, QString::fromLatin1(pseudoGoodsSn)});
    if (!rs.next()) return r;
    const ReceiptLine line = readReceiptLine(rs);
    if (holdsReceiptLine(db, e.number(), line.link)) {
        r.kind = ScanResult::Kind::Repeated;
        return r;
    }

    Transaction t(db);
    // A failure rolls the move of the lines back, so the number goes back with it.
    const QString before = e.number();
    auto keep = qScopeGuard([&] { e.setNumber(before, e.date()); });
    r.renumbered = e.ensureOwnNumber();
    r.lineId = insertLine(db, s, {e.number(), line.goods, line.receipt, line.unit, text, line.productionDate, s.clock.today(), line.link, 1,
                                  getUnitFactor(db, line.goods, line.unit)});
    r.kind = ScanResult::Kind::Added;
    t.commit();
    keep.dismiss();
    return r;
}

QString goodsInQuantityRefusal(Db& db, qint64 link, double quantity)
{
    const ReceiptLine line = receiptLine(db, link);
    // Quantities are stored to six places: 0.1 + 0.2 must not exceed 0.3.
    if (line.purchased < roundTo(quantity + line.received, 6)) return QString::fromUtf8(goodsInTooMuchText);
    // The quantity box refuses the minus key; a negative value would take goods out.
    if (!(quantity > 0)) return QString::fromUtf8(goodsInZeroText);
    return {};
}

qint64 appendGoodsInLine(Db& db, Session& s, DocumentEntry& e, qint64 link, double quantity, const QString& deliveryDate)
{
    const ReceiptLine line = receiptLine(db, link);
    if (!line.found) return 0;
    Transaction t(db);
    const QString before = e.number();
    auto keep = qScopeGuard([&] { e.setNumber(before, e.date()); });
    e.ensureOwnNumber();
    const qint64 id = insertLine(db, s, {e.number(), line.goods, line.receipt, line.unit, line.barcode, line.productionDate,
                                         dateOr(deliveryDate, s), line.link, quantity, quantity * getUnitFactor(db, line.goods, line.unit)});
    t.commit();
    keep.dismiss();
    return id;
}

void setGoodsInLine(Db& db, const Session& s, qint64 lineId, double quantity, const QString& deliveryDate, bool takeOver)
{
    const Record line = readRecord(db, QStringLiteral("SELECT gl_djh, g_sn, dw_name FROM qvd_rksp WHERE id=?"), {lineId});
    if (line.isEmpty() || isAudited(db, line.text(QStringLiteral("gl_djh")))) return;
    const double base = quantity * getUnitFactor(db, line.text(QStringLiteral("g_sn")), line.text(QStringLiteral("dw_name")));
    if (takeOver)
        execSql(db, QStringLiteral("UPDATE qvd_rksp SET rk_sl=?, rk_zsl=?, t_jhrq=?, a_name=? WHERE id=?"),
                {quantity, base, dateOr(deliveryDate, s), s.operatorName, lineId});
    else
        execSql(db, QStringLiteral("UPDATE qvd_rksp SET rk_sl=?, rk_zsl=?, t_jhrq=? WHERE id=?"), {quantity, base, dateOr(deliveryDate, s), lineId});
}

bool holdsReceiptLine(Db& db, const QString& number, qint64 link)
{
    return !getScalar(db, QStringLiteral("SELECT id FROM qvd_rksp WHERE gl_djh=? AND id2=? LIMIT 1"), {number, link}).isEmpty();
}

double goodsInTotal(Db& db, const QString& number)
{
    return getScalar(db, QStringLiteral("SELECT coalesce(sum(rk_sl),0) FROM qvd_rksp WHERE gl_djh=? AND g_sn<>?"), {number, QString::fromLatin1(pseudoGoodsSn)}).toDouble();
}

int receiveWholeReceipt(Db& db, Session& s, DocumentEntry& e, const QString& receipt)
{
    Transaction t(db);
    const QString before = e.number();
    auto keep = qScopeGuard([&] { e.setNumber(before, e.date()); });
    e.ensureOwnNumber();
    // Only the operator's own lines hold the number now.
    e.deleteOwnLines();
    const int n = execSql(db,
                          withOutstanding(
                              "INSERT INTO qvd_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, dw_name, g_sptm, t_jhrq, t_scrq) "
                              "SELECT ?, coalesce(l.jh_sl,0)-coalesce(l.jh_rksl,0), "
                              "CASE WHEN coalesce(l.jh_sl,0)<>0 THEN (coalesce(l.jh_sl,0)-coalesce(l.jh_rksl,0))*coalesce(l.jh_zsl,0)/l.jh_sl ELSE 0 END, "
                              "l.g_sn, ?, l.j_sn, l.id2, l.dw_name, l.g_sptm, ?, coalesce(l.t_scrq,'') FROM qvd_jhsp l "
                              "WHERE l.j_sn=? AND l.g_sn<>? AND {outstanding} "
                              "AND EXISTS (SELECT 1 FROM qvd_jhd h WHERE h.j_sn=l.j_sn AND h.j_status=1) ORDER BY l.id"),
                          {e.number(), s.operatorName, s.clock.today(), receipt, QString::fromLatin1(pseudoGoodsSn)});
    t.commit();
    keep.dismiss();
    return n;
}

// ---- staging ------------------------------------------------------------------------------

QString stageReceiptLine(Db& db, const Session& s, qint64 link, double quantity, const QString& deliveryDate, const QString& number)
{
    const ReceiptLine line = receiptLine(db, link);
    if (!line.found) return QString::fromUtf8(goodsInNotFoundText);
    const bool staged = !getScalar(db, QStringLiteral("SELECT id FROM qvd_tempspxf2 WHERE a_name=? AND ghs_sn=? AND t_zp=? LIMIT 1"),
                                   {s.operatorName, QString::number(link), line.receipt})
                             .isEmpty();
    if (staged || holdsReceiptLine(db, number, link)) return QString::fromUtf8(goodsInRepeatedText);
    execSql(db,
            QStringLiteral("INSERT INTO qvd_tempspxf2 (a_name, g_sn, ghs_sn, t_zp, ts_sl, ts_zsl, dw_name, g_sptm, t_scrq, t_jhrq) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.operatorName, line.goods, QString::number(link), line.receipt, quantity, quantity * getUnitFactor(db, line.goods, line.unit),
             line.unit, line.barcode, line.productionDate, dateOr(deliveryDate, s)});
    return {};
}

void restageReceiptLine(Db& db, const Session& s, qint64 stagingId, double quantity, const QString& deliveryDate)
{
    const Record row = readRecord(db, QStringLiteral("SELECT g_sn, dw_name FROM qvd_tempspxf2 WHERE id=? AND a_name=?"), {stagingId, s.operatorName});
    if (row.isEmpty()) return;
    execSql(db, QStringLiteral("UPDATE qvd_tempspxf2 SET ts_sl=?, ts_zsl=?, t_jhrq=? WHERE id=?"),
            {quantity, quantity * getUnitFactor(db, row.text(QStringLiteral("g_sn")), row.text(QStringLiteral("dw_name"))), dateOr(deliveryDate, s),
             stagingId});
}

int copyStagedReceiptLines(Db& db, const Session& s, const QString& number)
{
    Transaction t(db);
    int n = 0;
    if (!isAudited(db, number))
        n = execSql(db,
                    QStringLiteral("INSERT INTO qvd_rksp (gl_djh, rk_sl, g_sn, a_name, j_sn, id2, rk_zsl, dw_name, g_sptm, t_jhrq, t_scrq) "
                                   "SELECT ?, ts_sl, g_sn, a_name, t_zp, CAST(ghs_sn AS INTEGER), ts_zsl, dw_name, g_sptm, t_jhrq, coalesce(t_scrq,'') "
                                   "FROM qvd_tempspxf2 WHERE a_name=? AND coalesce(g_sn,'')<>'' ORDER BY id"),
                    {number, s.operatorName});
    clearTempLines(db, s);
    t.commit();
    return n;
}

// ---- saving and pending documents -------------------------------------------------------

QString goodsInRefusal(DocumentEntry& e, const GoodsInHeader& h)
{
    if (e.ownLineCount() == 0) return QStringLiteral("单据中没有业务发生，不能保存！");
    if (h.staff.isEmpty()) return QStringLiteral("请选择经办人！");
    if (h.warehouse.isEmpty()) return QStringLiteral("请选择仓库！");
    return {};
}

EntrySave saveGoodsIn(Db& db, Session& s, DocumentEntry& e, const GoodsInHeader& h)
{
    EntrySave r;
    r.message = goodsInRefusal(e, h);
    if (!r.message.isEmpty()) return r;
    const int count = e.ownLineCount();

    Transaction t(db);
    const QString before = e.number();
    auto keep = qScopeGuard([&] { e.setNumber(before, e.date()); });
    // A header saved under the number meanwhile, or another operator's lines under it: the next
    // number free in both tables, taken under the write lock, so each document keeps its own lines.
    const bool headerTaken = !getScalar(db, QStringLiteral("SELECT id FROM qvd_rkd WHERE gl_djh=? LIMIT 1"), {e.number()}).isEmpty();
    if (headerTaken || isDocNoTaken(db, QStringLiteral("qvd_rksp"), QStringLiteral("gl_djh"), e.number(), s.operatorName))
        e.moveOwnLines(std::max(takeNextDocNo(db, QStringLiteral("qvd_rkd"), QStringLiteral("gl_djh"), QStringLiteral("RK"), h.date),
                                takeNextDocNo(db, QStringLiteral("qvd_rksp"), QStringLiteral("gl_djh"), QStringLiteral("RK"), h.date)));
    const QString number = e.number();
    execSql(db,
            QStringLiteral("INSERT INTO qvd_rkd (gl_djh, ck_sn, ghs_sn, rk_zsl, rk_rq, u_sn, rk_note, a_name, rk_status, rk_checker, rk_chkrq) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, '', '')"),
            {number, h.warehouse, h.party, goodsInTotal(db, number), h.date, h.staff, h.note.trimmed().left(200), s.operatorName});
    if (!isOn(s.auditOnSave))
        writeLog(db, s, QStringLiteral("增加未审核入库单") + number + QStringLiteral("，共") + QString::number(count) + QStringLiteral("种商品"),
                 s.clock.now());
    t.commit();
    keep.dismiss();

    r.kind = EntrySave::Kind::Saved;
    r.number = number;
    r.renumbered = number != before;
    return r;
}

void updatePendingGoodsInTotal(Db& db, const QString& number)
{
    execSql(db, QStringLiteral("UPDATE qvd_rkd SET rk_zsl=? WHERE gl_djh=? AND coalesce(rk_status,0)=0"), {goodsInTotal(db, number), number});
}

bool deletePendingGoodsInLine(Db& db, const Session&, const QString& number, qint64 lineId)
{
    Transaction t(db);
    if (isAudited(db, number)) return false;
    execSql(db, QStringLiteral("DELETE FROM qvd_rksp WHERE id=? AND gl_djh=?"), {lineId, number});
    const bool gone = getScalar(db, QStringLiteral("SELECT id FROM qvd_rksp WHERE gl_djh=? LIMIT 1"), {number}).isEmpty();
    if (gone) execSql(db, QStringLiteral("DELETE FROM qvd_rkd WHERE gl_djh=?"), {number});
    else updatePendingGoodsInTotal(db, number);
    t.commit();
    return gone;
}

void deletePendingGoodsIn(Db& db, const Session&, const QString& number)
{
    Transaction t(db);
    if (isAudited(db, number)) return;
    execSql(db, QStringLiteral("DELETE FROM qvd_rksp WHERE gl_djh=?"), {number});
    execSql(db, QStringLiteral("DELETE FROM qvd_rkd WHERE gl_djh=?"), {number});
    t.commit();
}

} // namespace tarv::foundation
