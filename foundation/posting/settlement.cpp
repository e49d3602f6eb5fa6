#include "foundation/posting/settlement.h"

#include "foundation/db/dbo.h"
#include "foundation/services/defaults.h"
#include "foundation/services/rounding.h"

#include <cmath>

namespace tarv::foundation {

namespace {

// The two document kinds differ in their tables and columns, and in which lines take a share.
struct LineTables {
    const char* lines;
    const char* number;
    const char* quantity;
    const char* total;
    const char* amount;
    const char* unitPrice;
    const char* taxRate;
    const char* taxPrice;
    const char* taxAmount;
    const char* header;
    const char* headerNumber;
    const char* headerPayable;
    const char* headerPaid;
    const char* sharing;       // lines that give up a share of the difference
    const char* taxPriceRatio; // what the line total is divided by for the unit price with tax
};

const LineTables purchase{"qvd_jhsp", "j_sn", "jh_sl", "jh_zje", "jh_je", "jh_dj", "jh_tax", "jh_taxdj", "jh_taxje",
                          "qvd_jhd", "j_sn", "j_yfje", "j_sfje", "jh_sl>0", "jh_sl"};
const LineTables sales{"qvd_lsxssp", "gl_djh", "ls_sl", "ls_zje", "ls_je", "ls_dj", "ls_tax", "ls_taxdj", "ls_taxje",
                       "qvd_lsxsd", "gl_djh", "ls_yfje", "ls_sfje", "coalesce(t_zp,'')='' AND ls_sl>0", "(ls_dzl*ls_sl)"};

QString sql(const char* pattern, const LineTables& t)
{
    QString s = sqlWithNames(pattern, {{"{lines}", t.lines}, {"{number}", t.number}, {"{qty}", t.quantity}, {"{total}", t.total},
                                       {"{amount}", t.amount}, {"{price}", t.unitPrice}, {"{tax}", t.taxRate},
                                       {"{taxprice}", t.taxPrice}, {"{taxamount}", t.taxAmount}, {"{header}", t.header},
                                       {"{headernumber}", t.headerNumber}, {"{payable}", t.headerPayable}, {"{paid}", t.headerPaid}});
    // The two conditions are expressions, not names.
    return s.replace(QLatin1String("{sharing}"), QLatin1String(t.sharing)).replace(QLatin1String("{ratio}"), QLatin1String(t.taxPriceRatio));
}

void insertBalancingLine(Db& db, const Session& s, const LineTables& t, const QString& number, double d)
{
    if (&t == &purchase) {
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
    const QString id = getScalar(db, sql("SELECT id FROM {lines} WHERE {number}=? AND g_sn='00000000' ORDER BY id LIMIT 1", t), {doc.number});
    if (id.isEmpty()) insertBalancingLine(db, s, t, doc.number, d);
    else execSql(db, sql("UPDATE {lines} SET {total}=?, {amount}=? WHERE id=?", t), {d, d, id});
}

void spread(Db& db, const Session& s, const LineTables& t, const DocDiscount& doc)
{
    const int n = getScalar(db, sql("SELECT count(*) FROM {lines} WHERE {number}=? AND {sharing}", t), {doc.number}).toInt();
    if (n == 0) return;
    const int ad = s.amountDecimals;
    const QString takeShare = sql("UPDATE {lines} SET {total}={total}-? WHERE {number}=? AND {sharing} AND {total}>=?", t);
    const QString reprice = sql("UPDATE {lines} SET {taxprice}=tarv_round({total}/{ratio}, ?), "
                                "{price}=tarv_round(tarv_round({total}/{ratio}, ?)/(1+coalesce({tax},0)/100.0), ?) "
                                "WHERE {number}=? AND {sharing}",
                                t);
    const QString amounts = sql("UPDATE {lines} SET {amount}={price}*{qty}, {taxamount}={total}-{price}*{qty} "
                                "WHERE {number}=? AND {qty}>0",
                                t);
    const QString sum = sql("SELECT coalesce(sum({total}),0) FROM {lines} WHERE {number}=?", t);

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
    execSql(db, sql("UPDATE {header} SET {payable}=?, {paid}=? WHERE {headernumber}=?", t), {S, S, doc.number});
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
    apply(db, s, purchase, d);
}

void applySalesDocDiscount(Db& db, const Session& s, const DocDiscount& d)
{
    apply(db, s, sales, d);
}

} // namespace tarv::foundation
