/*
 * Keeps the pending and audited documents of the receivable and payable ledger, four kinds in one
 * table, qvd_ysyfk_dj, told apart by k_djlx. Four constant sides hold what differs between them,
 * and the functions take a side instead of branching on the kind. Saving writes a pending row,
 * which may be changed or deleted until k_check is set; audit and cancel are handed to the posting
 * protocol. Changes and deletions repeat the pending condition inside their own statement, so a
 * document audited in the meantime is refused instead of overwritten. The writing functions here
 * commit only after their last step has succeeded.
 */
#include "finance/accountdocs.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/docpayment.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/capitals.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "ui/listkit/combos.h"

namespace tarv::finance {

using foundation::Outcome;
using foundation::PartySide;
using foundation::PostingResult;
using foundation::Session;

namespace {

// A registration has `money` false: its amount is stored in k_yfje, it has no account, and the two
// account captions are therefore null. Code that shows them must look at `money` or test for null
// first.
const AccountSide receivable{
    .prefix = "YS", .money = false, .party = PartySide::Customer, .picked = &Session::formCustomerNo,
    .formClass = "TF_Yskdj", .dialogClass = "TF_Yskdj_Sele", .caption = "应收款登记",
    .addCaption = "增加应收款", .modiCaption = "修改应收款", .amountLabel = "应收金额：", .balanceLabel = "应收金额：",
    .accountLabel = nullptr, .partnerGroup = "客户信息", .nameLabel = "kh_name", .balanceName = "kh_ye",
    .nameBox = "tKhName1", .keyBox = "tkey", .panel = "RzPanel_Kh", .keyClearedOnActivate = true,
    .zeroRefusal = "应收款不能为0！", .addLog = "增加应收款，客户：", .modiLog = "修改应收款，客户：",
    .auditQuestion = "您确定要审核该应收款信息吗！", .cancelQuestion = "您确定要取消审核该应收款信息吗！",
    .deleteQuestion = "您确定要删除该应收款信息吗！", .auditRight = 7,
    .amountColumn = "k_yfje", .amountCaption = "应收金额", .accountCaption = nullptr,
    .voucher = "ysyfysk", .listTemplate = nullptr, .listTitle = "应收款登记表"};

const AccountSide payable{
    .prefix = "YF", .money = false, .party = PartySide::Supplier, .picked = &Session::formSupplierNo,
    .formClass = "TF_Yfkdj", .dialogClass = "TF_Yfkdj_Sele", .caption = "应付款登记",
    .addCaption = "增加应付款", .modiCaption = "修改应付款", .amountLabel = "应付金额：", .balanceLabel = "应付金额：",
    .accountLabel = nullptr, .partnerGroup = "供货商信息", .nameLabel = "ghs_name", .balanceName = "yfye",
    .nameBox = "tkey", .keyBox = "tkey2", .panel = "RzPanel_Ghs1", .keyClearedOnActivate = true,
    .zeroRefusal = "应付款不能为0！", .addLog = "增加未审核应付款，供货商：", .modiLog = "修改未审核应付款，供货商：",
    .auditQuestion = "您确定要审核该应付款信息吗！", .cancelQuestion = "您确定要取消审核该应付款信息吗！",
    .deleteQuestion = "您确定要删除该应付款信息吗！", .auditRight = 9,
    .amountColumn = "k_yfje", .amountCaption = "应付金额", .accountCaption = nullptr,
    .voucher = "ysyfyfk", .listTemplate = nullptr, .listTitle = "应付款登记表"};

// With `money` true the amount is stored in k_sfje, and an account and a rounding-off go with it.
// `amountColumn` has to agree with `money`, because saving chooses the column by the flag while
// the voucher reads the column named here.
const AccountSide receipt{
    .prefix = "SK", .money = true, .party = PartySide::Customer, .picked = &Session::formCustomerNo,
    .formClass = "TF_Ysksk", .dialogClass = "TF_Ysksk_Sele", .caption = "收款登记",
    .addCaption = "增加收款", .modiCaption = "修改收款", .amountLabel = "收款金额：", .balanceLabel = "应收金额：",
    .accountLabel = "收款账户：", .partnerGroup = "客户信息", .nameLabel = "kh_name", .balanceName = "kh_ye",
    .nameBox = "tKhName1", .keyBox = "tkey", .panel = "RzPanel_Kh", .keyClearedOnActivate = false,
    .zeroRefusal = "收款不能为0！", .addLog = "增加收款，客户：", .modiLog = "修改收款，客户：",
    .auditQuestion = "您确定要审核该收款信息吗！", .cancelQuestion = "您确定要取消审核该收款信息吗！",
    .deleteQuestion = "您确定要删除该收款信息吗！", .auditRight = 8,
    .amountColumn = "k_sfje", .amountCaption = "收款金额", .accountCaption = "收款方式",
    .voucher = "ysyfskd", .listTemplate = "ysksk", .listTitle = "收款登记表"};

const AccountSide payment{
    .prefix = "FK", .money = true, .party = PartySide::Supplier, .picked = &Session::formSupplierNo,
    .formClass = "TF_Yfkfk", .dialogClass = "TF_Yfkfk_Sele", .caption = "付款登记",
    .addCaption = "增加付款", .modiCaption = "修改付款", .amountLabel = "付款金额：", .balanceLabel = "应付金额：",
    .accountLabel = "付款账户：", .partnerGroup = "供货商信息", .nameLabel = "ghs_name", .balanceName = "yfye",
    .nameBox = "tkey", .keyBox = "tkey2", .panel = "RzPanel_Ghs1", .keyClearedOnActivate = true,
    .zeroRefusal = "付款不能为0！", .addLog = "增加付款，供货商：", .modiLog = "修改付款，供货商：",
    .auditQuestion = "您确定要审核该付款信息吗！", .cancelQuestion = "您确定要取消审核该付款信息吗！",
    .deleteQuestion = "您确定要删除该付款信息吗！", .auditRight = 10,
    .amountColumn = "k_sfje", .amountCaption = "付款金额", .accountCaption = "付款方式",
    .voucher = "ysyffkd", .listTemplate = "yfkfk", .listTitle = "付款登记表"};

// Six decimals, the precision modifyAccountDoc rounds to before it stores, so its log row and the
// stored amount agree.
QString accountAmountText(double amount)
{
    return foundation::roundedText(amount, 6);
}

// Table and column names cannot be bound as parameters, so they are put into the text from the
// fixed party table; the partner's number is bound.
QString accountPartnerName(foundation::Db& db, const AccountSide& side, const QString& party)
{
    const foundation::PartyTable t = foundation::partyTable(side.party);
    return foundation::getScalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                                         .arg(QLatin1String(t.name), QLatin1String(t.table), QLatin1String(t.key)),
                                 {party});
}

// Gives the first refusal that applies, or an empty text. The amount comes before the employee, so
// with both missing the user sees the side's zero text. Just zero is refused here; a negative
// amount passes.
QString accountInputRefusal(const AccountSide& side, const AccountDocInput& in)
{
    if (in.amount == 0) return QString::fromUtf8(side.zeroRefusal);
    if (in.staff.isEmpty()) return QStringLiteral("经办人不能为空！");
    return {};
}

// Answers nothing: the lists ask their own question before they audit.
class UnaskedAccountAudit : public foundation::Prompter {
public:
    // Notices are dropped as well; the callers go by the PostingResult.
    void notice(const QString&) override {}
    bool confirm(const QString&) override { return true; }
};

// A null k_check counts as pending. An unknown number gives false too, so false does not prove
// that the document exists.
bool accountDocAudited(foundation::Db& db, const QString& number)
{
    return !foundation::getScalar(db, QStringLiteral("SELECT id FROM qvd_ysyfk_dj WHERE gl_djh=? AND coalesce(k_check,0)<>0 LIMIT 1"), {number})
                .isEmpty();
}

} // namespace

const AccountSide& receivableSide() { return receivable; }
const AccountSide& payableSide() { return payable; }
const AccountSide& receiptSide() { return receipt; }
const AccountSide& paymentSide() { return payment; }

// The prefix must be one that findKind knows, as its result is dereferenced at once.
const foundation::DocumentKind& AccountSide::kind() const
{
    return *foundation::findKind(QLatin1String(prefix));
}

const char* AccountSide::partnerName() const
{
    return foundation::partyTable(party).name;
}

// Builds the statement and its values side by side without running it. Placeholders are filled by
// position, so each optional condition must append its text and its value at the same point; a
// condition moved in one and not in the other would bind the wrong values.
AccountQuery accountListQuery(const AccountSide& side, const AccountFilter& f, const Session& s)
{
    const foundation::PartyTable t = foundation::partyTable(side.party);
    const QString name = QLatin1String(t.name);
    QString sql = QStringLiteral("SELECT d.id, d.gl_djh, d.k_rq, p.%1, d.k_yfje, d.k_sfje, d.k_mlje, d.k_fkfs, d.k_check, u.u_name, d.a_name, "
                                 "d.k_note, d.k_ghskh, d.u_sn, d.gl_djh2, d.k_checker, d.k_chkrq "
                                 "FROM qvd_ysyfk_dj d JOIN qvd_user u ON u.u_sn=d.u_sn JOIN %2 p ON p.%3=d.k_ghskh "
                                 "WHERE d.k_djlx=? AND d.k_rq>=? AND d.k_rq<=?")
                      .arg(name, QLatin1String(t.table), QLatin1String(t.key));
    // The end of the range is stretched to the last second of its day: with `to` 2026-03-31, a row
    // dated 2026-03-31 14:05:00 is still listed.
    QVariantList params{QLatin1String(side.prefix), f.from, f.to + QStringLiteral(" 23:59:59")};
    if (!f.partner.isEmpty()) {
        sql += QStringLiteral(" AND d.k_ghskh=?");
        params << f.partner;
    }
    // anyFieldLike is handed `params` to add its own values, so it has to run before the
    // operator's number is appended below.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" AND ") + foundation::anyFieldLike({QStringLiteral("d.gl_djh"), QStringLiteral("d.k_note")}, f.key, params);
    if (ui::limitedToOperatorWarehouses(s)) {
        // The forbid column shares the name column's prefix: kh_name gives kh and thus
        // p.kh_forbid, ghs_name gives ghs and p.ghs_forbid. An operator limited to warehouses
        // therefore sees no documents of forbidden partners.
        const QString prefix = name.left(name.indexOf(QLatin1Char('_')));
        sql += QStringLiteral(" AND coalesce(p.%1_forbid,0)=0 AND ").arg(prefix) + ui::operatorWarehousesCondition(QStringLiteral("p.ck_sn"));
        params << s.operatorNo;
    }
    sql += QStringLiteral(" ORDER BY d.id DESC");
    return {sql, params};
}

// Checks the input, fills a header for the side and lets saveDocument store it without lines. The
// number returned is the one saveDocument gave, which may differ from what a dialog showed before.
AccountSaveResult addAccountDoc(foundation::Db& db, const Session& s, const AccountSide& side, const AccountDocInput& in)
{
    if (QString refusal = accountInputRefusal(side, in); !refusal.isEmpty()) return {refusal, {}};
    foundation::DocumentHeader h;
    h.date = in.date;
    h.party = in.party;
    h.staff = in.staff;
    h.account = in.account;
    // Cut after trimming and cleaning, so the 64 characters are counted on the text that is
    // stored.
    h.note = foundation::sanitizeText(in.note.trimmed()).left(64);
    // Registrations drop `roundedOff`, which has a meaning for receipts and payments alone.
    if (side.money) {
        h.paid = in.amount;
        h.roundedOff = in.roundedOff;
    } else {
        h.payable = in.amount;
    }
    // The document and its log row share one transaction; a refusal from saveDocument returns
    // before the commit.
    foundation::Transaction t(db);
    const foundation::SavedDocument saved = foundation::saveDocument(db, s, side.kind(), h, {});
    if (!saved.refusal.isEmpty()) return {saved.refusal, {}};
    foundation::writeLog(db, s, QString::fromUtf8(side.addLog) + accountPartnerName(db, side, in.party) + QStringLiteral("，金额：") + accountAmountText(in.amount),
                         s.clock.now());
    t.commit();
    return {{}, saved.number};
}

// Updates the row directly instead of going through saveDocument. `in.party` is not used, since
// the partner of a saved document stays.
AccountSaveResult modifyAccountDoc(foundation::Db& db, const Session& s, const AccountSide& side, const QString& number,
                                   const AccountDocInput& in)
{
    if (QString refusal = accountInputRefusal(side, in); !refusal.isEmpty()) return {refusal, {}};
    // This update writes the account itself, so an empty one has to be stopped here.
    if (side.money && in.account.trimmed().isEmpty())
        return {side.party == PartySide::Customer ? QStringLiteral("请选择收款账户！") : QStringLiteral("请选择付款账户！"), {}};
    const QString note = foundation::sanitizeText(in.note.trimmed()).left(64);
    const double amount = foundation::roundTo(in.amount, 6);
    foundation::Transaction t(db);
    // Only while still pending: an audited document keeps the row its ledger copy was made from.
    const int changed =
        side.money ? foundation::execSql(db,
                                         QStringLiteral("UPDATE qvd_ysyfk_dj SET a_name=?, k_fkfs=?, u_sn=?, k_sfje=?, k_note=?, k_rq=?, k_mlje=? "
                                                        "WHERE gl_djh=? AND k_djlx=? AND coalesce(k_check,0)=0"),
                                         {s.operatorName, in.account, in.staff, amount, note, in.date, foundation::roundTo(in.roundedOff, 6),
                                          number, QLatin1String(side.prefix)})
                   : foundation::execSql(db,
                                         QStringLiteral("UPDATE qvd_ysyfk_dj SET a_name=?, u_sn=?, k_yfje=?, k_note=?, k_rq=? "
                                                        "WHERE gl_djh=? AND k_djlx=? AND coalesce(k_check,0)=0"),
                                         {s.operatorName, in.staff, amount, note, in.date, number, QLatin1String(side.prefix)});
    // No row matches when the document has been audited or deleted, or when the number belongs to
    // another side; the caller gets the same text for each of these.
    if (changed != 1) return {QString::fromUtf8(foundation::changedMeanwhileText), {}};
    // The log names the partner stored in the row, not the one in the input.
    const QString party = foundation::getScalar(db, QStringLiteral("SELECT k_ghskh FROM qvd_ysyfk_dj WHERE gl_djh=? LIMIT 1"), {number});
    foundation::writeLog(db, s, QString::fromUtf8(side.modiLog) + accountPartnerName(db, side, party) + QStringLiteral("，金额：") + accountAmountText(in.amount),
                         s.clock.now());
    t.commit();
    return {{}, number};
}

// The source number and the amount are read before the row goes, as both are needed afterwards.
// For a pending receipt of 300 made against a sale, the receipt is deleted and takeBackDocPayment
// gets the sale's number and 300, in the same transaction.
QString deleteAccountDoc(foundation::Db& db, qint64 id)
{
    foundation::Transaction t(db);
    const foundation::Record doc =
        foundation::readRecord(db, QStringLiteral("SELECT gl_djh2, k_sfje FROM qvd_ysyfk_dj WHERE id=? AND coalesce(k_check,0)=0"), {id});
    // The pending condition stands in the DELETE again, so an audit that slips in after the read
    // leaves nothing to delete and ends in the refusal.
    if (doc.isEmpty() || foundation::execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk_dj WHERE id=? AND coalesce(k_check,0)=0"), {id}) != 1)
        return QString::fromUtf8(foundation::changedMeanwhileText);
    // A document entered by hand has no source number, and nothing is given back.
    if (const QString source = doc.text(QStringLiteral("gl_djh2")); !source.isEmpty())
        foundation::takeBackDocPayment(db, source, doc.number(QStringLiteral("k_sfje")));
    t.commit();
    return {};
}

PostingResult checkAccountDoc(foundation::Db& db, Session& s, const QString& number)
{
    UnaskedAccountAudit unasked;
    PostingResult r = foundation::auditDocument(db, s, number, unasked);
    // NotApplicable alone does not tell why. If the document turns out to be audited already,
    // someone else was faster and the result says so; otherwise, as for a number that is not
    // there, NotApplicable stands.
    if (r.outcome == Outcome::NotApplicable && accountDocAudited(db, number))
        r = {Outcome::ChangedMeanwhile, QString::fromUtf8(foundation::changedMeanwhileText)};
    return r;
}

// Each number is audited on its own, and a refused one is skipped without stopping the rest. The
// caller learns how many succeeded, not which.
int checkAccountDocs(foundation::Db& db, Session& s, const std::vector<QString>& numbers)
{
    UnaskedAccountAudit unasked;
    int audited = 0;
    for (const QString& n : numbers)
        if (foundation::auditDocument(db, s, n, unasked)) ++audited;
    return audited;
}

PostingResult uncheckAccountDoc(foundation::Db& db, Session& s, const QString& number)
{
    return foundation::unauditAccountDoc(db, s, number);
}

// For 5 listed and 3 audited the text gives 5 in its first line, then an empty line, then 3.
QString auditAllReport(int listed, int audited)
{
    return QStringLiteral("审核完成，共 ") + QString::number(listed) + QStringLiteral(" 个单据，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("审核成功 ") + QString::number(audited) + QStringLiteral(" 个单据。");
}

// The left joins let a voucher print even when its employee or partner row is gone, unlike the
// list, which leaves such a document out. The statement is run here for the variables and also
// returned, so that the print can read the same row.
AccountVoucher accountVoucher(foundation::Db& db, const Session& s, const AccountSide& side, const QString& number)
{
    const foundation::PartyTable t = foundation::partyTable(side.party);
    AccountVoucher v;
    v.sql = QStringLiteral("SELECT d.*, u.u_name, p.%1 FROM qvd_ysyfk_dj d LEFT JOIN qvd_user u ON u.u_sn=d.u_sn "
                           "LEFT JOIN %2 p ON p.%3=d.k_ghskh WHERE d.gl_djh=? ORDER BY d.id LIMIT 1")
                .arg(QLatin1String(t.name), QLatin1String(t.table), QLatin1String(t.key));
    v.params = {number};
    const foundation::Record doc = foundation::readRecord(db, v.sql, v.params);
    const QString kind = QLatin1String(t.kind);
    double balance = foundation::getPartnerBalance(db, s, doc.text(QStringLiteral("k_ghskh")), kind).toDouble();
    // The side picks the column, k_yfje for registrations and k_sfje for receipts and payments, so
    // one path serves all four vouchers.
    const double amount = doc.number(QLatin1String(side.amountColumn));
    // A pending registration is shown as what the balance will be; a pending receipt as the debt it meets.
    if (!side.money && doc.text(QStringLiteral("k_check")) != QLatin1String("1")) balance += amount;
    // The capitals are made from exactly two decimals, 1234.5 going in as 1234.50, while the
    // balance keeps up to six.
    v.variables = {{QStringLiteral("comName"), s.companyName},
                   {QStringLiteral("ysyfje"), accountAmountText(balance)},
                   {QStringLiteral("yf"), foundation::amountToCapitals(QString::number(amount, 'f', 2))}};
    return v;
}

} // namespace tarv::finance
