/*
 * Builds the SQL behind an invoice register's lists and carries out the commands that add, change,
 * audit, exclude and register its rows. The query functions only return statement text with
 * positional values and run nothing. A command on an existing row opens a transaction, writes with
 * a WHERE clause that repeats the state the row must still be in, and commits last; if no row
 * matches, it returns the changed-meanwhile refusal. The fp_check column separates waiting rows
 * from the ledger, so a command that moves or alters a ledger row has the party's balances
 * recomputed from that row's date before it commits.
 */
#include "finance/invoiceregister.h"

#include "foundation/db/dbo.h"
#include "foundation/db/record.h"
#include "foundation/documents/protocol.h"
#include "foundation/posting/accounts.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <map>

namespace tarv::finance {

using foundation::PartySide;
using foundation::Session;

namespace {

// Some of these texts are stored data, not just labels: partyKind is written to fp_type, and
// prefix is written to fp_djlx as well as being handed to the numbering. Changing "kh" or "XP"
// would leave existing rows unmatched by the WHERE clauses below. Designated initialisers must
// also follow the field order of InvoiceSide.
const InvoiceSide sales{
    .partyKind = "kh", .party = PartySide::Customer, .picked = &Session::formCustomerNo,
    .prefix = "XP", .registrable = "XS", .returns = "XT",
    .formClass = "TF_Fpxs", .entryClass = "TF_Fpxs_Sele", .registrationClass = "TF_Fpxs_Sele2", .recomputeClass = "TF_Fpxs_Js",
    .caption = "销售发票管理", .ledgerCaption = "销售发票统计", .partyCaption = "客户", .ledgerNameBox = "tKhName1",
    .panel = "RzPanel_Kh",
    .entryCaption = "销售发票设置", .addCaption = "增加销售发票", .modiCaption = "修改销售发票",
    .registrationCaption = "销售发票设置", .docDateLabel = "销售日期：",
    .allParties = "所有客户", .notRegistrable = "只能登记销售单的发票信息！",
    .excludeItem = "单据排除(&Z)", .auditItem = "审核单据(&W)",
    .detailTemplate = "fpxsmxb", .summaryTemplate = "fpxshzb", .waitingTitle = "待审核销售发票明细表",
    .openRight = 13, .auditRight = 15, .doubleClickModifies = false, .waitingSummaryCounted = false};

// Both sides share the table qvd_fpdjb and are kept apart by fp_type alone, so a statement for
// this side must test for "ghs" itself or act on a row that registerRow has already found under
// it.
const InvoiceSide purchase{
    .partyKind = "ghs", .party = PartySide::Supplier, .picked = &Session::formSupplierNo,
    .prefix = "CP", .registrable = "CJ", .returns = "CT",
    .formClass = "TF_Fpcg", .entryClass = "TF_Fpcg_Sele", .registrationClass = "TF_Fpcg_Sele2", .recomputeClass = "TF_Fpcg_Js",
    .caption = "进货发票管理", .ledgerCaption = "进货发票统计", .partyCaption = "供货商", .ledgerNameBox = "tkey",
    .panel = "RzPanel_Ghs1",
    .entryCaption = "进货发票设置 ", .addCaption = "增加进货发票", .modiCaption = "修改进货发票",
    .registrationCaption = "采购发票设置", .docDateLabel = "采购日期：",
    .allParties = "所有供货商", .notRegistrable = "只能登记采购单的发票信息！",
    .excludeItem = "排除单据(&Z)", .auditItem = "单据审核(&W)",
    .detailTemplate = "fpcgmxb", .summaryTemplate = "fpcghzb", .waitingTitle = "待审核进货发票明细表",
    .openRight = 12, .auditRight = 14, .doubleClickModifies = true, .waitingSummaryCounted = true};

// The party table's columns as the statements below name them.
struct Party {
    // These are identifiers pasted into the SQL text, not bound values, so they must come from
    // partyTable and never from input.
    QString table, key, name, forbid;
};

Party partyOf(const InvoiceSide& side)
{
    const foundation::PartyTable t = foundation::partyTable(side.party);
    const QString key = QLatin1String(t.key);
    // The forbid column is derived from the key column's prefix: a key beginning "kh_" gives
    // "kh_forbid". A party table whose columns do not share one prefix would break this.
    return {QLatin1String(t.table), key, QLatin1String(t.name), key.left(key.indexOf(QLatin1Char('_'))) + QStringLiteral("_forbid")};
}

QString endOfDay(const QString& date)
{
    // Dates are compared as text, and a bare day sorts before any time on that day. With
    // "2024-03-31 23:59:59" as upper bound, a row stamped "2024-03-31 15:20:00" is still included;
    // with "2024-03-31" it would be lost.
    return date + QStringLiteral(" 23:59:59");
}

// The party and key conditions on the rows of alias f, appended with their values.
void narrow(QString& sql, QVariantList& params, const InvoiceFilter& f, bool withKey)
{
    // Values are bound by position, so call this while the SQL ends in its WHERE conditions and
    // params holds exactly the values of the placeholders so far. Anything with a further
    // placeholder must be added to both afterwards.
    if (!f.party.isEmpty()) {
        sql += QStringLiteral(" AND f.fp_ghskh=?");
        params << f.party;
    }
    // The key is looked for in the document number, the invoice number and the remark. The helper
    // receives params to add its own values, which is why the party's value has to be in the list
    // already.
    if (withKey && !f.key.isEmpty()) {
        sql += QStringLiteral(" AND ")
               + foundation::anyFieldLike({QStringLiteral("f.gl_djh"), QStringLiteral("f.fp_no"), QStringLiteral("f.fp_note")}, f.key, params);
    }
}

// The id of the party's latest ledger row before the period's first day, for a party column `p`.
QString openingIdOf(const QString& partyColumn)
{
    // Takes two values, the row type and then the first day. Rows of the same date are ordered by
    // id, so the later one supplies the balance. A party with no earlier ledger row gets NULL.
    return QStringLiteral("(SELECT g.id FROM qvd_fpdjb g WHERE g.fp_type=? AND g.fp_ghskh=%1 AND g.fp_rq<? AND g.fp_check<>0 "
                          "ORDER BY g.fp_rq DESC, g.id DESC LIMIT 1)")
        .arg(partyColumn);
}

QString amountText(double amount)
{
    // Six decimals match the rounding applied to amounts before they are stored, so the log text
    // shows the same figure as the row.
    return foundation::roundedText(amount, 6);
}

QString changedMeanwhile()
{
    return QString::fromUtf8(foundation::changedMeanwhileText);
}

QString entryRefusal(const InvoiceEntryInput& in)
{
    // Shared by adding and modifying; an empty result means the input passes. Only exactly 0 is
    // refused, so a negative amount goes through here, unlike in registerInvoice.
    if (in.amount == 0) return QStringLiteral("开票金额不能为0！");
    if (in.staff.isEmpty()) return QStringLiteral("经办人不能为空！");
    return {};
}

// The parties a command touched, each with the earliest date it touched.
class Touched {
public:
    void add(const QString& party, const QString& date)
    {
        // Keeps the smallest date per party: after "2024-03-09" and then "2024-03-02" the entry
        // holds "2024-03-02". Text comparison orders dates correctly because year, month and day
        // are padded with zeros.
        auto [it, fresh] = from_.try_emplace(party, date);
        if (!fresh && date < it->second) it->second = date;
    }
    void recompute(foundation::Db& db, const InvoiceSide& side) const
    {
        // Hands over one pair of party and start date per party, so ten audited rows of one party
        // cause one recomputation rather than ten.
        foundation::recomputeInvoiceBalances(db, QLatin1String(side.partyKind), {from_.begin(), from_.end()});
    }

private:
    std::map<QString, QString> from_;
};

// Reads the party, date and number a command needs once its row has been changed or deleted. The
// type test makes an id from the other register come back as an empty record.
foundation::Record registerRow(foundation::Db& db, const InvoiceSide& side, qint64 id)
{
    return foundation::readRecord(db, QStringLiteral("SELECT id, gl_djh, fp_ghskh, fp_rq, fp_check FROM qvd_fpdjb WHERE id=? AND fp_type=?"),
                                  {id, QLatin1String(side.partyKind)});
}

} // namespace

const InvoiceSide& salesInvoices() { return sales; }
const InvoiceSide& purchaseInvoices() { return purchase; }

const char* InvoiceSide::partnerName() const
{
    return foundation::partyTable(party).name;
}

InvoiceQuery waitingDetailQuery(const InvoiceSide& side, const InvoiceFilter& f)
{
    const Party p = partyOf(side);
    // The coalesce calls count a NULL fp_check as waiting and a NULL forbid flag as not forbidden.
    // Both joins are inner joins, so a row whose party or employee is not found drops out of the
    // list.
    QString sql = QStringLiteral("SELECT f.*, p.%1, u.u_name FROM qvd_fpdjb f JOIN %2 p ON p.%3=f.fp_ghskh AND coalesce(p.%4,0)=0 "
                                 "JOIN qvd_user u ON u.u_sn=f.u_sn WHERE f.fp_type=? AND coalesce(f.fp_check,0)=0 AND f.fp_rq>=? AND f.fp_rq<=?")
                      .arg(p.name, p.table, p.key, p.forbid);
    QVariantList params{QLatin1String(side.partyKind), f.from, endOfDay(f.to)};
    narrow(sql, params, f, true);
    sql += QStringLiteral(" ORDER BY f.id DESC");
    return {sql, params};
}

InvoiceQuery waitingSummaryQuery(const InvoiceSide& side, const InvoiceFilter& f)
{
    const Party p = partyOf(side);
    // Neither the forbid flag nor the employee is tested here, so the sums can cover rows that the
    // detail list leaves out: 200 waiting for a forbidden party appears here and not there.
    QString sql = QStringLiteral("SELECT f.fp_ghskh, p.%1, sum(f.fp_yfje) AS yfje FROM qvd_fpdjb f JOIN %2 p ON p.%3=f.fp_ghskh "
                                 "WHERE f.fp_type=? AND coalesce(f.fp_check,0)=0 AND f.fp_rq>=? AND f.fp_rq<=?")
                      .arg(p.name, p.table, p.key);
    QVariantList params{QLatin1String(side.partyKind), f.from, endOfDay(f.to)};
    narrow(sql, params, f, true);
    sql += QStringLiteral(" GROUP BY f.fp_ghskh ORDER BY p.%1").arg(p.key);
    return {sql, params};
}

InvoiceQuery ledgerDetailQuery(const InvoiceSide& side, const InvoiceFilter& f)
{
    const Party p = partyOf(side);
    const QString kind = QLatin1String(side.partyKind);
    // Opening rows walk the listed parties, each one indexed look-up back from the period.
    QString opening = QStringLiteral("SELECT f.id AS id, '' AS gl_djh, ? AS fp_rq, '' AS fp_no, f.fp_ljje AS fp_qcje, 0 AS fp_yfje, 0 AS fp_kpje, "
                                     "f.fp_ljje, '期初应开' AS fp_djtxt, '' AS fp_kprq, u.u_name, '' AS a_name, '' AS fp_note, f.fp_ghskh, o.%1, "
                                     "'' AS u_sn, 1 AS sk FROM (SELECT p.%2 AS party, p.%1, %3 AS oid FROM %4 p WHERE coalesce(p.%5,0)=0")
                          .arg(p.name, p.key, openingIdOf(QStringLiteral("p.") + p.key), p.table, p.forbid);
    // The order follows the placeholders in the text: the first day shown as the row's date, then
    // the type and first day inside the opening look-up. The optional party comes next, and the
    // period's values last.
    QVariantList params{f.from, kind, f.from};
    if (!f.party.isEmpty()) {
        opening += QStringLiteral(" AND p.%1=?").arg(p.key);
        params << f.party;
    }
    // The inner join on oid drops parties whose look-up gave NULL, so a party without earlier
    // ledger rows has no opening row at all rather than one of zero.
    opening += QStringLiteral(") o JOIN qvd_fpdjb f ON f.id=o.oid JOIN qvd_user u ON u.u_sn=f.u_sn");

    // UNION ALL pairs columns by position, so this select list must keep the same seventeen
    // columns in the same order as the opening one. A column added to one half has to be added to
    // the other.
    QString period = QStringLiteral("SELECT f.id, f.gl_djh, f.fp_rq, f.fp_no, f.fp_qcje, f.fp_yfje, f.fp_kpje, f.fp_ljje, f.fp_djtxt, f.fp_kprq, "
                                    "u.u_name, f.a_name, f.fp_note, f.fp_ghskh, p.%1, f.u_sn, 2 AS sk FROM qvd_fpdjb f "
                                    "JOIN %2 p ON p.%3=f.fp_ghskh AND coalesce(p.%4,0)=0 JOIN qvd_user u ON u.u_sn=f.u_sn "
                                    "WHERE f.fp_type=? AND f.fp_check<>0 AND f.fp_rq>=? AND f.fp_rq<=?")
                         .arg(p.name, p.table, p.key, p.forbid);
    params << kind << f.from << endOfDay(f.to);
    narrow(period, params, f, true);
    // The opening row carries the first day as its date, and sk puts it (1) ahead of a ledger row
    // (2) with the same date. After that, id settles rows of equal date.
    return {opening + QStringLiteral(" UNION ALL ") + period + QStringLiteral(" ORDER BY fp_ghskh, fp_rq, sk, id"), params};
}

InvoiceQuery ledgerSummaryQuery(const InvoiceSide& side, const InvoiceFilter& f)
{
    const Party p = partyOf(side);
    const QString kind = QLatin1String(side.partyKind);
    QString moved = QStringLiteral("SELECT f.fp_ghskh, sum(f.fp_yfje) AS yfje, sum(f.fp_kpje) AS kpje FROM qvd_fpdjb f "
                                   "WHERE f.fp_type=? AND f.fp_check<>0 AND f.fp_rq>=? AND f.fp_rq<=?");
    // The opening look-up stands first in the statement, so its values go first.
    QVariantList params{kind, f.from, kind, f.from, endOfDay(f.to)};
    // The values added here belong to the inner statement, which is the last part with
    // placeholders, so appending them at the end of the list is right.
    narrow(moved, params, f, true);
    moved += QStringLiteral(" GROUP BY f.fp_ghskh");
    // With an opening balance of 100, 50 to be invoiced and 30 invoiced, wfje is 100 + 50 - 30 =
    // 120; without an earlier ledger row the opening counts as 0 and wfje is 20. The
    // multi-argument arg() replaces all markers in one pass, so the inserted inner statement is
    // not scanned again.
    const QString sql =
        QStringLiteral("SELECT m.fp_ghskh, p.%1, m.qcje, m.yfje, m.kpje, m.qcje+m.yfje-m.kpje AS wfje FROM "
                       "(SELECT s.fp_ghskh, s.yfje, s.kpje, coalesce((SELECT g.fp_ljje FROM qvd_fpdjb g WHERE g.fp_type=? AND g.fp_ghskh=s.fp_ghskh "
                       "AND g.fp_rq<? AND g.fp_check<>0 ORDER BY g.fp_rq DESC, g.id DESC LIMIT 1),0) AS qcje FROM (%2) s) m "
                       "JOIN %3 p ON p.%4=m.fp_ghskh AND coalesce(p.%5,0)=0 ORDER BY p.%4")
            .arg(p.name, moved, p.table, p.key, p.forbid);
    return {sql, params};
}

QString currentInvoiceBalance(foundation::Db& db, const InvoiceSide& side, const QString& party)
{
    const QString last = foundation::getScalar(db,
                                               QStringLiteral("SELECT fp_ljje FROM qvd_fpdjb WHERE fp_type=? AND fp_ghskh=? AND fp_check<>0 "
                                                              "ORDER BY fp_rq DESC, id DESC LIMIT 1"),
                                               {QLatin1String(side.partyKind), party});
    // An empty scalar means the party has no ledger row yet and is shown as "0".
    return last.isEmpty() ? QStringLiteral("0") : amountText(last.toDouble());
}

QString invoicePartyName(foundation::Db& db, const InvoiceSide& side, const QString& party)
{
    const Party p = partyOf(side);
    return foundation::getScalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1").arg(p.name, p.table, p.key), {party});
}

InvoiceResult addInvoiceEntry(foundation::Db& db, const Session& s, const InvoiceSide& side, const InvoiceEntryInput& in, bool audited)
{
    // The party is checked here and not in entryRefusal, because modifying an entry never changes
    // its party.
    if (in.party.isEmpty()) return {QString::fromUtf8(foundation::partyTable(side.party).missing)};
    if (QString refusal = entryRefusal(in); !refusal.isEmpty()) return {refusal};
    const QString kind = QLatin1String(side.partyKind);
    // Rounded before use, so that the stored amount, the provisional balance and the log line all
    // start from the same number.
    const double amount = foundation::roundTo(in.amount, 6);
    foundation::Transaction t(db);
    const double balance = foundation::getInvoiceBalanceAt(db, in.party, kind, QStringLiteral("0"), in.date).toDouble();
    // The number is taken inside the transaction that inserts the row, so the two steps are
    // committed together.
    const QString number = foundation::takeNextDocNo(db, QStringLiteral("qvd_fpdjb"), QStringLiteral("gl_djh"), QLatin1String(side.prefix), in.date);
    // The provisional balance is the balance at the entry's date less the amount: 500 before and
    // 120 invoiced stores 380 in fp_ljje. fp_yfje stays 0, as the entry adds nothing to be
    // invoiced. For a waiting entry, coalesce stores empty text for the checker and check date
    // instead of NULL.
    foundation::execSql(db,
                        QStringLiteral("INSERT INTO qvd_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, fp_kpje, fp_no, fp_type, "
                                       "fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, fp_checker, fp_chkrq) "
                                       "VALUES (?, ?, ?, 0, 0, ?, 0, ?, ?, ?, ?, '增加发票', ?, 1, ?, ?, ?, coalesce(?,''), coalesce(?,''))"),
                        {in.party, s.operatorName, in.staff, balance - amount, amount, in.invoiceNo.trimmed(), kind, QLatin1String(side.prefix),
                         in.note.trimmed(), in.date, number, audited ? 1 : 0, audited ? s.operatorName : QString(),
                         audited ? in.date : QString()});
    foundation::writeLog(db, s,
                         QStringLiteral("增加开票，") + QString::fromUtf8(side.partyCaption) + QStringLiteral("：") + invoicePartyName(db, side, in.party)
                             + QStringLiteral("，金额：") + amountText(amount),
                         s.clock.now());
    // Needed only for an audited entry, which can be dated before existing ledger rows whose
    // running balances then shift. A waiting entry counts in no balance.
    if (audited) foundation::recomputeInvoiceBalances(db, in.party, kind, in.date);
    t.commit();
    return {{}, number};
}

InvoiceResult modifyInvoiceEntry(foundation::Db& db, const Session& s, const InvoiceSide& side, qint64 id, const InvoiceEntryInput& in)
{
    if (QString refusal = entryRefusal(in); !refusal.isEmpty()) return {refusal};
    const double amount = foundation::roundTo(in.amount, 6);
    foundation::Transaction t(db);
    // Read for the party in the log line and the number in the result; the UPDATE below, not this
    // read, decides whether the row may still be changed.
    const foundation::Record row = registerRow(db, side, id);
    // Only a free-standing entry that still waits: one audited meanwhile is part of the ledger.
    const int changed = foundation::execSql(db,
                                            QStringLiteral("UPDATE qvd_fpdjb SET a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_rq=? "
                                                           "WHERE id=? AND fp_type=? AND fp_djlx=? AND coalesce(fp_check,0)=0"),
                                            {s.operatorName, in.staff, amount, in.invoiceNo.trimmed(), in.note.trimmed(), in.date, id,
                                             QLatin1String(side.partyKind), QLatin1String(side.prefix)});
    // Leaves before the log line and the commit. The count is 0 if the row is gone, has been
    // audited, or is not a free-standing entry of this side. No recomputation follows a success,
    // since a waiting row is in no balance, even when its date moves.
    if (changed != 1) return {changedMeanwhile()};
    foundation::writeLog(db, s,
                         QStringLiteral("修改开票，") + QString::fromUtf8(side.partyCaption) + QStringLiteral("：")
                             + invoicePartyName(db, side, row.text(QStringLiteral("fp_ghskh"))) + QStringLiteral("，金额：") + amountText(amount),
                         s.clock.now());
    t.commit();
    return {{}, row.text(QStringLiteral("gl_djh"))};
}

InvoiceResult deleteInvoiceEntry(foundation::Db& db, const InvoiceSide& side, qint64 id)
{
    foundation::Transaction t(db);
    // Must come before the DELETE, because the recomputation and the result need the party, date
    // and number of a row that no longer exists by then.
    const foundation::Record row = registerRow(db, side, id);
    if (row.isEmpty()
        || foundation::execSql(db, QStringLiteral("DELETE FROM qvd_fpdjb WHERE id=? AND fp_type=? AND fp_djlx=? AND coalesce(fp_check,0)=0"),
                               {id, QLatin1String(side.partyKind), QLatin1String(side.prefix)})
               != 1)
        return {changedMeanwhile()};
    foundation::recomputeInvoiceBalances(db, row.text(QStringLiteral("fp_ghskh")), QLatin1String(side.partyKind), row.text(QStringLiteral("fp_rq")));
    t.commit();
    return {{}, row.text(QStringLiteral("gl_djh"))};
}

InvoiceResult checkDj(foundation::Db& db, const Session& s, const InvoiceSide& side, qint64 id)
{
    // Goes through the list version with one id. There a count of 0 is a normal outcome, but for a
    // single row it means that the row no longer waits, so it becomes a refusal here.
    InvoiceResult r = checkDjAll(db, s, side, {id});
    if (r.done == 0) r.refusal = changedMeanwhile();
    return r;
}

InvoiceResult checkDjAll(foundation::Db& db, const Session& s, const InvoiceSide& side, const std::vector<qint64>& ids)
{
    const QString today = s.clock.date().toString(QStringLiteral("yyyy-MM-dd"));
    QStringList list;
    list.reserve(qsizetype(ids.size()));
    // The ids become a JSON array such as [3,8,15], bound as a single value, so the statement text
    // does not grow with the list. An empty list gives [], which matches no row, and an id given
    // twice still switches its row once.
    for (const qint64 id : ids) list << QString::number(id);
    foundation::Transaction t(db);
    // One statement for the list: only rows still waiting switch, and say whose they are.
    foundation::RowSet switched = foundation::openSelect(
        db,
        QStringLiteral("UPDATE qvd_fpdjb SET fp_check=1, fp_checker=?, fp_chkrq=? "
                       "WHERE id IN (SELECT value FROM json_each(?)) AND fp_type=? AND coalesce(fp_check,0)=0 RETURNING fp_ghskh, fp_rq"),
        {s.operatorName, today, QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']'), QLatin1String(side.partyKind)});
    // Collects only rows the UPDATE really switched, as returned by RETURNING, so parties whose
    // rows had all been audited earlier are not recomputed.
    Touched touched;
    int done = 0;
    while (switched.next()) {
        touched.add(switched.text(QStringLiteral("fp_ghskh")), switched.text(QStringLiteral("fp_rq")));
        ++done;
    }
    // Runs after the loop, when every row has been switched and each party's earliest date is
    // known.
    touched.recompute(db, side);
    t.commit();
    return {.refusal = {}, .number = {}, .done = done};
}

InvoiceResult excludeInvoiceRow(foundation::Db& db, const InvoiceSide& side, qint64 id, const QString& number)
{
    // The UPDATE below finds its row by id and number together; a row shown without a number, such
    // as the opening row of the ledger list, is turned away here.
    if (number.isEmpty()) return {QStringLiteral("单据号为空不能排除！")};
    foundation::Transaction t(db);
    // The UPDATE does not test fp_type itself, so this read is what confines the command to its
    // own side; the empty check must stay in front of it.
    const foundation::Record row = registerRow(db, side, id);
    if (row.isEmpty()
        || foundation::execSql(db,
                               QStringLiteral("UPDATE qvd_fpdjb SET fp_check=0, fp_checker='', fp_chkrq='' "
                                              "WHERE id=? AND gl_djh=? AND fp_check<>0"),
                               {id, number})
               != 1)
        return {changedMeanwhile()};
    // With the row back at fp_check 0, the balances from its date onward have to be rebuilt
    // without it.
    foundation::recomputeInvoiceBalances(db, row.text(QStringLiteral("fp_ghskh")), QLatin1String(side.partyKind), row.text(QStringLiteral("fp_rq")));
    t.commit();
    return {{}, number};
}

InvoiceResult registerInvoice(foundation::Db& db, const Session& s, const InvoiceSide& side, qint64 id, const QString& number,
                              const InvoiceRegistration& in)
{
    // Tests the document number's prefix: on the sales side a number starting "XS" passes, while a
    // return "XT" or a free-standing "XP" is refused.
    if (!number.startsWith(QLatin1String(side.registrable))) return {QString::fromUtf8(side.notRegistrable)};
    // Zero is allowed, so an earlier registration can be set back to nothing invoiced.
    if (in.amount < 0) return {QStringLiteral("开票金额不能为负数！")};
    if (in.staff.isEmpty()) return {QStringLiteral("经办人不能为空！")};
    const double amount = foundation::roundTo(in.amount, 6);
    foundation::Transaction t(db);
    const foundation::Record row = registerRow(db, side, id);
    // The number and the ledger state are tested together with the id, so a row excluded since the
    // list was loaded is refused. The invoice date goes into fp_kprq, while fp_rq stays and the
    // row keeps its place in the ledger.
    if (row.isEmpty()
        || foundation::execSql(db,
                               QStringLiteral("UPDATE qvd_fpdjb SET a_name=?, u_sn=?, fp_kpje=?, fp_no=?, fp_note=?, fp_kprq=? "
                                              "WHERE id=? AND gl_djh=? AND fp_check<>0"),
                               {s.operatorName, in.staff, amount, in.invoiceNo.trimmed(), in.note.trimmed(), in.invoiceDate, id, number})
               != 1)
        return {changedMeanwhile()};
    const QString party = row.text(QStringLiteral("fp_ghskh"));
    // Starts at the row's own fp_rq, not the invoice date: a sale of 1 March invoiced on 20 March
    // changes the running balance from 1 March on.
    foundation::recomputeInvoiceBalances(db, party, QLatin1String(side.partyKind), row.text(QStringLiteral("fp_rq")));
    foundation::writeLog(db, s,
                         QStringLiteral("发票登记，") + QString::fromUtf8(side.partyCaption) + QStringLiteral("：") + invoicePartyName(db, side, party)
                             + QStringLiteral("，金额：") + amountText(amount),
                         s.clock.now());
    t.commit();
    return {{}, number};
}

void recomputeInvoices(foundation::Db& db, const InvoiceSide& side, const QString& party, const QString& fromDate,
                       const InvoiceProgress& progress)
{
    QStringList parties;
    // The list of parties is read to its end before the transaction begins, which also gives the
    // total that progress reports.
    if (!party.isEmpty()) {
        parties << party;
    } else {
        const Party p = partyOf(side);
        foundation::RowSet rows = foundation::openSelect(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(p.key, p.table));
        while (rows.next()) parties << rows.text(p.key);
    }
    // One transaction spans all parties, so the new balances are committed together after the last
    // one, and the progress callback runs while it is still open.
    foundation::Transaction t(db);
    for (int i = 0; i < parties.size(); ++i) {
        foundation::recomputeInvoiceBalances(db, parties.at(i), QLatin1String(side.partyKind), fromDate);
        // An empty callback tests false and is skipped. With three parties the calls are (1, 3),
        // (2, 3) and (3, 3); with none there is no call.
        if (progress) progress(i + 1, int(parties.size()));
    }
    t.commit();
}

} // namespace tarv::finance
