// The audit commands of the document lists: the checks and questions around one posting.
#include "foundation/posting/audit.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/clash.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/rounding.h"

#include <QDate>

namespace tarv::foundation {

using namespace steps;

namespace {
// Decides by the number's prefix how a pending document is audited, and runs the posting only
// after the checks have let it pass. Goods documents go through auditPending, driven by a table of
// column names, while receipts and payments take the shorter auditAccount. Both ask the audit hook
// first and open their transaction only after that; a return before the commit reports false. The
// two hooks are state shared by the whole program, and the stock check can also be called on its
// own.
AuditHook auditHook;
// Both hooks are empty until setAuditHooks is called, and an empty one lets everything pass.
AuditHook cancelHook;
} // namespace

// Replaces both hooks together; passing an empty function for one of them switches that check off
// again.
void setAuditHooks(AuditHook beforeAudit, AuditHook beforeCancel)
{
    auditHook = std::move(beforeAudit);
    cancelHook = std::move(beforeCancel);
}

// The hook's answer is handed on unchanged. Callers here compare it with exactly "ok", so any
// other text, even an empty one, refuses the document and is shown as the notice.
QString checkAuditAllowed(const QString& number, const QString& date)
{
    return auditHook ? auditHook(number, date) : QStringLiteral("ok");
}

// Asks the cancel hook, not the audit hook. It passes an empty date, so a hook that depends on the
// date has to look it up by the number.
QString checkDocAuditAllowed(const QString& number)
{
    return cancelHook ? cancelHook(number, {}) : QStringLiteral("ok");
}

namespace {

// Table and column names that checkStockShortage puts into its query, and the two endings of its
// message.
struct ShortageKind {
    const char* kind;
    const char* lines;
    const char* number;
    const char* quantity;
    const char* stock;
    const char* whenAllowed;
    const char* whenRefused;
};

// JH compares jh_sl with kc_sl, while the other kinds compare their zsl columns with kc_zsl.
// Having a row here does not mean the audit asks: auditPending checks stock for CT and XS only.
const ShortageKind shortageKinds[] = {
    {"CJ", "qvd_jhsp", "j_sn", "jh_zsl", "kc_zsl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"CT", "qvd_thsp", "gl_djh", "th_zsl", "kc_zsl", "”：退货将会出现负库存，是否继续？", "”：不能退货！"},
    {"XS", "qvd_lsxssp", "gl_djh", "ls_zsl", "kc_zsl", "”：销售将会出现负库存，是否继续？", "”：不能销售！"},
    {"XT", "qvd_xsthsp", "gl_djh", "th_zsl", "kc_zsl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"DB", "qvd_dbsp", "gl_djh", "db_zsl", "kc_zsl", "”：出库将会出现负库存，是否继续？", "”：不能出库！"},
    {"JH", "qvd_khjhsp", "gl_djh", "jh_sl", "kc_sl", "”：借货将会出现负库存，是否继续？", "”：不能借货！"},
};

struct PendingKind {
    DocKind kind;
    const char* prefix;
    const char* header;
    const char* number;
    const char* status;
    const char* checker;
    const char* checkDate;
    const char* discount; // the header column of the written-off rest, or nullptr
    const char* payable;
    const char* paid;
    const char* settlement;
    // The posting for the kind; it is called inside auditPending's transaction, once the header
    // has been switched.
    void (*post)(Db&, const Session&, const QString&);
};

// The returns have no discount column, and their nullptr makes auditPending skip the discount
// update.
const PendingKind pendingKinds[] = {
    {DocKind::CJ, "CJ", "qvd_jhd", "j_sn", "j_status", "j_checker", "j_chkrq", "j_yhje", "j_yfje", "j_sfje", "j_jsfs", auditPurchaseReceipt},
    {DocKind::CT, "CT", "qvd_thd", "gl_djh", "th_status", "th_checker", "th_chkrq", nullptr, "th_yfje", "th_sfje", "th_jsfs", auditPurchaseReturn},
    {DocKind::XS, "XS", "qvd_lsxsd", "gl_djh", "ls_status", "ls_checker", "ls_chkrq", "ls_yhje", "ls_yfje", "ls_sfje", "ls_jsfs", auditSalesDoc},
    {DocKind::XT, "XT", "qvd_xsthd", "gl_djh", "th_status", "th_checker", "th_chkrq", nullptr, "th_yfje", "th_sfje", "th_jsfs", auditSalesReturn},
};


// Knows neither {discount}, which may be null, nor {lines}; statements using those call
// sqlWithNames directly. Only names are put into the text this way, values stay bound parameters.
QString fill(const char* pattern, const PendingKind& k)
{
    return sqlWithNames(pattern, {{"{header}", k.header}, {"{number}", k.number}, {"{status}", k.status}, {"{checker}", k.checker},
                                  {"{checkdate}", k.checkDate}, {"{payable}", k.payable}, {"{paid}", k.paid},
                                  {"{settlement}", k.settlement}});
}

// Shown as a question when negative stock is allowed (true: go on), else as a refusal.
bool passesStockCheck(Db& db, const Session& s, const QString& number, const QString& warehouse, const QString& kind, Prompter& ask)
{
    const QString shortage = checkStockShortage(db, s, number, warehouse, kind);
    if (shortage.isEmpty()) return true;
    if (isOn(s.allowNegativeStock)) return ask.confirm(shortage);
    ask.notice(shortage);
    return false;
}

// True means booked and committed. False covers a refusal, a "no" from the user and a document
// that was already audited.
bool auditPending(Db& db, Session& s, const QString& number, const PendingKind& k, Prompter& ask)
{
    // This first read serves the hook's date only; left(10) cuts "2024-03-05 10:12:00" to
    // "2024-03-05". The header is read again below because the clash repair comes in between.
    const Header h = readHeader(db, k.kind, number);
    const QString hook = checkAuditAllowed(number, h.date.left(10));
    if (hook != QLatin1String("ok")) {
        ask.notice(hook);
        return false;
    }
    // The last branch stands for XT, the one kind left in pendingKinds; a new kind there needs its
    // own branch here.
    const char* lines = k.kind == DocKind::CJ ? "qvd_jhsp" : k.kind == DocKind::CT ? "qvd_thsp" : k.kind == DocKind::XS ? "qvd_lsxssp" : "qvd_xsthsp";
    const char* lineNumber = k.kind == DocKind::CJ ? "j_sn" : "gl_djh";
    const QString prefix = QString::fromLatin1(k.prefix);
    // Several operators' pending copies under one number are sorted out first; that repair
    // stands on its own, whatever the user answers below. A purchase without lines has nothing
    // to sort out; a sale is sorted out in any case.
    const bool sale = k.kind == DocKind::XS || k.kind == DocKind::XT;
    if (sale || !getScalar(db, sqlWithNames("SELECT id FROM {lines} WHERE {n}=? LIMIT 1", {{"{lines}", lines}, {"{n}", lineNumber}}), {number}).isEmpty())
        resolveDocNoClash(db, number, prefix);

    if (getScalar(db, fill("SELECT count(*) FROM {header} WHERE {number}=? AND {status}=1", k), {number}).toInt() > 0) {
        // Already audited (by another operator, say): only its pending copies go.
        execSql(db, fill("DELETE FROM {header} WHERE {number}=? AND {status}=0", k), {number});
        // No notice is given here, so the caller learns only that this call booked nothing.
        return false;
    }
    // Warehouse, party and amounts for the questions below come from this read, taken after the
    // clash repair.
    const Header pending = readHeader(db, k.kind, number);
    if (!pending.found) {
        ask.notice(QStringLiteral("单据%1不存在，或它的经办人、往来单位、仓库已不存在，不能审核！").arg(number));
        return false;
    }

    // Every question comes before anything of the audit is written.
    if ((k.kind == DocKind::CT || k.kind == DocKind::XS) && !passesStockCheck(db, s, number, pending.warehouse, prefix, ask))
        return false;
    if (k.kind == DocKind::XS && pending.settlement == QLatin1String("1") && isOn(s.warnCustomerPrepayment)) {
        // A negative balance is money the customer has paid ahead, hence the sign change. The
        // far-off date takes in later-dated rows too.
        const double prepaid = -getPartnerBalanceAt(db, pending.party, QString::fromLatin1(customerParty), QStringLiteral("0"),
                                                    QStringLiteral("9999-12-31")).toDouble();
        // With a balance of -300, 300 is prepaid; a document of 500 with 100 paid leaves 400 open,
        // so the user is asked. Exactly 400 prepaid would pass without a question. Rounding
        // affects only the text, not the comparison.
        if (prepaid < pending.payable - pending.paid
            && !ask.confirm(QStringLiteral("该客户当前的预付款余额为：") + roundedText(prepaid, s.totalDecimals.toInt()) + QStringLiteral("，")
                            + QStringLiteral("\r\n\r\n") + QStringLiteral("不足以支付本单的金额。") + QStringLiteral("\r\n\r\n")
                            + QStringLiteral("继续保存吗？")))
            return false;
    }

    // Opened after the last question, so no transaction stays open while a message box waits for
    // the user.
    Transaction t(db);
    // Where several pending copies remain, the one with the lowest id is audited and the others
    // are deleted below.
    const QString id = getScalar(db, fill("SELECT id FROM {header} WHERE {number}=? AND {status}=0 ORDER BY id LIMIT 1", k), {number});
    // Applies to settlement '0' only: 100 payable and 95 paid stores a discount of 5, with missing
    // amounts counted as 0. It is written before k.post, so the posting runs on a header that
    // already has it.
    if (k.discount)
        execSql(db,
                sqlWithNames("UPDATE {header} SET {discount}=coalesce({payable},0)-coalesce({paid},0) WHERE id=? AND {settlement}='0'",
                             {{"{header}", k.header}, {"{discount}", k.discount}, {"{payable}", k.payable}, {"{paid}", k.paid},
                              {"{settlement}", k.settlement}}),
                {id});
    // Exactly one pending header becomes audited, or nothing happens.
    if (execSql(db, fill("UPDATE {header} SET {status}=1, {checker}=?, {checkdate}=? WHERE id=? AND {status}=0", k),
                {s.operatorName, today(), id}) != 1)
        return false;
    // Must follow the switch: the chosen header now has status 1 and survives, while before it
    // this would have deleted the document itself.
    execSql(db, fill("DELETE FROM {header} WHERE {number}=? AND {status}=0", k), {number});
    k.post(db, s, number);
    t.commit();
    return true;
}

// Unlike the goods documents, these get no clash repair and no stock or prepayment question; the
// hook is the only thing that can refuse with a notice.
bool auditAccount(Db& db, Session& s, const QString& number, Prompter& ask)
{
    const QString date = getScalar(db, QStringLiteral("SELECT k_rq FROM qvd_ysyfk_dj WHERE gl_djh=? LIMIT 1"), {number});
    const QString hook = checkAuditAllowed(number, date.left(10));
    if (hook != QLatin1String("ok")) {
        ask.notice(hook);
        return false;
    }
    Transaction t(db);
    // A k_check of null counts as pending. A missing document and one already audited both give 0
    // here and end in a silent false.
    if (getScalar(db, QStringLiteral("SELECT count(*) FROM qvd_ysyfk_dj WHERE gl_djh=? AND coalesce(k_check,0)=0"), {number}).toInt() == 0)
        return false;
    // The other branch can only be FK, since auditDocument sends just these two prefixes here.
    if (number.startsWith(QLatin1String("SK"))) auditCustomerAccountDoc(db, s, number);
    else auditSupplierAccountDoc(db, s, number);
    t.commit();
    return true;
}

} // namespace

// Lines of the same goods are summed before comparing: lines of 3 and 4 against a stock of 5 give
// 7 and are short, though each alone would fit. Using up the stock exactly is no shortage. Only
// the first short goods number is named, and the discount goods 00000000 is left out.
QString checkStockShortage(Db& db, const SystemParameters& s, const QString& number, const QString& warehouse, const QString& kind)
{
    for (const ShortageKind& k : shortageKinds) {
        if (kind != QLatin1String(k.kind)) continue;
        // Goods that never had a stock row in the warehouse compare with nothing and are left out.
        const QString goods = getScalar(
            db,
            sqlWithNames("SELECT g_sn FROM {lines} l WHERE {number}=? AND g_sn<>'00000000' GROUP BY g_sn "
                         "HAVING sum({qty}) > (SELECT coalesce(k.{stock},0) FROM qvd_kcsp k WHERE k.g_sn=l.g_sn AND k.ck_sn=? LIMIT 1) "
                         "ORDER BY g_sn LIMIT 1",
                         {{"{qty}", k.quantity}, {"{lines}", k.lines}, {"{number}", k.number}, {"{stock}", k.stock}}),
            {number, warehouse});
        if (goods.isEmpty()) return {};
        // The ending follows the same setting passesStockCheck reads, so a question is worded as a
        // question and a refusal as a refusal.
        return QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“") + goods
               + QString::fromUtf8(isOn(s.allowNegativeStock) ? k.whenAllowed : k.whenRefused);
    }
    // A kind without a row in the table is reported like one with enough stock.
    return {};
}

// SK and FK are tested first because they have no row in pendingKinds.
bool auditDocument(Db& db, Session& s, const QString& number, Prompter& ask)
{
    if (number.startsWith(QLatin1String("SK")) || number.startsWith(QLatin1String("FK"))) return auditAccount(db, s, number, ask);
    for (const PendingKind& k : pendingKinds)
        if (number.startsWith(QLatin1String(k.prefix))) return auditPending(db, s, number, k, ask);
    // Any other prefix ends here with no notice and nothing written.
    return false;
}

} // namespace tarv::foundation
