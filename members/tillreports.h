#pragma once
// The searches of the back office's till reports, without widgets: each returns the statement
// a list opens, its values bound. Every report reads the till's receipts (qvd_posxsd, lines in
// qvd_posxssp) over a period compared as text with the stored time, limited to the operator's
// warehouses when he is bound to them.
//
// Held sales (note "gd", nothing received) are listed by the journal, but no statistic counts
// them: goods parked at the till are not sold until somebody pays for them.

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QDate>
#include <QString>

namespace tarv::members {

struct TillStatement {
    QString sql;
    foundation::SqlParams params = {};
};

// The period as compared with the stored text ("yyyy-MM-dd" .. "yyyy-MM-dd 23:59:59", or with
// the times a window names) and the operator whose warehouses alone count; empty: every warehouse.
struct TillScope {
    QString from;
    QString to;
    QString boundOperator = {};
};
TillScope tillScope(const foundation::Session& s, const QDate& from, const QDate& to);

// The key of a search box as it is compared: trimmed and cleaned of what the boxes refuse.
QString tillKey(const QString& typed);

// 单据流水表: every receipt, held sales and returns too; handler and warehouse must exist. An
// empty cashier or handler (u_sn) is no filter.
TillStatement tillJournal(const TillScope& scope, const QString& cashier, const QString& handler);
// 商品明细表: the receipts' lines; the key is looked for in the number, card number, member name,
// goods number and goods name with its gift marker.
TillStatement tillJournalLines(const TillScope& scope, const QString& key);

// 会员消费统计: the receipts of members with a class; `classSn` empty or "-1" for every class,
// `kind` "XS", "XT" or empty; the key in card number, name, short code or mobile.
TillStatement memberReceipts(const TillScope& scope, const QString& classSn, const QString& kind, const QString& key);
// The lines of one receipt with the goods' name (and gift marker), specification and colour.
TillStatement memberReceiptLines(const QString& number);
// The members' ledger rows of till receipts, each with its margin in per cent.
TillStatement memberLedgerRows(const TillScope& scope, const QString& classSn, const QString& kind, const QString& key);

// 收银员收银统计, detail: the lines sold with their gross profit; an empty cashier is every one.
TillStatement cashierLines(const TillScope& scope, const QString& cashier);
// One row per cashier name that contains `cashier` and has an operator row.
TillStatement cashierSummary(const TillScope& scope, const QString& cashier);
// The receipts of the cashiers whose name contains `name`, in every warehouse.
TillStatement cashierReceipts(const TillScope& scope, const QString& name);

// POS 出入款管理: the movements of the period; an empty cashier is every one, else "contains".
TillStatement cashMovements(const TillScope& scope, const QString& cashier);
inline constexpr auto cashInFlag = "r";
inline constexpr auto cashOutFlag = "c";
// "RK" for cash in, "CK" for cash out.
QString cashMovementPrefix(const QString& flag);
// The number the next movement of the kind would take on `day`, as the dialog shows it.
QString nextCashMovementNo(foundation::Db& db, const QString& flag, const QDate& day);

struct SavedCashMovement {
    QString number;
    bool moved = false; // another program took the number shown meanwhile
    QString refusal{};  // not saved: the notice
};
// One movement for the cashier, numbered inside the saving transaction so that a till or a
// second back office saving at the same time never writes the same number; refused, as every
// save is, on a day in a settled period.
SavedCashMovement saveCashMovement(foundation::Db& db, const QString& flag, const QString& shownNumber, double amount,
                                   const QString& cashier, const QDate& day);

// POS 商品销售统计: quantity and amount per goods; the key in name, short code or number.
TillStatement goodsStatistics(const TillScope& scope, const QString& key);
// The goods' lines for 商品销售明细; an empty cashier is every one, else "contains".
TillStatement goodsLines(const TillScope& scope, const QString& goods, const QString& cashier);

} // namespace tarv::members
