/*
 * Rebuilds one operator's commission rows in qvd_qvdhz by SQL alone, without loading sales into
 * the program. computeTillCommission clears the old rows, then a Computation adds those of the
 * wanted kinds, with the table itself carrying data between steps. Working rows flagged 101 and
 * 201 are written first, read back and summed into 1001, 1002 and 2001, and deleted at the end.
 * Goods with a rule of their own go straight to 3001, 4001 or 5001.
 */
#include "members/tillcommission.h"

#include "members/tillsql.h"

namespace tarv::members {

using namespace foundation;

namespace {

using Limits = TillLimits;

// The period, the warehouse binding on `warehouse` and the employee on `employee`.
Limits limits(const TillCommissionRequest& r, const char* date, const char* warehouse, const char* employee)
{
    // A null `warehouse` is passed for rows that have no warehouse to test. `employee` goes into
    // the SQL as text, so it must be a column name from the code; its value is bound.
    Limits l = tillLimits(r.scope, date, warehouse);
    if (!r.employee.isEmpty()) l.add(QLatin1String(employee) + QStringLiteral("=?"), r.employee);
    return l;
}

// The values of one kind's row, the columns a kind does not name left at 0.
struct Values {
    // These are pieces of SQL over s and u pasted into the SELECT, not values to bind.
    const char* kc = "0";
    const char* kczje = "0";
    const char* rksl = "0";
    const char* rkzje = "0";
    const char* cksl = "0";
    const char* ckzje = "0";
    const char* glkc = "0";
    const char* glkczje = "0";
};

// The three public steps salesAmount, salesProfit and goodsKinds do not depend on one another, but
// the operator's old rows must be gone first: a leftover 101 row would be summed into the new
// 1001.
class Computation {
public:
    Computation(Db& db, const TillCommissionRequest& r) : db_(db), r_(r) {}

    // One row per employee (s.u_sn of `source`) who has a qvd_user row u and meets `who`.
    void insert(const char* flag, const char* text, const Values& v, const QString& source, const SqlParams& params,
                const char* who = "1=1")
    {
        // The order follows the placeholders from left to right: text and flag, the operator for
        // a_name, then those inside `source`. `who` has no parameters, so it must not hold a
        // placeholder.
        SqlParams p;
        if (flag) p << QString::fromUtf8(text) << QLatin1String(flag);
        p << r_.operatorName << params;
        // One arg call fills the markers in a single pass, so a percent sign inside `source` is
        // not taken for a marker. With a null flag the source must supply the columns txt and flag
        // itself.
        execSql(db_,
                QStringLiteral("INSERT INTO qvd_qvdhz (g_sn, hz_txt1, hz_txt2, hz_flag, hz_kc, hz_kczje, hz_rksl, hz_rkzje, hz_cksl,"
                               " hz_ckzje, hz_glkc, hz_glkczje, id2, a_name) SELECT u.u_sn, u.u_name, %11, %1, %2, %3, %4, %5, %6, %7,"
                               " %8, 0, ? FROM (%9) s JOIN qvd_user u ON u.u_sn=s.u_sn WHERE %10 ORDER BY u.u_sn%12")
                    .arg(QLatin1String(v.kc), QLatin1String(v.kczje), QLatin1String(v.rksl), QLatin1String(v.rkzje),
                         QLatin1String(v.cksl), QLatin1String(v.ckzje), QLatin1String(v.glkc), QLatin1String(v.glkczje), source,
                         QLatin1String(who), flag ? QStringLiteral("?, ?") : QStringLiteral("s.txt, s.flag"),
                         flag ? QString() : QStringLiteral(", s.flag")),
                p);
    }

    // The "101" rows: receivable s.yf and received s.sf per employee paid by sales amount.
    void byAmount(const QString& source, const SqlParams& params)
    {
        // The rate u_tc is a per cent of the received amount: 800 at 5 gives 800 * 5 * 0.01 = 40.
        // It is kept in hz_glkczje, where the summing step finds it.
        insert("101", "业务员按销售额提成",
               {.kc = "s.yf", .kczje = "s.sf", .ckzje = "s.sf * u.u_tc * 0.01", .glkczje = "u.u_tc"}, source, params,
               "coalesce(u.u_tcfs, 0)=0 AND u.u_tc>0");
    }

    // Writes up to five 101 rows per employee and folds them together. With 1000 receivable, 800
    // received and 300 of own-rule goods sold, at 5 per cent, (1000, 800) and (-300, -300) make
    // 700 and 500. Row 1001 then earns 40 - 15 = 25, and row 1002 shows -200 with -10.
    void salesAmount()
    {
        for (const auto& [header, audited] : {std::pair{"qvd_lsxsd", "ls_status"}, std::pair{"qvd_xsthd", "th_status"}}) {
            const Limits l = limits(r_, "k.k_rq", "c.ck_asn", "k.u_sn");
            byAmount(QStringLiteral("SELECT k.u_sn, sum(k.k_yfje) AS yf, sum(k.k_sfje) AS sf FROM qvd_ysyfk k JOIN %1 d ON d.gl_djh=k.gl_djh"
                                    " JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn WHERE k.k_type='kh' AND d.%2=1%3 GROUP BY k.u_sn")
                         .arg(QLatin1String(header), QLatin1String(audited), l.text),
                     l.params);
        }
        // These entries are read without a document, so there is no warehouse column to limit them
        // by.
        const Limits manual = limits(r_, "k.k_rq", nullptr, "k.u_sn");
        byAmount(QStringLiteral("SELECT k.u_sn, sum(k.k_yfje) AS yf, sum(k.k_sfje) AS sf FROM qvd_ysyfk k"
                                " WHERE k.k_type='kh' AND k.k_djlx IN ('YS', 'SK')%1 GROUP BY k.u_sn")
                     .arg(manual.text),
                 manual.params);
        // Goods with a rule of their own earn by that rule, not by the employee's amount: their
        // sales are taken out, their returns given back.
        struct OwnRule {
            const char* sum;
            const char* tables;
            const char* condition;
            const char* date;
        };
        for (const OwnRule& o : {OwnRule{"-sum(l.ls_zje)", "qvd_lsxsd d JOIN qvd_lsxssp", "d.ls_status=1 AND coalesce(l.t_zp, '')<>'赠品'", "d.ls_xsrq"},
                                 OwnRule{"sum(l.th_zje)", "qvd_xsthd d JOIN qvd_xsthsp", "d.th_status=1", "d.th_xsrq"}}) {
            // The same sum stands for yf and sf, so the correction leaves the owed difference
            // between them unchanged.
            const Limits l = limits(r_, o.date, "c.ck_asn", "d.u_sn");
            byAmount(QStringLiteral("SELECT d.u_sn, %1 AS yf, %1 AS sf FROM %2 l ON l.gl_djh=d.gl_djh JOIN qvd_goods g ON g.g_sn=l.g_sn"
                                    " JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn WHERE %3 AND coalesce(g.g_tclb, 0)<>0%4 GROUP BY d.u_sn")
                         .arg(QLatin1String(o.sum), QLatin1String(o.tables), QLatin1String(o.condition), l.text),
                     l.params);
        }

        // g_sn holds the employee's number here. max() just picks the rate, as the 101 rows of one
        // employee carry the same u_tc.
        const QString mine = QStringLiteral("SELECT g_sn AS u_sn, sum(hz_kc) AS kc, sum(hz_kczje) AS kczje, sum(hz_ckzje) AS ckzje,"
                                            " max(hz_glkczje) AS rate FROM qvd_qvdhz WHERE a_name=? AND hz_flag='101' GROUP BY g_sn");
        insert("1001", "业务员按销售额提成", {.kc = "s.kc", .kczje = "s.kczje", .ckzje = "s.ckzje", .glkczje = "s.rate"}, mine,
               {r_.operatorName});
        insert("1002", "业务员按销售额提成欠款",
               {.kczje = "-(s.kc - s.kczje)", .ckzje = "-(s.kc - s.kczje) * s.rate * 0.01", .glkczje = "s.rate"}, mine,
               {r_.operatorName});
    }

    // Ledger rows of the employee's name with the goods' kind, in the period and his warehouses,
    // read in date order: the employees are few, the rows many.
    Limits ledger(const char* kinds, const char* condition, const char* groups = "e.u_sn")
    {
        // The limits' text moves into the middle of the new clause while their parameters stay as
        // they are, so the SELECT a caller puts in front must have no placeholders of its own.
        Limits l = limits(r_, "l.gl_kdrq", "c.ck_asn", "e.u_sn");
        l.text = QStringLiteral(" FROM qvd_goodslist l CROSS JOIN qvd_user e CROSS JOIN qvd_goods g CROSS JOIN qvd_ckxx c"
                                " WHERE e.u_name=l.u_name AND g.g_sn=l.g_sn AND c.ck_sn=l.ck_sn AND coalesce(g.g_tclb, 0) IN (%1) AND %2%3"
                                " GROUP BY %4")
                     .arg(QLatin1String(kinds), QLatin1String(condition), l.text, QLatin1String(groups));
        return l;
    }

    // The five kinds of rows counted (sales and returns above the threshold, sales and returns
    // without one, the discount and gift rows) summed in one pass over the ledger; a row of two
    // kinds counts twice.
    void salesProfit()
    {
        // A threshold u_zdlr of 0 or null lets any sale or return through. Otherwise the unit
        // profit must exceed it: at 5, price 50 with cost 30 passes and price 34 with cost 30 does
        // not.
        const char* priced = "l.gl_flag IN ('xs', 'xt') AND (coalesce(e.u_zdlr, 0)=0 OR l.gl_dj - l.gl_cbj > e.u_zdlr)";
        const char* gift = "l.gl_flag='xs' AND (l.g_sn='00000000' OR l.g_name LIKE '%(赠品)')";
        const QString taken = QStringLiteral("e.u_tcfs=1 AND e.u_tc>0 AND ((%1) OR (%2))").arg(QLatin1String(priced), QLatin1String(gift));
        // Filtering here as well as in the CASEs keeps an employee without a matching row from
        // getting a row of zeros.
        const Limits l = ledger("0", qPrintable(taken));
        const QString giftProfit = QStringLiteral("sum(CASE WHEN %1 THEN l.gl_lr ELSE 0 END)").arg(QLatin1String(gift));
        // lr is the ledger's profit, tc the part that earns commission. For priced rows the
        // threshold comes off each unit, so two units at price 50, cost 30 and threshold 5 give
        // (50 - 30 - 5) * 2 = 30.
        insert("201", "业务员按利润提成", {.rksl = "s.lr", .rkzje = "s.tc", .glkc = "coalesce(u.u_zdlr, 0)", .glkczje = "u.u_tc"},
               QStringLiteral("SELECT e.u_sn, sum(CASE WHEN %1 THEN l.gl_lr ELSE 0 END) + %2 AS lr,"
                              " sum(CASE WHEN %1 THEN (l.gl_dj - l.gl_cbj - coalesce(e.u_zdlr, 0)) * l.gl_sl ELSE 0 END) + %2 AS tc")
                       .arg(QLatin1String(priced), giftProfit)
                   + l.text,
               l.params);

        // Must follow the 201 insert, whose rows it reads back. A tc of 30 at rate 10 earns 3.
        insert("2001", "业务员按利润提成",
               {.rksl = "s.lr", .rkzje = "s.tc", .ckzje = "s.tc * s.rate * 0.01", .glkc = "coalesce(u.u_zdlr, 0)", .glkczje = "s.rate"},
               QStringLiteral("SELECT g_sn AS u_sn, sum(hz_rksl) AS lr, sum(hz_rkzje) AS tc, max(hz_glkczje) AS rate FROM qvd_qvdhz"
                              " WHERE a_name=? AND hz_flag='201' GROUP BY g_sn"),
               {r_.operatorName});
    }

    // "3001", "4001" and "5001" (goods kinds 1, 2 and 3 of those in `kinds`) in one pass.
    void goodsKinds(const QString& kinds)
    {
        const Limits l = ledger(qPrintable(kinds), "l.gl_flag IN ('xs', 'xt')", "e.u_sn, coalesce(g.g_tclb, 0)");
        // No `who` is passed, so these goods earn whatever the employee's own rate. g_tc is an
        // amount per piece for kind 1 and a per cent for kinds 2 and 3: 3 pieces at 2 give 6, an
        // amount of 200 at 5 gives 10. The bare ELSE means kind 3, which holds while `kinds` has
        // nothing but 1 to 3.
        insert(nullptr, nullptr,
               {.kc = "CASE s.kind WHEN 2 THEN s.zje ELSE 0 END",
                .kczje = "CASE s.kind WHEN 2 THEN s.zje ELSE 0 END",
                .rksl = "CASE s.kind WHEN 3 THEN s.lr ELSE 0 END",
                .rkzje = "CASE s.kind WHEN 3 THEN s.lr ELSE 0 END",
                .cksl = "CASE s.kind WHEN 1 THEN s.sl ELSE 0 END",
                .ckzje = "CASE s.kind WHEN 1 THEN s.bysl WHEN 2 THEN s.byzje * 0.01 ELSE s.bylr * 0.01 END"},
               QStringLiteral("SELECT e.u_sn, coalesce(g.g_tclb, 0) AS kind, CASE coalesce(g.g_tclb, 0) WHEN 1 THEN '3001' WHEN 2 THEN '4001'"
                              " ELSE '5001' END AS flag, CASE coalesce(g.g_tclb, 0) WHEN 1 THEN '商品按件提成' WHEN 2 THEN '商品按金额提成'"
                              " ELSE '商品按利润提成' END AS txt, sum(l.gl_sl) AS sl, sum(l.gl_sl * g.g_tc) AS bysl, sum(l.gl_zje) AS zje,"
                              " sum(l.gl_zje * g.g_tc) AS byzje, sum(l.gl_lr) AS lr, sum(l.gl_lr * g.g_tc) AS bylr")
                   + l.text,
               l.params);
    }

private:
    Db& db_;
    const TillCommissionRequest& r_;
};

} // namespace

QStringList tillCommissionKinds()
{
    // computeTillCommission tests these indexes as plain numbers, so moving an entry means
    // changing its tests too.
    return {QStringLiteral("全部类别"), QStringLiteral("业务员按销售额提成"), QStringLiteral("业务员按毛利提成"), QStringLiteral("商品按件数提成"),
            QStringLiteral("商品按销售额提成"), QStringLiteral("商品按毛利提成")};
}

void computeTillCommission(Db& db, const TillCommissionRequest& r)
{
    Transaction t(db);
    execSql(db, QStringLiteral("DELETE FROM qvd_qvdhz WHERE a_name=?"), {r.operatorName});
    Computation c(db, r);
    const auto wanted = [&](int kind) { return r.kind == 0 || r.kind == kind; };
    if (wanted(1)) c.salesAmount();
    if (wanted(2)) c.salesProfit();
    QStringList kinds;
    // Choices 3 to 5 are goods kinds 1 to 3: choice 4 gives "2", choice 0 gives "1,2,3".
    for (int kind = 3; kind <= 5; ++kind)
        if (wanted(kind)) kinds << QString::number(kind - 2);
    if (!kinds.isEmpty()) c.goodsKinds(kinds.join(QLatin1Char(',')));
    // Sums of binary fractions leave a few units in the last places where the owed amount is 0.
    execSql(db,
            QStringLiteral("DELETE FROM qvd_qvdhz WHERE a_name=? AND (hz_flag IN ('101', '201')"
                           " OR (hz_flag='1002' AND tarv_round(coalesce(hz_ckzje, 0), 6)=0))"),
            {r.operatorName});
    // Committing after the cleanup keeps the 101 and 201 rows out of the committed result.
    t.commit();
}

TillStatement tillCommissionRows(const QString& operatorName)
{
    return {QStringLiteral("SELECT * FROM qvd_qvdhz WHERE a_name=? ORDER BY g_sn, hz_flag"), {operatorName}};
}

} // namespace tarv::members
