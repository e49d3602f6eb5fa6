#pragma once
// The cash and bank journal's own movements: money in (XJ), money out (XC) and transfers (XZ)
// entered pending, their audit and its cancellation, the recomputation of the accounts' running
// balances, the lists of the journal form and the voucher of one row. No widgets here.
//
// Only audited rows (xj_chk '1') count in balances; every write that belongs together runs in
// one transaction, so a failure leaves the journal as it was.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QList>
#include <QPair>
#include <QString>

namespace tarv::finance {

using foundation::Db;
using foundation::Session;

inline constexpr auto cashInKind = "现金银行收款";
inline constexpr auto cashOutKind = "现金银行付款";
inline constexpr auto transferKind = "现金银行转账";
// The account boxes' first item; the lists filter by account only when another is chosen.
inline constexpr auto allAccountsCaption = "全部账户";
// How xj_rq holds a day, and how the journal's forms show and read one.
inline constexpr auto journalDateFormat = "yyyy-MM-dd";

enum class MoneyDirection { In, Out };

// What the 进款 / 出款 dialog holds. The amount is as entered: for 出款 the money going out.
struct MovementInput {
    QString account;
    double amount = 0;
    QString employee;
    QString date; // yyyy-MM-dd
    QString note; // as typed; trimmed and cleaned when stored
};

struct TransferInput {
    QString source;
    QString target;
    double amount = 0;
    QString employee;
    QString date;
    QString note;
};

struct JournalOutcome {
    QString refusal; // the message to show; nothing was written
    QString number;  // the document number written
    bool ok() const { return refusal.isEmpty(); }
};

// A new pending movement under the next XJ or XC number of its date.
JournalOutcome addMovement(Db& db, const Session& s, MoneyDirection direction, const MovementInput& in);
// Rewrites the pending row in place; its number, kind, operator and status stay.
JournalOutcome modifyMovement(Db& db, MoneyDirection direction, qint64 id, const MovementInput& in);
// Two pending rows under one XZ number: the source loses the amount, the target gains it. The
// source must hold the amount in audited money.
JournalOutcome addTransfer(Db& db, const Session& s, const TransferInput& in);

// "只能修改出款和入款信息！" for a number that is not an XJ or XC one, else empty.
QString modifyRefusal(const QString& number);
MoneyDirection directionOfNumber(const QString& number);
// The amount the dialog shows for a stored row: money out is shown positive.
double enteredAmount(MoneyDirection direction, double storedAmount);

// Removes the pending rows of the number (both rows of a transfer); audited rows stay.
void deleteMovement(Db& db, const QString& number);
// Audits every pending row of the number and brings it into its account's running balance, once
// however many programs audit it; a movement dated in a settled period is refused.
JournalOutcome checkDj(Db& db, const QString& number);
// "只能取消审核出款、入款和转账信息！" for a number that is not an XJ, XC or XZ one, else empty.
QString cancelAuditRefusal(const QString& number);
// Returns the audited rows of an XJ, XC or XZ number to pending and recomputes every account
// they touch; documents of other kinds are cancelled in their own forms, and a movement dated in
// a settled period is refused.
JournalOutcome cancelAudit(Db& db, const QString& number);
// Every account of qvd_yhzh, or the one named (anything but "全部账户"), from the date on.
void recomputeAccounts(Db& db, const QString& account, const QString& fromDate);
QString recomputeQuestion(const QString& account, const QString& fromDate);

// A list's conditions: dates as compared with xj_rq, the account box's text, the search key.
struct JournalFilter {
    QString from;
    QString to;
    QString account;
    QString key; // already trimmed and cleaned
};
// A list's statement with the values it binds.
struct JournalQuery {
    QString sql;
    foundation::SqlParams params;
};
JournalQuery pendingListQuery(const JournalFilter& f);
JournalQuery auditedDetailQuery(const JournalFilter& f);
// Per account with audited movements in the range passing the filter: their sum `sfje` and the
// balance `ljje` at the end of the range.
JournalQuery auditedSummaryQuery(const JournalFilter& f);

// What a receipt or payment voucher prints.
struct CashVoucher {
    QString title;
    QString date;
    QString number;
    QString name;    // fymc
    QString account; // fkfs
    QString note;
    QString employee;
    QString operatorName;
    double amount = 0;
};
// The voucher of a journal row: money in prints as 收款单 of its amount, every other kind as
// 付款单 of the negated amount. An empty title when the row is gone.
CashVoucher journalRowVoucher(Db& db, const Session& s, qint64 id);
// The unsaved input of the 进款 / 出款 dialog.
CashVoucher movementVoucher(const Session& s, MoneyDirection direction, const MovementInput& in);
// The template's variables, the amount in capitals and the digit boxes included.
QList<QPair<QString, QString>> voucherVariables(const CashVoucher& v, const QString& currencySymbol);

} // namespace tarv::finance
