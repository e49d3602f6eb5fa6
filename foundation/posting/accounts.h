#pragma once
// What the forms outside the posting engine use of it: the running balances of the
// receivable/payable ledger, the cash and bank journal and the invoice register, their
// recomputes, and the rows an opening balance is written with. The rest of the engine is
// reached through the audit and cancel protocol only.
//
// A recompute starts from the balance of the row just before (fromDate, fromId) in (date, id)
// order and rewrites every row from there on. fromId 0 means "from the start of that date"; a
// posting passes the id of the row it inserted, so a booking of today costs only the rows after it.

#include <QString>
#include <QStringList>

#include <functional>

#include <utility>
#include <vector>

namespace tarv::foundation {

class Db;
struct SystemParameters;

// Party kinds of the receivable/payable ledger and the invoice register.
inline constexpr auto customerParty = "kh";
inline constexpr auto supplierParty = "ghs";

QString getPartnerBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date);
QString getPartnerBalance(Db& db, const SystemParameters& s, const QString& party, const QString& kind);
// Also writes the final balance into the party's master row (kh_lwje / ghs_lwje).
void recomputePartnerBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId = 0);
// The same for many partners of the kind, a batch of them per statement; after each batch
// progress(partners done, partners in all), and false stops with WalkStopped (ledger.h). The
// caller holds the transaction.
void recomputeManyPartnerBalances(Db& db, const QStringList& parties, const QString& kind, const QString& fromDate,
                                  const std::function<bool(int done, int total)>& progress = {});

// Only rows with xj_chk '1' count.
QString getCashAccountBalance(Db& db, const QString& account);
void recomputeCashBalances(Db& db, const QString& account, const QString& fromDate, qint64 fromId = 0);

// Only rows with fp_check on count; the balance stays in the register.
QString getInvoiceBalanceAt(Db& db, const QString& party, const QString& kind, const QString& idLimit, const QString& date);
void recomputeInvoiceBalances(Db& db, const QString& party, const QString& kind, const QString& fromDate, qint64 fromId = 0);
// The same for many parties of one kind in one statement, each (party, first date) from its date.
void recomputeInvoiceBalances(Db& db, const QString& kind, const std::vector<std::pair<QString, QString>>& fromDates);

// The unit cost an exchange line is entered with: the fixed cost g_jj, else the warehouse's
// average, else the goods' average.
double getExchangeCostPrice(Db& db, const SystemParameters& s, const QString& goods, const QString& warehouse);

} // namespace tarv::foundation

namespace tarv::foundation::posting {

struct CashRow {
    QString date, number, kind, staffName, partyNo, partyName, warehouseName, account, note, operatorName;
    double amount = 0;
};
// Without a recompute; the row's id.
qint64 insertCashRow(Db& db, const CashRow& r);

// ---- tenders: money taken by cash, bank card, WeChat and Alipay --------------------------------

enum class Tender { Cash, Card, WeChat, Alipay };
inline constexpr auto cashAccountName = "现金";

// The cash or bank account a tender is booked to: the one the system settings name for it,
// "现金" where none is named or the named one is no longer an account (qvd_yhzh).
QString tenderAccount(Db& db, const SystemParameters& s, Tender tender);

// What a payment was tendered in, as taken: the cash may exceed what is due by the change.
struct Tenders {
    double cash = 0, card = 0, wechat = 0, alipay = 0;
    double paid() const { return cash + card + wechat + alipay; }
};

struct TenderRow {
    QString account;
    qint64 id = 0; // for the account's recompute
};
// The journal rows of one movement of `total` taken by `tenders`: `row` once per account used,
// with what that account takes (the cash tender less the change that left the drawer, so the rows
// add up to `total`; tenders booked to one account add up), each under the movement's number.
// Accounts taking nothing get no row. Without a recompute.
std::vector<TenderRow> insertTenderRows(Db& db, const SystemParameters& s, CashRow row, double total, const Tenders& tenders);

struct PartnerRow {
    QString party, partyKind, operatorName, staff, account, docKind, docText, note, date, number, linkedDoc;
    double owed = 0, paid = 0, discount = 0, opening = 0;
    int flag = 1;
};
// Inserted with the provisional balance, then the party's balances recomputed from it.
void bookPartnerRow(Db& db, const PartnerRow& r);

} // namespace tarv::foundation::posting
