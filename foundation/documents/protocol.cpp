/*
 * Audits documents and cancels audits in three steps: plan, ask, execute. A plan reads the
 * document and gathers refusals and questions as prompts. run executes a plan without prompts
 * inside the transaction it was planned in; otherwise it takes prints of what was read, ends that
 * transaction, asks, and executes in a new one that compares the document with the prints.
 * Execution switches the header's status with a guarded UPDATE that must hit one row before the
 * kind's rule books or unbooks, so a document is not booked twice. Rules must be registered before
 * a kind's rule is read.
 */
#include "foundation/documents/protocol.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/postingrule.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/clash.h"
#include "foundation/posting/periodsettle.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/posting/rules.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"

#include <optional>

namespace tarv::foundation {

namespace {

// Optional checks shared by the whole process; while a hook is empty, its check lets everything
// through.
AuditHook auditHook;
AuditHook cancelHook;

QString linesPrint(Db& db, const DocumentKind& k, const QString& number)
{
    // Without a lines table the print is empty at both readings, so such a kind is compared by its
    // header alone.
    if (!k.lines) return {};
    QString out;
    RowSet rows = openSelect(db, kindSql(k, "SELECT * FROM {lines} WHERE {lineNumber}=? ORDER BY id"), {number});
    while (rows.next()) {
        // The separators keep neighbouring values apart: 1 and 23 must not print like 12 and 3.
        // All columns go in, so an edit of any of them while a question is open shows.
        for (int c = 0; c < rows.columnCount(); ++c) out += rows.value(c).toString() + QChar(0x1f);
        out += QChar(0x1e);
    }
    return out;
}

// The rows an audit booked under the number: a cancel, a re-audit in between gives new ones.
QString bookedPrint(Db& db, const QString& number)
{
    // Ids 4 and 5 in the first table and 9 in the second give 4,5|9. The inner ORDER BY is there
    // so that two readings of the same rows give the same text.
    return getScalar(db, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM qvd_goodslist WHERE gl_djh=? ORDER BY id)"), {number})
           + QLatin1Char('|')
           + getScalar(db, QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM qvd_ysyfk WHERE gl_djh=? ORDER BY id)"), {number});
}

Record headerRow(Db& db, const DocumentKind& k, qint64 id)
{
    // Found by id whatever its status, so a row audited or cancelled meanwhile still comes back
    // and is left to the fingerprint comparison.
    return readRecord(db, kindSql(k, "SELECT * FROM {header} WHERE id=?"), {id});
}

PostingPlan refused(PostingPlan p, const QString& text)
{
    // A refusal is a Notice prompt and leaves early at Done, so that run goes on to askPlan, which
    // shows the text and ends with Refused.
    p.prompts.push_back({Prompt::Type::Notice, text});
    return p;
}

// The stock question or refusal, when the document lacks stock.
void addStockPrompt(Db& db, const Session& s, PostingPlan& p, const Record& header)
{
    const DocumentKind& k = *p.kind;
    const bool cancelling = p.action == PostingPlan::Action::Cancel;
    // Kept in the plan because stockStillAsPlanned compares with it at execution. Where negative
    // stock is allowed the user may agree to a shortage; otherwise it refuses the document.
    p.shortage = checkStockShortage(db, s, p.number, header.text(QLatin1String(checkedWarehouse(k, cancelling))), QLatin1String(k.prefix));
    if (p.shortage.isEmpty()) return;
    p.prompts.push_back({isOn(s.allowNegativeStock) ? Prompt::Type::Question : Prompt::Type::Notice, p.shortage});
}

// A later step's rows point at the document (goods-in against a receipt): its cancel is refused.
QString laterStepRefusal(Db& db, const DocumentKind& k, const QString& number)
{
    if (!k.laterStep.table
        || getScalar(db, kindSql(k, "SELECT id FROM {laterStepTable} WHERE {laterStepColumn}=? LIMIT 1"), {number})
               .isEmpty())
        return {};
    return QStringLiteral("该单据") + number + QString::fromUtf8(k.laterStep.found) + QStringLiteral("\r\n\r\n")
           + QString::fromUtf8(k.laterStep.remedy) + QStringLiteral("\r\n\r\n") + QStringLiteral("然后再取消审核！");
}

PostingResult changed()
{
    return {Outcome::ChangedMeanwhile, QString::fromUtf8(changedMeanwhileText)};
}

// The stock situation at execution: a shortage nobody was asked about stops it.
bool stockStillAsPlanned(Db& db, const Session& s, const PostingPlan& p, const Record& header)
{
    const bool cancelling = p.action == PostingPlan::Action::Cancel;
    const QString now = checkStockShortage(db, s, p.number, header.text(QLatin1String(checkedWarehouse(*p.kind, cancelling))),
                                           QLatin1String(p.kind->prefix));
    // Compared by text, which names the first goods that are short: if the user was asked about
    // goods B and goods A is reported now, the posting stops, while a shortage that has gone lets
    // it pass.
    return now.isEmpty() || now == p.shortage;
}

// `verified`: planned inside the caller's transaction, so nothing can have changed since; booked
// in that transaction too, which the caller rolls back unless the booking is done. A savepoint
// of its own would make every later statement of a long posting pay for the pages written before.
PostingResult executeAudit(Db& db, Session& s, const PostingPlan& p, bool verified)
{
    const DocumentKind& k = *p.kind;
    std::optional<Transaction> t;
    // When verified, there is no transaction here to undo: run holds it and commits only after
    // Done or NotApplicable.
    if (!verified) t.emplace(db);
    if (p.removePendingCopies) {
        // Audited by somebody else already: only its pending copies go.
        if (execSql(db, kindSql(k, "DELETE FROM {header} WHERE {number}=? AND coalesce({status},0)=0"), {p.number}) > 0)
            announce(db, k, p.number, DocumentChange::Deleted);
        if (t) t->commit();
        // NotApplicable although rows may have gone: run commits on this outcome too, so the
        // removal stands.
        return {Outcome::NotApplicable, {}};
    }
    // This copy dates from before the updates below. The rule gets it as its context's header,
    // where the status and discount columns still hold their old values.
    const Record header = verified ? p.header : headerRow(db, k, p.headerId);
    if (!verified) {
        // The row must exist, with the header and lines it had when the user was asked. A plan
        // from planAuditOnly has no prints yet and needs takePrints before it can pass here.
        if (header.isEmpty() || header.fingerprint() != p.headerPrint || linesPrint(db, k, p.number) != p.contentPrint) return changed();
        if (k.stockCheck.onAudit && !stockStillAsPlanned(db, s, p, header)) return changed();
        // Asked again because the answer may depend on other documents, whose changes the prints
        // of this one cannot show.
        if (k.rule->refuseAudit)
            if (const QString refusal = k.rule->refuseAudit(db, s, p.number, header); !refusal.isEmpty()) return {Outcome::Refused, refusal};
    }

    // With settlement 0 the unpaid rest becomes the discount: payable 100 and paid 95 store 5. It
    // is written before the rule books, so the booking can read it from the row.
    if (k.discount)
        execSql(db,
                kindSql(k, "UPDATE {header} SET {discount}=coalesce({payable},0)-coalesce({paid},0) WHERE id=? AND {settlement}='0'"),
                {p.headerId});
    // Exactly this pending header becomes audited, or nothing happens. Rows that keep no auditor
    // take the status alone.
    const bool stamped = k.checker != nullptr;
    // Of two audits of the same header only the first finds status 0; the other changes no row and
    // stops before the booking. The parameters must fit the text chosen: three with the auditor
    // columns, one without.
    if (execSql(db,
                kindSql(k, stamped ? "UPDATE {header} SET {status}=1, {checker}=?, {checkDate}=? WHERE id=? AND coalesce({status},0)=0"
                                   : "UPDATE {header} SET {status}=1 WHERE id=? AND coalesce({status},0)=0"),
                stamped ? SqlParams{s.operatorName, s.clock.today(), p.headerId} : SqlParams{p.headerId})
        != 1)
        return changed();
    // After the switch, not before: the header just audited no longer matches status 0, so only
    // the other pending copies under the number go.
    if (k.resolvesClashes) execSql(db, kindSql(k, "DELETE FROM {header} WHERE {number}=? AND coalesce({status},0)=0"), {p.number});

    posting::AuditContext c{db, s, k, p.number, header};
    k.rule->book(c);
    announce(db, k, p.number, DocumentChange::Audited);
    if (t) t->commit();
    return {Outcome::Done, {}};
}

PostingResult executeCancel(Db& db, Session& s, const PostingPlan& p, bool verified)
{
    const DocumentKind& k = *p.kind;
    std::optional<Transaction> t;
    if (!verified) t.emplace(db);
    const Record header = verified ? p.header : headerRow(db, k, p.headerId);
    if (!verified) {
        // A cancel undoes booked rows, so their ids are compared here and not the document's
        // lines.
        if (header.isEmpty() || header.fingerprint() != p.headerPrint || bookedPrint(db, p.number) != p.contentPrint) return changed();
        if (k.stockCheck.onCancel && !stockStillAsPlanned(db, s, p, header)) return changed();
        // Goods-in or goods-out entered while the question was open: their goods are in the books.
        if (const QString later = laterStepRefusal(db, k, p.number); !later.isEmpty()) return {Outcome::Refused, later};
        // So is whatever else the kind refuses with: a sale after a stocktake, a return under a rest.
        if (k.rule->refuseCancel)
            if (const QString refusal = k.rule->refuseCancel(db, s, p.number, header); !refusal.isEmpty()) return {Outcome::Refused, refusal};
    }

    // The text is left open at the end because optional columns may follow; the WHERE is added
    // only when it runs.
    QString reset = kindSql(k, k.checker ? "UPDATE {header} SET {status}=0, {checkDate}='', {checker}=''" : "UPDATE {header} SET {status}=0");
    if (k.settledLater) reset += kindSql(k, ", {settledLater}=0");
    if (k.clearedOnCancel) reset += kindSql(k, ", {clearedOnCancel}=0");
    // The mirror of the audit's guard: a second cancel finds status 0, changes no row and stops
    // before anything is unbooked again.
    if (execSql(db, reset + kindSql(k, " WHERE id=? AND coalesce({status},0)<>0"), {p.headerId}) != 1) return changed();

    if (!k.rule->logsOwnCancel) posting::logPosting(db, s, QStringLiteral("取消审核") + QString::fromUtf8(k.name) + p.number);
    // Unlike in the audit, the header itself is pending again by now, so its id must be left out
    // or the delete would remove the document being cancelled.
    if (k.resolvesClashes) execSql(db, kindSql(k, "DELETE FROM {header} WHERE {number}=? AND coalesce({status},0)=0 AND id<>?"), {p.number, p.headerId});

    // Handed to the rule through the context and given the document's month below; recompute runs
    // once, after the unbooking is complete.
    posting::Touched touched;
    posting::CancelContext c{db, s, k, p.number, header, touched};
    k.rule->unbook(c);
    if (k.monthlyTotals) touched.month(header.text(QLatin1String(k.warehouse)), header.text(QLatin1String(k.date)));
    touched.recompute(db);
    announce(db, k, p.number, DocumentChange::Cancelled);
    if (t) t->commit();
    return {Outcome::Done, {}};
}

const DocumentKind* kindFor(const QString& number, const char* prefix)
{
    const DocumentKind* k = kindOfNumber(number);
    // A null prefix accepts any known kind.
    return k && (!prefix || number.startsWith(QLatin1String(prefix))) ? k : nullptr;
}

PostingResult cancelOfKind(Db& db, Session& s, const QString& number, Prompter& ask, const char* prefix)
{
    if (!kindFor(number, prefix)) return {};
    return cancelAudit(db, s, number, ask);
}

} // namespace

void setAuditHooks(AuditHook beforeAudit, AuditHook beforeCancel)
{
    auditHook = std::move(beforeAudit);
    cancelHook = std::move(beforeCancel);
}

PostingResult checkAuditAllowed(const QString& number, const QString& date)
{
    return auditHook ? auditHook(number, date) : PostingResult::done();
}

PostingResult checkDocAuditAllowed(const QString& number)
{
    // Despite the name this consults the cancel hook, and with an empty date, so that hook cannot
    // decide by the date.
    return cancelHook ? cancelHook(number, {}) : PostingResult::done();
}

namespace {

// The first goods of the rows `where` picks whose quantity exceeds the warehouse's stock.
QString shortageOfRows(Db& db, const SystemParameters& s, const DocumentKind& k, const QString& where, SqlParams values,
                       const QString& warehouse)
{
    // A split takes its header goods apart: that is what leaves the warehouse.
    const bool headerGoods = k.headerGoods != nullptr;
    // An exchange weighs, per goods, what it gives net of what it takes back.
    const QString takenBack = k.line.takenBackQuantity && !headerGoods ? kindSql(k, "-coalesce({takenBackQuantity},0)") : QString();
    // The warehouse's question mark stands in the HAVING clause, after those of the condition, so
    // its value goes last. The list is taken by value, which leaves the caller's unchanged.
    values << warehouse;
    // Quantities are summed per goods before comparing: lines of 3 and 4 against a stock of 5 are
    // short, though each alone would pass. An exchange giving 5 and taking back 3 needs 2, and a
    // stock of 2 is enough. A missing stock row counts as 0.
    const QString goods = getScalar(
        db,
        kindSql(k, headerGoods ? "SELECT g_sn FROM {header} l WHERE " : "SELECT g_sn FROM {lines} l WHERE ") + where
            + QStringLiteral(" AND g_sn<>'00000000' GROUP BY g_sn HAVING sum(")
            + kindSql(k, headerGoods ? "coalesce({headerQuantity},0)" : "coalesce({baseQuantity},0)") + takenBack
            + kindSql(k, ") > coalesce((SELECT k.{checkedStock} FROM qvd_kcsp k WHERE k.g_sn=l.g_sn AND k.ck_sn=? LIMIT 1),0) "
                         "ORDER BY g_sn LIMIT 1"),
        values);
    if (goods.isEmpty()) return {};
    // The ending follows the same setting as the prompt type in addStockPrompt, so the wording
    // fits a question or a refusal.
    return QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“") + goods
           + QString::fromUtf8(isOn(s.allowNegativeStock) ? k.stockCheck.asked : k.stockCheck.refused);
}

} // namespace

QString checkStockShortage(Db& db, const SystemParameters& s, const QString& number, const QString& warehouse, const QString& kind)
{
    const DocumentKind* k = findKind(kind);
    if (!k || !k->stockCheck.stock) return {};
    // Must match the table shortageOfRows reads: the header for kinds with header goods, the lines
    // for the others.
    const char* numberColumn = k->headerGoods ? k->number : k->lineNumber;
    return shortageOfRows(db, s, *k, QLatin1String(numberColumn) + QStringLiteral("=?"), {number}, warehouse);
}

QString checkStockShortage(Db& db, const SystemParameters& s, const DocumentKind& k, const SqlCondition& lines, const QString& warehouse)
{
    // The condition is written for lines, while kinds with header goods are checked on their
    // header, so they report nothing here.
    if (!k.stockCheck.stock || k.headerGoods) return {};
    // The brackets keep an OR inside the caller's condition from reaching past the AND that is
    // appended to it.
    return shortageOfRows(db, s, k, QStringLiteral("(") + lines.text + QStringLiteral(")"), lines.values, warehouse);
}

QString prepaymentShortfall(Db& db, const SystemParameters& s, const QString& customer, double payable, double paid)
{
    // The sign is turned, so a negative balance counts as money paid in advance. Example: a
    // balance of -500 gives 500; with payable 800 and paid 200 the rest of 600 is not covered and
    // the question comes, with paid 300 it is covered.
    const double prepaid =
        -getPartnerBalanceAt(db, customer, QString::fromLatin1(customerParty), QStringLiteral("0"), QStringLiteral("9999-12-31")).toDouble();
    if (prepaid >= payable - paid) return {};
    return QStringLiteral("该客户当前的预付款余额为：") + roundedText(prepaid, s.totalDecimals.toInt()) + QStringLiteral("，")
           + QStringLiteral("\r\n\r\n") + QStringLiteral("不足以支付本单的金额。") + QStringLiteral("\r\n\r\n") + QStringLiteral("继续保存吗？");
}

namespace {

// What execute compares with, read in the same transaction as the rest of the plan.
void takePrints(Db& db, PostingPlan& p)
{
    // A plan that ended early, or was refused before its header was read, has nothing to compare.
    if (p.early != Outcome::Done || p.header.isEmpty()) return;
    p.headerPrint = p.header.fingerprint();
    p.contentPrint = p.action == PostingPlan::Action::Audit ? linesPrint(db, *p.kind, p.number) : bookedPrint(db, p.number);
}

// A plan of the number's kind; NotApplicable when the engine neither books nor cancels it.
PostingPlan startPlan(PostingPlan::Action action, const QString& number)
{
    // Comes first because the test below reads the kind's rule pointer, which the registration
    // fills in.
    posting::registerPostingRules();
    PostingPlan p;
    p.action = action;
    p.number = number;
    p.kind = kindOfNumber(number);
    const bool audit = action == PostingPlan::Action::Audit;
    if (!p.kind || !p.kind->rule || !(audit ? p.kind->rule->book != nullptr : p.kind->rule->unbook != nullptr)) p.early = Outcome::NotApplicable;
    return p;
}

PostingPlan planAuditOnly(Db& db, const Session& s, const QString& number)
{
    PostingPlan p = startPlan(PostingPlan::Action::Audit, number);
    if (p.early != Outcome::Done) return p;
    const DocumentKind& k = *p.kind;
    if (!getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"), {number}).isEmpty()) {
        p.early = Outcome::NotApplicable;
        p.removePendingCopies = k.resolvesClashes;
        return p;
    }
    // Of several pending rows under the number the one with the lowest id is audited; the others
    // go after the status switch if the kind resolves clashes.
    const Record header = readRecord(db, kindSql(k, "SELECT * FROM {header} WHERE {number}=? AND coalesce({status},0)=0 ORDER BY id LIMIT 1"), {number});
    if (header.isEmpty()) {
        p.early = Outcome::NotApplicable;
        return p;
    }
    p.headerId = header.integer(QStringLiteral("id"));
    p.header = header;

    // The postings read the document with its employee, party and warehouse.
    const bool arrivalKnown = !k.warehouseIn || !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_ckxx WHERE ck_sn=?"),
                                                           {header.text(QLatin1String(k.warehouseIn))}).isEmpty();
    // Kinds without a warehouse column skip this test.
    if (k.warehouse && (!arrivalKnown || !posting::readHeader(db, k, p.headerId).found))
        return refused(p, QStringLiteral("单据") + number + QStringLiteral("不存在，或它的经办人、往来单位、仓库已不存在，不能审核！"));

    // Its ledger history would be summed away already: audited, it could never be cancelled.
    if (const QString settled = settledPeriodAuditRefusal(db, number, header.text(QLatin1String(k.date))); !settled.isEmpty())
        return refused(p, settled);
    if (k.rule->refuseAudit)
        if (const QString refusal = k.rule->refuseAudit(db, s, number, header); !refusal.isEmpty()) return refused(p, refusal);
    // A stock refusal does not end the planning: a prepayment question may be added after it, but
    // askPlan stops at the refusal and does not reach the question.
    if (k.stockCheck.onAudit) addStockPrompt(db, s, p, header);
    if (k.warnsPrepayment && header.text(QLatin1String(k.settlement)) == QLatin1String("1") && isOn(s.warnCustomerPrepayment)) {
        const QString shortfall = prepaymentShortfall(db, s, header.text(QLatin1String(k.party)), header.number(QLatin1String(k.payable)),
                                                      header.number(QLatin1String(k.paid)));
        if (!shortfall.isEmpty()) p.prompts.push_back({Prompt::Type::Question, shortfall});
    }
    return p;
}

PostingPlan planCancelOnly(Db& db, const Session& s, const QString& number)
{
    PostingPlan p = startPlan(PostingPlan::Action::Cancel, number);
    if (p.early != Outcome::Done) return p;
    const DocumentKind& k = *p.kind;
    const CancelRight& right = k.cancelRight;
    if (right.module && !hasRight(db, s, QLatin1String(right.module), right.position)) return refused(p, QString::fromUtf8(right.refusal));
    if (const QString later = laterStepRefusal(db, k, number); !later.isEmpty()) return refused(p, later);

    const Record header = readRecord(db, kindSql(k, "SELECT * FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 ORDER BY id LIMIT 1"), {number});
    if (header.isEmpty()) {
        p.early = Outcome::NotApplicable;
        return p;
    }
    p.headerId = header.integer(QStringLiteral("id"));
    p.header = header;
    if (const QString settled = settledPeriodRefusal(db, number, header.text(QLatin1String(k.date))); !settled.isEmpty())
        return refused(p, settled);
    if (k.rule->refuseCancel)
        if (const QString refusal = k.rule->refuseCancel(db, s, number, header); !refusal.isEmpty()) return refused(p, refusal);

    // The finance lists and the order window cancel after their own question.
    if (!right.module) return p;
    // An audit may be cancelled by an administrator, by its auditor, or by others when the auditor
    // holds the right: the last test asks about the auditor, not about the operator.
    const QString auditor = header.text(QLatin1String(k.checker));
    if (s.operatorRoleNo != QLatin1String(administratorRole) && auditor != s.operatorName
        && !operatorHasRight(db, QLatin1String(right.module), right.position, auditor))
        return refused(p, QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") + auditor + QStringLiteral("\r\n\r\n")
                              + QStringLiteral("不允许其他人取消审核！"));
    if (const PostingResult allowed = checkDocAuditAllowed(number); !allowed) return refused(p, allowed.message);
    // In this form context the question is left out; unless the stock check adds a prompt, run
    // then cancels within the planning transaction.
    if (s.formContext != QLatin1String("kcpd"))
        p.prompts.push_back({Prompt::Type::Question, k.cancelQuestion ? QString::fromUtf8(k.cancelQuestion)
                                                                      : QStringLiteral("您的操作将取消当前选中的已审核单据：") + number + QStringLiteral("，确认吗？")});
    if (k.stockCheck.onCancel) addStockPrompt(db, s, p, header);
    return p;
}

} // namespace

PostingPlan planAudit(Db& db, const Session& s, const QString& number)
{
    // For callers that ask and execute on their own: the prints are taken at once, because execute
    // compares with them.
    PostingPlan p = planAuditOnly(db, s, number);
    takePrints(db, p);
    return p;
}

PostingPlan planCancel(Db& db, const Session& s, const QString& number)
{
    PostingPlan p = planCancelOnly(db, s, number);
    takePrints(db, p);
    return p;
}

PostingResult askPlan(const PostingPlan& plan, Prompter& ask)
{
    // Goes in plan order, and the first notice or the first no ends it. A plan without prompts
    // gives Done.
    for (const Prompt& prompt : plan.prompts) {
        if (prompt.type == Prompt::Type::Notice) {
            ask.notice(prompt.text);
            return {Outcome::Refused, prompt.text};
        }
        if (!ask.confirm(prompt.text)) return {Outcome::Declined, {}};
    }
    return {Outcome::Done, {}};
}

namespace {

PostingResult executePlan(Db& db, Session& s, const PostingPlan& plan, bool verified)
{
    // Must come before the test of early, which is NotApplicable for such a plan and would leave
    // the pending copies in place.
    if (plan.action == PostingPlan::Action::Audit && plan.removePendingCopies) return executeAudit(db, s, plan, verified);
    if (plan.early != Outcome::Done) return {plan.early, {}};
    return plan.action == PostingPlan::Action::Audit ? executeAudit(db, s, plan, verified) : executeCancel(db, s, plan, verified);
}

using Planner = PostingPlan (*)(Db&, const Session&, const QString&);

PostingResult run(Db& db, Session& s, const QString& number, Planner planner, Prompter& ask)
{
    PostingPlan plan;
    {
        // Planned under the write lock: with nothing to ask (the till's every sale), the booking
        // follows at once and nobody can have changed the document in between.
        Transaction t(db);
        plan = planner(db, s, number);
        // A refusal is a prompt too, so a refused plan is not executed here.
        if (plan.prompts.empty()) {
            const PostingResult r = executePlan(db, s, plan, true);
            // Other outcomes leave without a commit, so what was written up to then does not stay.
            if (r.outcome == Outcome::Done || r.outcome == Outcome::NotApplicable) t.commit();
            return r;
        }
        // Taken before the transaction ends, so the prints describe the same state as the plan.
        // While the user answers, run holds no transaction open.
        takePrints(db, plan);
    }
    if (plan.early == Outcome::Done) {
        const PostingResult asked = askPlan(plan, ask);
        if (!asked) return asked;
    }
    const PostingResult r = executePlan(db, s, plan, false);
    // What the second look found has not been shown yet; refusals already in the plan were shown
    // by askPlan and returned above.
    if (r.outcome == Outcome::ChangedMeanwhile || r.outcome == Outcome::Refused) ask.notice(r.message);
    return r;
}

} // namespace

PostingResult execute(Db& db, Session& s, const PostingPlan& plan)
{
    // The prompts are not looked at here: the caller goes through askPlan first. Passing false
    // makes the execution open its own transaction and compare the document with the plan's
    // prints.
    return executePlan(db, s, plan, false);
}

PostingResult auditDocument(Db& db, Session& s, const QString& number, Prompter& ask)
{
    posting::registerPostingRules();
    const DocumentKind* k = kindOfNumber(number);
    if (!k || !k->rule || !k->rule->book) return {};
    const QString date = getScalar(db, kindSql(*k, "SELECT {date} FROM {header} WHERE {number}=? ORDER BY id LIMIT 1"), {number});
    // Asked before the clash repair, so a refusal by the hook leaves the pending copies as they
    // are. The hook gets the first ten characters of the date, without a time that may follow.
    if (const PostingResult allowed = checkAuditAllowed(number, date.left(10)); !allowed) {
        ask.notice(allowed.message);
        return allowed;
    }
    // Several operators' pending copies under one number are sorted out first; that repair stands
    // on its own, whatever the user answers below.
    if (k->resolvesClashes
        && (!k->clashesOnlyWithLines
            || !getScalar(db, kindSql(*k, "SELECT id FROM {lines} WHERE {lineNumber}=? LIMIT 1"), {number})
                    .isEmpty()))
        resolveDocNoClash(db, number, QLatin1String(k->prefix));
    // Planned only now, so that the plan reads what the repair left under this number.
    return run(db, s, number, planAuditOnly, ask);
}

PostingResult cancelAudit(Db& db, Session& s, const QString& number, Prompter& ask)
{
    // The cancel hook is asked inside planCancelOnly, and there only for kinds whose cancel right
    // names a module.
    return run(db, s, number, planCancelOnly, ask);
}

PostingResult unauditPurchaseReceipt(Db& db, Session& s, const QString& number, Prompter& ask)
{
    // The prefix ties the call to one kind: a number with another prefix returns the default
    // result before the database is read. The sales functions and the purchase return below work
    // the same way.
    return cancelOfKind(db, s, number, ask, "CJ");
}

PostingResult unauditPurchaseReturn(Db& db, Session& s, const QString& number, Prompter& ask)
{
    return cancelOfKind(db, s, number, ask, "CT");
}

PostingResult unauditSalesDoc(Db& db, Session& s, const QString& number, Prompter& ask)
{
    return cancelOfKind(db, s, number, ask, "XS");
}

PostingResult unauditSalesReturn(Db& db, Session& s, const QString& number, Prompter& ask)
{
    return cancelOfKind(db, s, number, ask, "XT");
}

PostingResult unauditSalesExchange(Db& db, Session& s, const QString& number, Prompter& ask)
{
    return cancelOfKind(db, s, number, ask, "XH");
}

PostingResult unauditAccountDoc(Db& db, Session& s, const QString& number)
{
    // Answers yes to questions and drops notices. A refusal still stops the cancel, since askPlan
    // returns Refused whatever notice does; the caller finds the text only in the result.
    class Silent : public Prompter {
    public:
        void notice(const QString&) override {}
        bool confirm(const QString&) override { return true; }
    } silent;
    static const QStringList accountPrefixes{QStringLiteral("YS"), QStringLiteral("YF"), QStringLiteral("SK"), QStringLiteral("FK")};
    // Numbers of other kinds are turned away first, because the silent yes would otherwise cancel
    // them without anybody being asked.
    if (!accountPrefixes.contains(number.left(2))) return {};
    return cancelAudit(db, s, number, silent);
}

} // namespace tarv::foundation
