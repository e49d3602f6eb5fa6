#include "foundation/posting/settlement.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/kindsql.h"
#include "foundation/services/defaults.h"
#include "foundation/services/rounding.h"

#include <cmath>

namespace tarv::foundation {

namespace {

// The two kinds differ in their tables and columns, and in which lines take a share.
struct LineTables {
    const DocumentKind& kind;
    const char* sharing;       // lines that give up a share of the difference
    const char* taxPriceRatio; // what the line total is divided by for the unit price with tax
};

const LineTables& purchase()
{
    static const LineTables t{kinds::purchaseReceipt(), "jh_sl>0", "jh_sl"};
    return t;
}

const LineTables& sales()
{
    static const LineTables t{kinds::sale(), "coalesce(t_zp,'')='' AND ls_sl>0", "(ls_dzl*ls_sl)"};
    return t;
}

QString sql(const char* pattern, const LineTables& t)
{
    // The two conditions are expressions, not names.
    return kindSql(t.kind, pattern)
        .replace(QLatin1String("{sharing}"), QLatin1String(t.sharing))
        .replace(QLatin1String("{ratio}"), QLatin1String(t.taxPriceRatio));
}

void insertBalancingLine(Db& db, const Session& s, const LineTables& t, const QString& number, double d)
{
    // Sales lines record the supplier of their goods: a sales balancing line takes the default one.
    if (t.kind.side == PartySide::Supplier) {
        execSql(db, QStringLiteral("INSERT INTO qvd_jhsp (j_sn, jh_dj, jh_sl, jh_zje, g_sn, a_name, jh_je, jh_tax, jh_taxdj, jh_taxje, "
                                   "jh_rksl, jh_zsl, jh_dzl, dw_name, g_sptm, g_tmbz) "
                                   "VALUES (?, 0, 0, ?, '00000000', ?, ?, 0, 0, 0, 0, 0, 1, '', '', '')"),
                {number, d, s.operatorName, d});
        return;
    }
    execSql(db, QStringLiteral("INSERT INTO qvd_lsxssp (gl_djh, ls_dj, ls_sl, ls_zje, g_sn, a_name, ls_dzl, ls_zhje, t_zp, ghs_sn, "
                               "ls_je, ls_tax, ls_taxdj, ls_taxje, ls_cksl, ls_lsj, ls_cbj, ls_zcb, ls_zsl, g_zhxs, dw_name, g_sptm, "
                               "ls_cbj2, g_tmbz) "
                               "VALUES (?, 0, 0, ?, '00000000', ?, 1, 0, '', ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 1, '', '', 0, '')"),
            {number, d, s.operatorName, getDefaultSupplierNo(db), d});
}

void balanceByLine(Db& db, const Session& s, const LineTables& t, const DocDiscount& doc)
{
    const double d = doc.paid - doc.total;
    const QString id = getScalar(db, sql("SELECT id FROM {lines} WHERE {lineNumber}=? AND g_sn='00000000' ORDER BY id LIMIT 1", t), {doc.number});
    if (id.isEmpty()) insertBalancingLine(db, s, t, doc.number, d);
    else execSql(db, sql("UPDATE {lines} SET {total}=?, {amount}=? WHERE id=?", t), {d, d, id});
}

void spread(Db& db, const Session& s, const LineTables& t, const DocDiscount& doc)
{
    const int n = getScalar(db, sql("SELECT count(*) FROM {lines} WHERE {lineNumber}=? AND {sharing}", t), {doc.number}).toInt();
    if (n == 0) return;
    const int ad = s.amountDecimals;
    const QString takeShare = sql("UPDATE {lines} SET {total}=tarv_round({total}-?,6) WHERE {lineNumber}=? AND {sharing} AND {total}>=?", t);
    const QString reprice = sql("UPDATE {lines} SET {taxPrice}=tarv_round({total}/{ratio}, ?), "
                                "{price}=tarv_round(tarv_round({total}/{ratio}, ?)/(1+coalesce({taxRate},0)/100.0), ?) "
                                "WHERE {lineNumber}=? AND {sharing}",
                                t);
    const QString amounts = sql("UPDATE {lines} SET {amount}=tarv_round({price}*{quantity},6), {taxAmount}=tarv_round({total}-{price}*{quantity},6) "
                                "WHERE {lineNumber}=? AND {quantity}>0",
                                t);
    const QString sum = sql("SELECT coalesce(sum({total}),0) FROM {lines} WHERE {lineNumber}=?", t);

    double S = doc.total;
    double r = doc.total - doc.paid;
    while (r > 0.4) {
        const double share = roundTo(r / n, ad);
        const int changed = share > 0 ? execSql(db, takeShare, {share, doc.number, share}) : 0;
        execSql(db, reprice, {ad, ad, ad, doc.number});
        execSql(db, amounts, {doc.number});
        S = getScalar(db, sum, {doc.number}).toDouble();
        r = S - doc.paid;
        // A round that moves nothing would repeat for ever: what was reached stands.
        if (changed == 0) break;
    }
    // What was paid stays what was paid: the rest left in the lines is written off at audit.
    execSql(db, sql("UPDATE {header} SET {payable}=?, {paid}=? WHERE {number}=?", t), {S, doc.paid, doc.number});
}

void apply(Db& db, const Session& s, const LineTables& t, const DocDiscount& doc)
{
    if (std::fabs(doc.paid - doc.total) < 0.000001) return;
    Transaction tx(db);
    if (s.differenceBalanceMode == QLatin1String("1")) balanceByLine(db, s, t, doc);
    else spread(db, s, t, doc);
    tx.commit();
}

} // namespace

void applyPurchaseDocDiscount(Db& db, const Session& s, const DocDiscount& d)
{
    apply(db, s, purchase(), d);
}

void applySalesDocDiscount(Db& db, const Session& s, const DocDiscount& d)
{
    apply(db, s, sales(), d);
}

} // namespace tarv::foundation
