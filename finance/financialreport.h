#pragma once
// The financial report's figures: the partners with open balances and their ledger rows, the
// operating statement of a period, the balance sheet at a date, the pie and month chart rows. No
// widgets here.
//
// The statement, the balance sheet and the pies are written as the operator's work rows of
// qvd_tempspxf (g_sn the row code in display order, ts_note the caption, ts_zje the cumulative or
// closing amount, ts_dj the period amount), each computation in one transaction that first clears
// the operator's rows; every read of them is limited to the operator.
//
// Only audited expense and income rows (fy_chk '1') and audited sales and return headers count:
// a pending document has no effect anywhere else either.

#include "foundation/db/connection.h"
#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QString>

namespace tarv::finance {

struct ReportQuery {
    QString sql;
    foundation::SqlParams params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// ---- receivables and payables ----------------------------------------------------------------

inline constexpr auto customerPartnerKind = "客户";
inline constexpr auto supplierPartnerKind = "供货商";

// Customers and suppliers in use with a balance other than 0 whose number, name or short code
// begins with the key (already trimmed and cleaned; empty: all): dwsn, dwname, jm, ysje, yfje,
// dwlx, by kind, then number.
ReportQuery partnerListQuery(const QString& key);

// 单据过滤's items in order.
enum class PartnerRows { All, Owing, Settled };
inline constexpr const char* partnerRowsCaptions[] = {"所有单据", "仅欠款单据", "不欠款的单据"};

// The partner's ledger rows dated from..to (bounds as compared with k_rq), newest first: rq, djh,
// zflx, yfje, sfje, wfje, a_name, u_name, dnote. `kind` is a dwlx text.
ReportQuery partnerDetailQuery(const QString& partner, const QString& kind, const QString& from, const QString& to, PartnerRows rows);

// ---- work rows -------------------------------------------------------------------------------

// The operator's work rows in display order: g_sn, ts_note, ts_dj, ts_zje.
ReportQuery workRowsQuery(const foundation::Session& s);

// The cumulative (ts_zje) and period (ts_dj) amounts of the operating statement; the period as
// compared with the dates (from yyyy-MM-dd, to yyyy-MM-dd 23:59:59).
void computeOperatingStatement(foundation::Db& db, const foundation::Session& s, const QString& from, const QString& to);

// The rows behind one statement row within the period: rq, lx, je, gl_djh, u_name, dnote. Empty
// for the total rows, which have no detail of their own.
ReportQuery statementDetailQuery(const QString& code, const QString& caption, const QString& from, const QString& to);

// The closing amounts (ts_zje) at the end of `day` (yyyy-MM-dd); the stock value is today's.
void computeBalanceSheet(foundation::Db& db, const foundation::Session& s, const QString& day);

// ---- charts ----------------------------------------------------------------------------------

enum class PieChart { Income, Expenses };
// The slices over all dates: sales, then each income or expense type.
void computePie(foundation::Db& db, const foundation::Session& s, PieChart pie);

enum class MonthChart { Profit, Expenses };
// Per month (js_rq yyyy-MM) from..to (yyyy-MM): the sales profit or the expenses as xslr.
ReportQuery monthChartQuery(MonthChart chart, const QString& fromMonth, const QString& toMonth);
// "2026-3" → "2026-03".
QString chartMonth(int year, int month);

} // namespace tarv::finance
