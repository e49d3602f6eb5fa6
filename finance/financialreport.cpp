/*
 * Turns the ledgers into the figures of the financial report. The compute functions total the
 * source tables and write the results as the operator's rows of qvd_tempspxf, which workRowsQuery
 * reads back sorted by row code. They share those rows and clear them first, so each computation
 * replaces the previous one, whichever kind it was. The query functions run nothing: they return
 * SQL with its parameters in placeholder order. statementDetailQuery goes from a row code back to
 * the ledger rows, so its codes must match those computeOperatingStatement writes.
 */
#include "finance/financialreport.h"

#include "foundation/services/lookups.h"

namespace tarv::finance {

using foundation::execSql;
using foundation::getScalar;
using foundation::SqlParams;

namespace {

// Row codes of the work rows.
constexpr auto incomeTotalCode = "100";
// Codes are bound as strings and sort as text, which puts a longer code directly under its parent:
// 102, 102101, 102102, then 200. The group totals 100 and 200 come before their parts.
constexpr auto salesIncomeCode = "101";
constexpr auto otherIncomeCode = "102";
constexpr auto expenseTotalCode = "200";
constexpr auto salesCostCode = "201";
constexpr auto otherExpensesCode = "202";
constexpr auto payablesCode = "204";
constexpr auto profitCode = "300";

constexpr auto lineIndent = "  ";
constexpr auto typeIndent = "    ";

constexpr auto incomeKind = "收入";
constexpr auto expenseKind = "费用";

// What the sales income and the payables rows read of the partner ledger, the sales cost of the
// stock ledger.
constexpr auto salesIncomeRows = "k_djlx IN ('XS','XT','YS')";
constexpr auto payableRows = "k_djlx='YF'";
constexpr auto salesCostRows = "gl_flag IN ('xs','xt')";

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

double number(foundation::Db& db, const QString& sql, const SqlParams& params)
{
    return getScalar(db, sql, params).toDouble();
}

void insertRow(foundation::Db& db, const foundation::Session& s, const QString& code, const QString& caption, double total, const QVariant& period)
{
    execSql(db, QStringLiteral("INSERT INTO qvd_tempspxf (g_sn, ts_note, ts_zje, ts_dj, a_name) VALUES (?, ?, ?, ?, ?)"),
            {code, caption, total, period, s.operatorName});
}

struct Sums {
    double total = 0;
    double period = 0;
};

// The sum over every row and over the period's rows of one select, read in one pass.
Sums sumsOf(foundation::Db& db, const QString& value, const QString& date, const QString& table, const QString& where, const QString& from,
            const QString& to)
{
    // Only the CASE looks at the dates, so total covers every row the condition admits, including
    // rows after the period. With 100 before the period and 40 inside it, total is 140 and period
    // 40. The fragments are pasted into the SQL as they stand, so they must be constants; only the
    // dates are bound.
    foundation::RowSet r = foundation::openSelect(
        db,
        QStringLiteral("SELECT coalesce(sum(%1),0) AS total, coalesce(sum(CASE WHEN %2>=? AND %2<=? THEN %1 END),0) AS period FROM %3 WHERE %4")
            .arg(value, date, table, where),
        {from, to});
    r.next();
    return {r.number(QStringLiteral("total")), r.number(QStringLiteral("period"))};
}

// One row per income or expense type in type order, codes counting up from `firstCode`; the
// types' sums.
Sums insertTypeRows(foundation::Db& db, const foundation::Session& s, const char* kind, const char* sign, int firstCode, const QString& indent,
                    const QString& from, const QString& to)
{
    // An empty from means no period, as computePie asks for: the period column becomes a literal 0
    // and no date is bound.
    const bool withPeriod = !from.isEmpty();
    const QString period = withPeriod ? QStringLiteral("coalesce(sum(CASE WHEN fy_rq>=? AND fy_rq<=? THEN %1coalesce(fy_je,0) END),0)").arg(text(sign))
                                      : QStringLiteral("0");
    SqlParams params;
    // The period's placeholders stand in the select list, ahead of fy_sc=?, so the dates must be
    // bound before the kind.
    if (withPeriod) params << from << to;
    params << text(kind);
    Sums sums;
    // A first code of 102101 gives 102101, 102102 and so on, in the order of the type names. In
    // the statement the codes must keep the prefix 102 or 202, since the detail lookup goes by it,
    // which leaves room for 899 types.
    int code = firstCode;
    for (foundation::RowSet r = foundation::openSelect(
             db,
             QStringLiteral("SELECT fy_lx, coalesce(sum(%1coalesce(fy_je,0)),0) AS total, %2 AS period FROM qvd_yyfy "
                            "WHERE fy_sc=? AND fy_chk='1' GROUP BY fy_lx ORDER BY fy_lx")
                 .arg(text(sign), period),
             params);
         r.next(); ++code) {
        const Sums type{r.number(QStringLiteral("total")), r.number(QStringLiteral("period"))};
        insertRow(db, s, QString::number(code), indent + r.text(QStringLiteral("fy_lx")), type.total, type.period);
        sums.total += type.total;
        sums.period += type.period;
    }
    return sums;
}

QString line(const char* caption)
{
    return text(lineIndent) + text(caption);
}

// The latest audited balance of each account other than cash, or of each partner of a kind, on
// or before the day: the row of the latest date, of those the last written.
constexpr auto latestBankBalances =
    "SELECT a.xj_kmmc AS xj_kmmc, coalesce((SELECT x.xj_ljje FROM qvd_xjyh x WHERE x.xj_kmmc=a.xj_kmmc AND x.xj_chk='1' AND x.xj_rq<=? "
    "ORDER BY x.xj_rq DESC, x.id DESC LIMIT 1),0) AS ljje "
    "FROM (SELECT DISTINCT xj_kmmc FROM qvd_xjyh WHERE xj_chk='1' AND xj_rq<=? AND xj_kmmc<>'现金') a ORDER BY a.xj_kmmc";
// Placeholders in order: the date of the inner select, k_type, the date of the partner list. Each
// partner contributes the running balance of its latest row, not the sum of its rows: balances of
// 300 and later 120 add 120.
constexpr auto latestPartnerBalances =
    "SELECT coalesce(sum((SELECT y.k_ljje FROM qvd_ysyfk y WHERE y.k_type=p.k_type AND y.k_ghskh=p.k_ghskh AND y.k_rq<=? "
    "ORDER BY y.k_rq DESC, y.id DESC LIMIT 1)),0) "
    "FROM (SELECT DISTINCT k_type, k_ghskh FROM qvd_ysyfk WHERE k_type=? AND k_rq<=?) p";

} // namespace

// ---- receivables and payables ----------------------------------------------------------------

ReportQuery partnerListQuery(const QString& key)
{
    ReportQuery q;
    // Builds one half of the union and appends its own patterns to q.params. C++ does not fix
    // which operand of + is evaluated first, which makes no difference as long as both halves
    // append the same three patterns. A half with other values would have to be built in its own
    // statement, in SQL order.
    const auto side = [&](const char* table, const char* p, const char* kind, const char* ys, const char* yf) {
        QString where = QStringLiteral("coalesce(%1_lwje,0)<>0 AND coalesce(%1_forbid,0)=0").arg(text(p));
        if (!key.isEmpty()) {
            where += QStringLiteral(" AND (%1_sn LIKE ? ESCAPE '\\' OR %1_name LIKE ? ESCAPE '\\' OR %1_jm LIKE ? ESCAPE '\\')").arg(text(p));
            const QString pattern = foundation::likeLiteral(key) + QLatin1Char('%');
            q.params << pattern << pattern << pattern;
        }
        return QStringLiteral("SELECT %2_sn AS dwsn, %2_name AS dwname, %2_jm AS jm, %3 AS ysje, %4 AS yfje, '%5' AS dwlx FROM %1 WHERE %6")
            .arg(text(table), text(p), text(ys), text(yf), text(kind), where);
    };
    q.sql = side("qvd_khxx", "kh", customerPartnerKind, "kh_lwje", "0") + QStringLiteral(" UNION ALL ")
          + side("qvd_ghsxx", "ghs", supplierPartnerKind, "0", "ghs_lwje") + QStringLiteral(" ORDER BY dwlx, dwsn");
    return q;
}

ReportQuery partnerDetailQuery(const QString& partner, const QString& kind, const QString& from, const QString& to, PartnerRows rows)
{
    // Any kind other than the supplier text is taken as a customer. The flag picks the partner
    // table, its key column and the k_type value together, so the three cannot disagree.
    const bool supplier = kind == text(supplierPartnerKind);
    QString filter;
    // Rounding to 6 places keeps binary fractions from counting as debt: 0.3 against a stored
    // 0.1+0.2 leaves about -5.6e-17, which rounds to 0 and is settled. A row where either amount
    // is null meets neither condition and appears only under All.
    if (rows == PartnerRows::Owing) filter = QStringLiteral(" AND round(k.k_yfje-k.k_sfje,6)<>0");
    else if (rows == PartnerRows::Settled) filter = QStringLiteral(" AND round(k.k_yfje-k.k_sfje,6)=0");
    // A row whose employee is gone still belongs to the partner's account.
    return {QStringLiteral("SELECT k.k_rq AS rq, k.gl_djh AS djh, k.k_djtxt AS zflx, k.k_yfje AS yfje, k.k_sfje AS sfje, "
                           "k.k_yfje-k.k_sfje AS wfje, k.a_name AS a_name, u.u_name AS u_name, k.k_note AS dnote "
                           "FROM qvd_ysyfk k JOIN %1 p ON p.%2=k.k_ghskh LEFT JOIN qvd_user u ON u.u_sn=k.u_sn "
                           "WHERE k.k_type=? AND k.k_ghskh=? AND k.k_rq>=? AND k.k_rq<=?%3 ORDER BY k.k_rq DESC, k.id DESC")
                .arg(supplier ? QStringLiteral("qvd_ghsxx") : QStringLiteral("qvd_khxx"),
                     supplier ? QStringLiteral("ghs_sn") : QStringLiteral("kh_sn"), filter),
            {supplier ? QStringLiteral("ghs") : QStringLiteral("kh"), partner, from, to}};
}

// ---- work rows -------------------------------------------------------------------------------

ReportQuery workRowsQuery(const foundation::Session& s)
{
    return {QStringLiteral("SELECT g_sn, ts_note, ts_dj, ts_zje FROM qvd_tempspxf WHERE a_name=? ORDER BY g_sn"), {s.operatorName}};
}

void computeOperatingStatement(foundation::Db& db, const foundation::Session& s, const QString& from, const QString& to)
{
    foundation::Transaction t(db);
    foundation::clearTempLines(db, s);

    const Sums sales = sumsOf(db, QStringLiteral("k_yfje"), QStringLiteral("k_rq"), QStringLiteral("qvd_ysyfk"), text(salesIncomeRows), from, to);
    insertRow(db, s, text(salesIncomeCode), line("销售收入"), sales.total, sales.period);
    // The type rows are written before their heading because the heading carries their sum. The
    // order of the inserts does not show, as workRowsQuery sorts by code.
    const Sums income = insertTypeRows(db, s, incomeKind, "", 102101, text(typeIndent), from, to);
    insertRow(db, s, text(otherIncomeCode), line("其他收入"), income.total, income.period);
    const Sums in{sales.total + income.total, sales.period + income.period};
    insertRow(db, s, text(incomeTotalCode), QStringLiteral("[收入类]"), in.total, in.period);

    const Sums cost = sumsOf(db, QStringLiteral("gl_zcb"), QStringLiteral("gl_kdrq"), QStringLiteral("qvd_goodslist"), text(salesCostRows), from, to);
    insertRow(db, s, text(salesCostCode), line("销售成本"), cost.total, cost.period);
    const Sums expenses = insertTypeRows(db, s, expenseKind, "-", 202101, text(typeIndent), from, to);
    insertRow(db, s, text(otherExpensesCode), line("其他费用"), expenses.total, expenses.period);
    const Sums payables =
        sumsOf(db, QStringLiteral("k_yfje-k_sfje"), QStringLiteral("k_rq"), QStringLiteral("qvd_ysyfk"), text(payableRows), from, to);
    insertRow(db, s, text(payablesCode), line("应付款项"), payables.total, payables.period);
    // The totals and the profit come from the same sums as the rows above and are not read back.
    // With income of 1000, cost 600, expenses 50 and payables 100, out is 750 and the profit 250.
    const Sums out{cost.total + expenses.total + payables.total, cost.period + expenses.period + payables.period};
    insertRow(db, s, text(expenseTotalCode), QStringLiteral("[支出类]"), out.total, out.period);
    insertRow(db, s, text(profitCode), QStringLiteral("[总利润]"), in.total - out.total, in.period - out.period);
    t.commit();
}

ReportQuery statementDetailQuery(const QString& code, const QString& caption, const QString& from, const QString& to)
{
    const auto ledger = [&](const char* rows, const char* amount) {
        return ReportQuery{QStringLiteral("SELECT k_rq AS rq, k_djtxt AS lx, %1 AS je, k.gl_djh AS gl_djh, u.u_name AS u_name, k_note AS dnote "
                                          "FROM qvd_ysyfk k LEFT JOIN qvd_user u ON u.u_sn=k.u_sn WHERE %2 AND k_rq>=? AND k_rq<=? "
                                          "ORDER BY k.id DESC")
                               .arg(text(amount), text(rows)),
                           {from, to}};
    };
    // where is only a column name; the template adds =? and value is bound to it. f.fy_sc selects
    // a whole direction, f.fy_lx a single type.
    const auto expenseRows = [&](const QString& where, const QString& value) {
        return ReportQuery{QStringLiteral("SELECT f.fy_rq AS rq, f.fy_lx AS lx, f.fy_je AS je, f.gl_djh AS gl_djh, u.u_name AS u_name, "
                                          "f.fy_note AS dnote FROM qvd_yyfy f LEFT JOIN qvd_user u ON u.u_sn=f.u_sn "
                                          "WHERE %1=? AND f.fy_chk='1' AND f.fy_rq>=? AND f.fy_rq<=? ORDER BY f.fy_rq DESC, f.id DESC")
                               .arg(where),
                           {value, from, to}};
    };
    // By code, not caption: a type may be named like a row of the statement.
    if (code == QLatin1String(salesIncomeCode)) return ledger(salesIncomeRows, "k_yfje");
    if (code == QLatin1String(payablesCode)) return ledger(payableRows, "k_yfje-k_sfje");
    if (code == QLatin1String(salesCostCode))
        return {QStringLiteral("SELECT gl_kdrq AS rq, '销售或顾客退货' AS lx, gl_zcb AS je, gl_djh, u_name, g_name AS dnote FROM qvd_goodslist "
                               "WHERE %1 AND gl_kdrq>=? AND gl_kdrq<=? ORDER BY id DESC")
                    .arg(text(salesCostRows)),
                {from, to}};
    if (code == QLatin1String(otherIncomeCode)) return expenseRows(QStringLiteral("f.fy_sc"), text(incomeKind));
    if (code == QLatin1String(otherExpensesCode)) return expenseRows(QStringLiteral("f.fy_sc"), text(expenseKind));
    // Type codes have six digits; 102 and 202 themselves were handled above. The code only shows
    // that the row is a type, since its number depends on which types existed when the rows were
    // computed. The name is therefore taken from the caption, with the indentation trimmed off.
    if (code.size() == 6 && (code.startsWith(QLatin1String(otherIncomeCode)) || code.startsWith(QLatin1String(otherExpensesCode))))
        return expenseRows(QStringLiteral("f.fy_lx"), caption.trimmed());
    return {};
}

void computeBalanceSheet(foundation::Db& db, const foundation::Session& s, const QString& day)
{
    // Dates are compared as text, and "2026-03-31 14:00" sorts after "2026-03-31". The time is
    // added so that rows with a time on the closing day still count.
    const QString end = day + QStringLiteral(" 23:59:59");
    // A balance has no period amount.
    const QVariant noPeriod;
    foundation::Transaction t(db);
    foundation::clearTempLines(db, s);

    const double stock = number(db, QStringLiteral("SELECT coalesce(sum(kc_sl*kc_cbj),0) FROM qvd_kcsp"), {});
    insertRow(db, s, QStringLiteral("101"), line("库存商品总值"), stock, noPeriod);
    const double assets = number(db, QStringLiteral("SELECT coalesce(sum(zc_je),0) FROM qvd_gdzc WHERE zc_rq<=?"), {end});
    insertRow(db, s, QStringLiteral("102"), line("固定资产总值"), assets, noPeriod);
    // Cash is read on its own because latestBankBalances leaves the account 现金 out, so it enters
    // the asset total once. The running balance of the latest audited row is taken, not a sum.
    const double cash = number(db,
                               QStringLiteral("SELECT xj_ljje FROM qvd_xjyh WHERE xj_kmmc='现金' AND xj_chk='1' AND xj_rq<=? "
                                              "ORDER BY xj_rq DESC, id DESC LIMIT 1"),
                               {end});
    insertRow(db, s, QStringLiteral("103"), line("现金"), cash, noPeriod);

    double banks = 0;
    // Codes 1041, 1042 and so on sort after 104 and before 109, so the accounts appear beneath
    // their subtotal although that row is written after the loop, when banks is known.
    int code = 1041;
    for (foundation::RowSet r = foundation::openSelect(db, text(latestBankBalances), {end, end}); r.next(); ++code) {
        insertRow(db, s, QString::number(code), text(typeIndent) + r.text(QStringLiteral("xj_kmmc")), r.number(QStringLiteral("ljje")), noPeriod);
        banks += r.number(QStringLiteral("ljje"));
    }
    insertRow(db, s, QStringLiteral("104"), line("全部银行合计"), banks, noPeriod);

    const double receivables = number(db, text(latestPartnerBalances), {end, QStringLiteral("kh"), end});
    insertRow(db, s, QStringLiteral("109"), line("应收款合计"), receivables, noPeriod);
    insertRow(db, s, QStringLiteral("100"), QStringLiteral("[资产合计]"), stock + assets + cash + banks + receivables, noPeriod);
    const double payables = number(db, text(latestPartnerBalances), {end, QStringLiteral("ghs"), end});
    insertRow(db, s, QStringLiteral("201"), line("应付款合计"), payables, noPeriod);
    insertRow(db, s, QStringLiteral("200"), QStringLiteral("[负债合计]"), payables, noPeriod);
    t.commit();
}

// ---- charts ----------------------------------------------------------------------------------

void computePie(foundation::Db& db, const foundation::Session& s, PieChart pie)
{
    foundation::Transaction t(db);
    foundation::clearTempLines(db, s);
    if (pie == PieChart::Income) {
        // Returns are stored negative, so they take their amount off.
        const double sales = number(db, QStringLiteral("SELECT coalesce((SELECT sum(ls_yfje) FROM qvd_lsxsd WHERE ls_status=1),0)"
                                                       " + coalesce((SELECT sum(th_yfje) FROM qvd_xsthd WHERE th_status=1),0)"),
                                    {});
        // No total or group row is written for a pie, since each work row is one slice. The types
        // take short codes such as 1021 and no indentation, and the period column is a plain 0.
        insertRow(db, s, text(salesIncomeCode), QStringLiteral("销售收入"), sales, 0);
        insertTypeRows(db, s, incomeKind, "", 1021, QString(), {}, {});
    } else {
        const double cost = number(db, QStringLiteral("SELECT coalesce(sum(gl_zje-gl_lr),0) FROM qvd_goodslist WHERE %1").arg(text(salesCostRows)), {});
        insertRow(db, s, text(salesCostCode), QStringLiteral("销售成本"), cost, 0);
        insertTypeRows(db, s, expenseKind, "-", 2021, QString(), {}, {});
    }
    t.commit();
}

ReportQuery monthChartQuery(MonthChart chart, const QString& fromMonth, const QString& toMonth)
{
    // The dates are bounded as well, so the date index narrows the rows before the month is cut.
    const QString firstDay = fromMonth;
    // '.' is the character right after '-', so with toMonth 2026-03 the bound "2026-03." lies
    // above "2026-03-31 23:59:59" and below "2026-04-01", whatever the length of the month. At the
    // other end "2026-03" sorts before "2026-03-01", so the first day is included.
    const QString pastLastDay = toMonth + QLatin1Char('.');
    // Summed per day first, in the order of the ledger's date index, so that only the days are
    // sorted into months.
    if (chart == MonthChart::Profit)
        return {QStringLiteral("SELECT substr(d,1,7) AS js_rq, sum(lr) AS xslr FROM (SELECT gl_kdrq AS d, sum(gl_lr) AS lr FROM qvd_goodslist "
                               "WHERE gl_flag IN ('xs','xt') AND gl_kdrq>=? AND gl_kdrq<? AND ck_sn IN (SELECT ck_sn FROM qvd_ckxx) "
                               "GROUP BY gl_flag, gl_kdrq) WHERE substr(d,1,7)>=? AND substr(d,1,7)<=? GROUP BY js_rq ORDER BY js_rq"),
                {firstDay, pastLastDay, fromMonth, toMonth}};
    // The minus turns a stored -50 into 50. In both charts a month without matching rows gives no
    // row at all, so the caller must not expect one for every month of the range.
    return {QStringLiteral("SELECT substr(fy_rq,1,7) AS js_rq, sum(-fy_je) AS xslr FROM qvd_yyfy "
                           "WHERE fy_sc='费用' AND fy_chk='1' AND substr(fy_rq,1,7)>=? AND substr(fy_rq,1,7)<=? GROUP BY js_rq ORDER BY js_rq"),
            {fromMonth, toMonth}};
}

// Months are compared as text with the first seven characters of a date, so the zero is needed:
// "2026-3" would sort after "2026-12".
QString chartMonth(int year, int month)
{
    return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace tarv::finance
