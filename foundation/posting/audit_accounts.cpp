// Booking receipts (SK) from customers and payments (FK) to suppliers, the receivables (YS) and
// payables (YF) registered by hand, and their cancels.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/defaults.h"
#include "foundation/services/serials.h"

namespace tarv::foundation::posting {

namespace {

// Booking copies a document's header into the partner ledger qvd_ysyfk with a provisional running
// balance, then recomputes the balances from that row on. Receipts and payments also write a cash
// journal row and, where a rest was rounded off, a write-off row; registrations change only what
// is owed. One pair of book and unbook functions serves both customers and suppliers, and the side
// of c.kind picks the texts, codes and signs from constant tables. The cancels hand c.touched to
// the helpers that remove the rows, run no recompute themselves, and finish with a log row.
struct PartyKind {
    const char* kind;       // kh / ghs
    const char* writeOff;   // YS / YF
    // Stands in k_fkfs of the write-off row, where the copy of the document has its payment
    // account.
    const char* writeOffAccount;
    const char* writeOffText;
    const char* writeOffNote;
    const char* ledgerKind; // xs / cj
    // When true, the written-off amount also enters the profit column of the stock ledger;
    // otherwise that column gets 0.
    bool writeOffIsProfit;
    const char* cashKind;
    // Multiplies the paid amount for the cash journal: 200 is entered as 200 for a receipt and as
    // -200 for a payment.
    double cashSign;
    const char* logHead;
    const char* cancelLogHead;  // the number follows when it is named
    const char* cancelLogParty; // the partner's name follows
};

// A receipt's cancel names its number and then its customer; a payment's names its supplier only.
const PartyKind customerReceipt{"kh", "YS", "应收款", "增加应收款(抹零)", "收款单抹零登记：", "xs", true, "收款单", 1,
                                "审核收款，客户：", "取消审核收款，单据号：", "，客户："};
// The null cancelLogHead is what makes unbookAccount leave the number out, so it must be tested
// before it is turned into a string.
const PartyKind supplierPayment{"ghs", "YF", "应付款", "增加应付款(抹零)", "付款单抹零登记：", "cj", false, "付款单", -1,
                                "审核付款，供货商：", nullptr, "取消审核付款，供货商："};

// Only two sides are told apart: whatever is not a customer is treated as a supplier.
const PartyKind& partyKindOf(const DocumentKind& k)
{
    return k.side == PartySide::Customer ? customerReceipt : supplierPayment;
}

QString partyName(Db& db, const DocumentKind& k, const QString& party)
{
    return getScalar(db, kindSql(k, "SELECT {partyName} FROM {partyTable} WHERE {partyKey}=? LIMIT 1"), {party});
}

// Ledger rows come first, then the partner recompute, the cash row and the cash recompute, because
// each recompute starts from the id of a row that must already exist.
void bookAccountDoc(AuditContext& c)
{
    Db& db = c.db;
    const Session& s = c.s;
    const PartyKind& p = partyKindOf(c.kind);
    const Record& doc = c.header;
    const QString party = doc.text(QStringLiteral("k_ghskh"));
    const QString date = doc.text(QStringLiteral("k_rq"));
    const QString author = doc.text(QStringLiteral("a_name"));
    const QString staff = doc.text(QStringLiteral("u_sn"));
    const QString account = doc.text(QStringLiteral("k_fkfs"));
    const QString note = doc.text(QStringLiteral("k_note"));
    const QString name = partyName(db, c.kind, party);
    const QString staffName = getScalar(db, QStringLiteral("SELECT u_name FROM qvd_user WHERE u_sn=? LIMIT 1"), {staff});
    const double paid = doc.number(QStringLiteral("k_sfje"));
    const double roundedOff = doc.number(QStringLiteral("k_mlje"));
    const QString kind = QLatin1String(p.kind);

    // A payment lowers the balance: with 500 owed at the date and 480 paid, the copy enters at 20.
    // The rounded-off amount is not in this figure, although the write-off row below is inserted
    // with the same one; the recompute starting at the copy runs after both.
    const double provisional = getPartnerBalanceAt(db, party, kind, QStringLiteral("0"), date).toDouble() - paid;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, k_djtxt, "
                           "k_note, k_flag, gl_djh2, k_ljje, k_rq, gl_djh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {party, author, staff, account, paid, doc.value(QStringLiteral("k_yhje")), doc.value(QStringLiteral("k_qcje")),
             doc.value(QStringLiteral("k_yfje")), doc.value(QStringLiteral("k_type")), doc.value(QStringLiteral("k_djlx")),
             doc.value(QStringLiteral("k_djtxt")), note, doc.value(QStringLiteral("k_flag")), doc.value(QStringLiteral("gl_djh2")),
             provisional, date, c.number});
    // Must be read before the next insert, or it would give the id of a later row and the
    // recompute would start past the copy.
    const qint64 copyRow = lastId(db);

    // A rounded-off rest of 5 becomes a row of its own with k_sfje 0 and k_yfje -5, so it reduces
    // the debt without counting as money. Its gl_djh2 holds the number of this document, which
    // ties the two together. A rest of 0 leaves no such row.
    if (roundedOff != 0) {
        // The write-off is numbered in the ledger's own gl_djh series under YS or YF, by the
        // document's date, and does not reuse the receipt's or payment's number.
        const QString writeOffNo = getNextDocNo(db, QStringLiteral("qvd_ysyfk"), QStringLiteral("gl_djh"), QLatin1String(p.writeOff), date);
        execSql(db,
                QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
                               "k_djlx, k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh) VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                {party, author, staff, QString::fromUtf8(p.writeOffAccount), doc.value(QStringLiteral("k_qcje")), provisional,
                 -roundedOff, kind, QLatin1String(p.writeOff), QString::fromUtf8(p.writeOffText),
                 QString::fromUtf8(p.writeOffNote) + c.number, c.number, date, writeOffNo});
        // The write-off also stands in the stock ledger, as the balancing goods with no quantity.
        const LedgerValue written = "k.k_yfje";
        // Reads back the row just inserted, by gl_djh2 and k_djlx, so it cannot run before that
        // insert. For a rest of 5, total and amount are -5; profit is -5 for a receipt and 0 for a
        // payment.
        insertLedgerRows(db, s,
                         {.source = QStringLiteral("FROM qvd_ysyfk k WHERE k.gl_djh2=? AND k.k_djlx=? ORDER BY k.id"),
                          .sourceValues = {c.number, QLatin1String(p.writeOff)}, .flag = bound(QLatin1String(p.ledgerKind)),
                          .number = "k.gl_djh", .date = "k.k_rq", .goods = "'00000000'", .goodsName = "'优惠商品'", .shortCode = "'YHSP'",
                          .unit = "''", .size = "''", .colour = "''", .price = "0", .quantity = "0", .shown = "0", .total = written,
                          .amount = written, .profit = p.writeOffIsProfit ? written : "0", .taxPrice = "0", .unitCost = "0",
                          .totalCost = "0", .staff = bound(staffName), .author = "k.a_name", .warehouse = bound(getDefaultWarehouseNo(db)),
                          .warehouseName = bound(getDefaultWarehouseName(db)), .party = "k.k_ghskh", .partyName = bound(name), .cost = "0",
                          .checker = "k.a_name", .remark = "''", .note = "k.k_note", .link = "k.id", .linkedDoc = "k.gl_djh2",
                          .cancelled = "0", .physical = "0", .book = "0"});
    }

    recomputePartnerBalances(db, party, kind, date, copyRow);
    // The cash row takes only the money that changed hands; a rounded-off rest is not part of it.
    const qint64 cash = insertCashRow(db, {date, c.number, QString::fromUtf8(p.cashKind), staffName, party, name, QString(""),
                                           account, note, author, p.cashSign * paid});
    logPosting(db, s, QString::fromUtf8(p.logHead) + name + QStringLiteral("，金额：") + doc.text(QStringLiteral("k_sfje")));
    // Needs the id returned by insertCashRow, and covers the one account this document was paid
    // through.
    recomputeCashBalances(db, account, date, cash);
}

// The name and amount for the log come from c.header, the record already in memory, so they do not
// depend on the rows being removed here.
void unbookAccount(CancelContext& c)
{
    const PartyKind& p = partyKindOf(c.kind);
    unbookAccountDoc(c.db, c.s, c.number, c.touched);
    // A receipt's text runs from the number to the customer; for a payment this stays empty and
    // the text begins with the supplier.
    const QString number = p.cancelLogHead ? QString::fromUtf8(p.cancelLogHead) + c.number : QString();
    logPosting(c.db, c.s, number + QString::fromUtf8(p.cancelLogParty) + partyName(c.db, c.kind, c.header.text(QStringLiteral("k_ghskh")))
                              + QStringLiteral("，金额：") + c.header.text(QStringLiteral("k_sfje")));
}

// The log texts are all that needs a table here, since a registration has neither a cash row nor a
// write-off.
struct RegistrationTexts {
    const char* logHead;
    const char* cancelLogHead;
};

const RegistrationTexts receivable{"审核应收款，客户：", "取消审核应收款，客户："};
const RegistrationTexts payable{"审核应付款，供货商：", "取消审核应付款，供货商："};

const RegistrationTexts& registrationTexts(const DocumentKind& k)
{
    return k.side == PartySide::Customer ? receivable : payable;
}

// The ledger copy enters at the balance of its date; the rows after it follow in the recompute.
void bookRegistration(AuditContext& c)
{
    Db& db = c.db;
    const Record& doc = c.header;
    const QString party = doc.text(QStringLiteral("k_ghskh"));
    const QString date = doc.text(QStringLiteral("k_rq"));
    const QString kind = QLatin1String(partyTable(c.kind.side).kind);
    const double owed = doc.number(QStringLiteral("k_yfje"));
    // A registration raises the balance where a payment lowers it: 300 before and 100 owed gives
    // 400.
    const double balance = getPartnerBalanceAt(db, party, kind, QStringLiteral("0"), date).toDouble() + owed;
    // gl_djh2 is stored as an empty string because a registration stems from no other document,
    // unlike a write-off, which names its receipt or payment there.
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, k_djtxt, "
                           "k_note, k_flag, gl_djh2, k_ljje, k_rq, gl_djh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)"),
            {party, doc.value(QStringLiteral("a_name")), doc.value(QStringLiteral("u_sn")), doc.value(QStringLiteral("k_fkfs")),
             doc.value(QStringLiteral("k_sfje")), doc.value(QStringLiteral("k_yhje")), doc.value(QStringLiteral("k_qcje")), owed,
             doc.value(QStringLiteral("k_type")), doc.value(QStringLiteral("k_djlx")), doc.value(QStringLiteral("k_djtxt")),
             doc.value(QStringLiteral("k_note")), doc.value(QStringLiteral("k_flag")), balance, date, c.number});
    // lastId is evaluated before the recompute is entered, so it still means the copy inserted
    // just above.
    recomputePartnerBalances(db, party, kind, date, lastId(db));
    logPosting(db, c.s, QString::fromUtf8(registrationTexts(c.kind).logHead) + partyName(db, c.kind, party) + QStringLiteral("，金额：")
                            + doc.text(QStringLiteral("k_yfje")));
}

void unbookRegistration(CancelContext& c)
{
    // Only the copy bears the number: write-offs are numbered apart from registrations.
    removePartnerRows(c.db, c.number, c.touched, false);
    logPosting(c.db, c.s, QString::fromUtf8(registrationTexts(c.kind).cancelLogHead) + partyName(c.db, c.kind, c.header.text(QStringLiteral("k_ghskh")))
                              + QStringLiteral("，金额：") + c.header.text(QStringLiteral("k_yfje")));
}

} // namespace

const PostingRule customerRegistrationRule{bookRegistration, unbookRegistration, true};
const PostingRule supplierRegistrationRule{bookRegistration, unbookRegistration, true};
const PostingRule customerReceiptRule{bookAccountDoc, unbookAccount, true};
const PostingRule supplierPaymentRule{bookAccountDoc, unbookAccount, true};

} // namespace tarv::foundation::posting
