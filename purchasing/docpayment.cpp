/*
 * Loads the header of one purchase receipt or return and books a later payment on it. The number's
 * prefix picks one of two header queries whose columns carry the same aliases, so both kinds fill
 * one PaidDocument. payDocument reads that header again inside its transaction, writes the FK
 * payment and its log row unless the debt is merely cleared, then raises the header's paid-later
 * amount and extends its remark. The FK must be inserted before its audit, which is given just the
 * number, and the commit comes last so that these writes stand together.
 */
#include "purchasing/docpayment.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

namespace tarv::purchasing {

using foundation::Db;

namespace {

constexpr int remarkLimit = 200;

// LEFT JOIN keeps a header whose supplier or employee record is gone; the joined name is then
// NULL. Should a number occur twice, the row with the lowest id is taken.
constexpr auto receiptHeader =
    "SELECT h.j_sn AS djh, h.ghs_sn, h.u_sn, h.j_kmmc AS kmmc, h.j_yfje AS yfje, h.j_sfje AS sfje, h.j_hkje AS hkje,"
    " h.j_note AS note, g.ghs_name, u.u_name"
    " FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " WHERE h.j_sn=? ORDER BY h.id LIMIT 1";
// Returns are found by gl_djh where receipts use j_sn; the aliases must stay equal to those of
// receiptHeader, because loadPaidDocument reads both results by the same names.
constexpr auto returnHeader =
    "SELECT h.gl_djh AS djh, h.ghs_sn, h.u_sn, h.th_kmmc AS kmmc, h.th_yfje AS yfje, h.th_sfje AS sfje, h.th_hkje AS hkje,"
    " h.th_note AS note, g.ghs_name, u.u_name"
    " FROM qvd_thd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " WHERE h.gl_djh=? ORDER BY h.id LIMIT 1";

// The comparison is case-sensitive, so a number starting with "ct" counts as a receipt.
bool isReturnNumber(const QString& number)
{
    return number.startsWith(QLatin1String("CT"));
}

// Uses the same six places as the stored amount, so the log and the remark agree with the FK row.
QString amountText(double amount)
{
    return foundation::roundedText(amount, 6);
}

} // namespace

std::optional<PaidDocument> loadPaidDocument(Db& db, const QString& number)
{
    const bool isReturn = isReturnNumber(number);
    const foundation::Record h =
        foundation::readRecord(db, QString::fromUtf8(isReturn ? returnHeader : receiptHeader), {number});
    if (h.isEmpty()) return std::nullopt;
    PaidDocument d;
    d.number = h.text(QStringLiteral("djh"));
    d.isReturn = isReturn;
    d.supplierNo = h.text(QStringLiteral("ghs_sn"));
    d.supplierName = h.text(QStringLiteral("ghs_name"));
    d.staffNo = h.text(QStringLiteral("u_sn"));
    d.staffName = h.text(QStringLiteral("u_name"));
    d.account = h.text(QStringLiteral("kmmc"));
    d.payable = h.number(QStringLiteral("yfje"));
    d.paid = h.number(QStringLiteral("sfje"));
    d.paidLater = h.number(QStringLiteral("hkje"));
    d.remark = h.text(QStringLiteral("note"));
    return d;
}

double proposedAmount(const PaidDocument& doc)
{
    // Payable 100, paid 30 and paid later 20 propose 50; a return of -100 with -40 paid proposes
    // -60. Rounding clears binary residue: 0.3 - 0.1 - 0.2 leaves about -2.8e-17, which becomes 0
    // and is then caught by payDocument's test for 0.
    return foundation::roundTo(doc.payable - doc.paid - doc.paidLater, 6);
}

QString awaitingAuditNotice(const QString& fkNumber)
{
    return QStringLiteral("付款单") + fkNumber
           + QStringLiteral("已保存，尚未审核。\r\n\r\n"
                            "本单据的欠款已减去这笔付款，但该供货商的应付款和付款账户的余额要在付款单审核后才会变化。\r\n\r\n"
                            "请到“往来帐款”中的“付款登记”审核该付款单。");
}

PaymentOutcome payDocument(Db& db, foundation::Session& s, const PaymentRequest& r, foundation::Prompter& ask)
{
    PaymentOutcome out;
    // Both refusals return before the transaction opens. Negative amounts pass, since a return's
    // refund is booked with them.
    if (r.amount == 0) {
        out.refusal = QStringLiteral("付款不能为0！");
        return out;
    }
    if (r.staff.isEmpty()) {
        out.refusal = QStringLiteral("经办人不能为空！");
        return out;
    }
    const QString remark = foundation::sanitizeText(r.remark.trimmed());
    const QString amount = amountText(r.amount);

    foundation::Transaction t(db);
    // Read under the write lock: the remark appended to is the one stored now, not the one the
    // dialog saw when it opened.
    const std::optional<PaidDocument> doc = loadPaidDocument(db, r.number);
    if (!doc) throw foundation::DbError(QStringLiteral("单据") + r.number + QStringLiteral("不存在！"));

    QString entry;
    if (!r.clearOnly) {
        // The number is taken inside the transaction that also inserts the row carrying it.
        out.fkNumber = foundation::takeNextDocNo(db, QStringLiteral("qvd_ysyfk_dj"), QStringLiteral("gl_djh"), QStringLiteral("FK"), r.date);
        // gl_djh2 ties the payment to the paid document, and k_fkfs takes the account's name.
        // k_check 0 with an empty checker and audit date makes the row pending.
        foundation::execSql(
            db,
            QStringLiteral("INSERT INTO qvd_ysyfk_dj (gl_djh, gl_djh2, k_ghskh, k_type, k_djlx, k_djtxt, k_sfje, k_yfje, k_yhje, k_qcje, "
                           "k_ljje, k_mlje, k_flag, k_rq, k_fkfs, u_sn, a_name, k_note, k_check, k_checker, k_chkrq) "
                           "VALUES (?, ?, ?, 'ghs', 'FK', ?, ?, 0, 0, 0, 0, 0, -1, ?, ?, ?, ?, ?, 0, '', '')"),
            {out.fkNumber, doc->number, doc->supplierNo, QStringLiteral("单据付款"), foundation::roundTo(r.amount, 6), r.date, r.account,
             r.staff, s.operatorName, QStringLiteral("单据【") + doc->number + QStringLiteral("】付款 ") + remark});
        foundation::writeLog(db, s, QStringLiteral("增加付款，供货商：") + doc->supplierName + QStringLiteral("，金额：") + amount,
                             s.clock.now());
        entry = QStringLiteral("  付款:") + out.fkNumber + QStringLiteral("金额:") + amount + QStringLiteral("，付款日期：") + r.date;
    } else {
        entry = QStringLiteral("  单据清款:") + amount + QStringLiteral("，清款日期：") + r.date;
    }
    const QString docRemark = (doc->remark + entry + QLatin1Char(' ') + remark).left(remarkLimit);
    // Adds to the stored amount, so part payments accumulate: 20 paid later plus 50 now gives 70.
    // A clearance raises it in the same way, which is how the debt disappears without an FK.
    const double paidLater = foundation::roundTo(doc->paidLater + r.amount, 6);
    if (doc->isReturn)
        foundation::execSql(db, QStringLiteral("UPDATE qvd_thd SET th_hkje=?, th_note=? WHERE gl_djh=?"),
                            {paidLater, docRemark, doc->number});
    else
        foundation::execSql(db, QStringLiteral("UPDATE qvd_jhd SET j_hkje=?, j_note=? WHERE j_sn=?"),
                            {paidLater, docRemark, doc->number});

    // The FK has nothing to ask, so its audit runs inside this transaction: the payment and its
    // booking stand together.
    if (!r.clearOnly && foundation::isOn(s.auditOnSave)) out.audit = foundation::auditDocument(db, s, out.fkNumber, ask);
    t.commit();
    return out;
}

} // namespace tarv::purchasing
