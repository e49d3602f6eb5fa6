#include "foundation/documents/docpayment.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindsql.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <algorithm>

namespace tarv::foundation {

namespace {

constexpr int paidNoteLimit = 200;

// The side's account document and the texts it leaves in the books.
struct PaymentSide {
    const char* prefix;      // FK / SK
    const char* docText;     // k_djtxt
    const char* noteVerb;    // k_note: "单据【" + number + "】付款 " + remark
    const char* logText;     // + partner name + "，金额：" + amount
    const char* zeroRefusal;
    const char* entry;       // the document's note: entry + number + "金额:" + amount + date text + date
    const char* entryDate;
};

const PaymentSide& paymentSide(PartySide side)
{
    static const PaymentSide supplier{"FK", "单据付款", "】付款 ", "增加付款，供货商：", "付款不能为0！", "  付款:", "，付款日期："};
    static const PaymentSide customer{"SK", "单据收款", "】收款 ", "增加收款，客户：", "收款不能为0！", "  收款:", "，收款日期："};
    return side == PartySide::Customer ? customer : supplier;
}

// Returns keep their own header; everything else of a side is read where its receipts or sales
// are: an audited exchange is stored among the sales under its XH number.
const DocumentKind* paidKind(const QString& number)
{
    const DocumentKind* k = kindOfNumber(number);
    if (!k || k->side == PartySide::None) return nullptr;
    if (k->returnOf) return k;
    return &(k->side == PartySide::Supplier ? kinds::purchaseReceipt() : kinds::sale());
}

QString paidHeaderSql(const DocumentKind& k)
{
    return kindSql(k, "SELECT h.{number} AS djh, h.{party} AS partner, h.{staff} AS u_sn, h.{account} AS kmmc, h.{payable} AS yfje, "
                      "h.{paid} AS sfje, h.{settledLater} AS hkje, h.{note} AS note, p.{partyName} AS partner_name, u.u_name "
                      "FROM {header} h LEFT JOIN {partyTable} p ON p.{partyKey}=h.{party} LEFT JOIN qvd_user u ON u.u_sn=h.{staff} "
                      "WHERE h.{number}=? ORDER BY h.id LIMIT 1");
}

QString paymentAmountText(double amount)
{
    return roundedText(amount, 6);
}

} // namespace

std::optional<PaidDocument> loadPaidDocument(Db& db, const QString& number)
{
    const DocumentKind* k = paidKind(number);
    if (!k) return std::nullopt;
    const Record h = readRecord(db, paidHeaderSql(*k), {number});
    if (h.isEmpty()) return std::nullopt;
    PaidDocument d;
    d.number = h.text(QStringLiteral("djh"));
    d.side = k->side;
    d.isReturn = k->returnOf != nullptr;
    d.partnerNo = h.text(QStringLiteral("partner"));
    d.partnerName = h.text(QStringLiteral("partner_name"));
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
    return roundTo(doc.payable - doc.paid - doc.paidLater, 6);
}

double proposedPayment(const PaidDocument& doc, double partnerBalance)
{
    const double owed = proposedAmount(doc);
    // A document's rest may already have been settled by a payment against the partner as a whole.
    if (owed > 0) return std::max(0.0, std::min(owed, partnerBalance));
    if (owed < 0) return std::min(0.0, std::max(owed, partnerBalance));
    return 0;
}

double pendingPartnerChange(Db& db, const QString& partner, const QString& kind)
{
    // Signed as the audit books them: k_qcje + k_yfje − k_sfje.
    return getScalar(db,
                  QStringLiteral("SELECT coalesce(sum(coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)),0) FROM qvd_ysyfk_dj "
                                 "WHERE k_ghskh=? AND k_type=? AND coalesce(k_check,0)=0"),
                  {partner, kind})
        .toDouble();
}

PaymentOutcome payDocument(Db& db, Session& s, const PaymentRequest& r, Prompter& ask)
{
    const DocumentKind* k = paidKind(r.number);
    const PaymentSide& side = paymentSide(k ? k->side : PartySide::None);
    PaymentOutcome out;
    if (r.amount == 0) {
        out.refusal = QString::fromUtf8(side.zeroRefusal);
        return out;
    }
    if (r.staff.isEmpty()) {
        out.refusal = QStringLiteral("经办人不能为空！");
        return out;
    }
    const QString remark = sanitizeText(r.remark.trimmed());
    const QString amount = paymentAmountText(r.amount);

    Transaction t(db);
    // Read under the write lock: the note appended to is the one stored now, not the one the
    // dialog saw when it opened.
    const std::optional<PaidDocument> doc = loadPaidDocument(db, r.number);
    if (!doc) throw DbError(QStringLiteral("单据") + r.number + QStringLiteral("不存在！"));

    QString entry;
    if (!r.clearOnly) {
        const QString prefix = QLatin1String(side.prefix);
        out.accountDocNo = takeNextDocNo(db, QStringLiteral("qvd_ysyfk_dj"), QStringLiteral("gl_djh"), prefix, r.date);
        execSql(db,
                QStringLiteral("INSERT INTO qvd_ysyfk_dj (gl_djh, gl_djh2, k_ghskh, k_type, k_djlx, k_djtxt, k_sfje, k_yfje, k_yhje, k_qcje, "
                               "k_ljje, k_mlje, k_flag, k_rq, k_fkfs, u_sn, a_name, k_note, k_check, k_checker, k_chkrq) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, -1, ?, ?, ?, ?, ?, 0, '', '')"),
                {out.accountDocNo, doc->number, doc->partnerNo, QLatin1String(partyTable(doc->side).kind), prefix,
                 QString::fromUtf8(side.docText), roundTo(r.amount, 6), r.date, r.account, r.staff, s.operatorName,
                 QStringLiteral("单据【") + doc->number + QString::fromUtf8(side.noteVerb) + remark});
        writeLog(db, s, QString::fromUtf8(side.logText) + doc->partnerName + QStringLiteral("，金额：") + amount, s.clock.now());
        entry = QString::fromUtf8(side.entry) + out.accountDocNo + QStringLiteral("金额:") + amount + QString::fromUtf8(side.entryDate)
                + r.date;
    } else {
        entry = QStringLiteral("  单据清款:") + amount + QStringLiteral("，清款日期：") + r.date;
    }
    const QString docNote = (doc->remark + entry + QLatin1Char(' ') + remark).left(paidNoteLimit);
    const double paidLater = roundTo(doc->paidLater + r.amount, 6);
    execSql(db,
            QStringLiteral("UPDATE %1 SET %2=?, %3=? WHERE %4=?")
                .arg(QLatin1String(k->header), QLatin1String(k->settledLater), QLatin1String(k->note), QLatin1String(k->number)),
            {paidLater, docNote, doc->number});

    // The account document has nothing to ask, so its audit runs inside this transaction: the
    // payment and its booking stand together.
    if (!r.clearOnly && isOn(s.auditOnSave)) out.audit = auditDocument(db, s, out.accountDocNo, ask);
    t.commit();
    return out;
}

void takeBackDocPayment(Db& db, const QString& number, double amount)
{
    const DocumentKind* k = paidKind(number);
    if (!k || !k->settledLater || amount == 0) return;
    // max() or min() keeps what is left on the side of 0 the payment came from.
    execSql(db,
            kindSql(*k, amount > 0 ? "UPDATE {header} SET {settledLater}=max(round(coalesce({settledLater},0)-?,6),0) WHERE {number}=?"
                                   : "UPDATE {header} SET {settledLater}=min(round(coalesce({settledLater},0)-?,6),0) WHERE {number}=?"),
            {amount, number});
}

} // namespace tarv::foundation
