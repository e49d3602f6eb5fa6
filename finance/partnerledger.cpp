#include "finance/partnerledger.h"

#include "foundation/documents/kinds.h"
#include "foundation/posting/accounts.h"
#include "ui/listkit/combos.h"

#include <QStringList>

namespace tarv::finance {

using namespace foundation;

namespace {

const LedgerSide customers{.party = "kh",
                           .table = "qvd_khxx",
                           .keyColumn = "kh_sn",
                           .forbidColumn = "kh_forbid",
                           .nameColumn = "kh_name",
                           .partnerColumns = {"kh_name", "kh_tele", "kh_address"},
                           .openingText = "期初应收",
                           .allCaption = "所有客户",
                           .partnerLabel = "客户名称："};
const LedgerSide suppliers{.party = "ghs",
                           .table = "qvd_ghsxx",
                           .keyColumn = "ghs_sn",
                           .forbidColumn = "ghs_forbid",
                           .nameColumn = "ghs_name",
                           .partnerColumns = {"ghs_name"},
                           .openingText = "期初应付",
                           .allCaption = "所有供货商",
                           .partnerLabel = "供货商名称："};

bool isCustomer(const LedgerSide& side)
{
    return &side == &customers;
}

QString partnerColumns(const LedgerSide& side)
{
    QStringList c;
    for (const char* column : side.partnerColumns) c << QStringLiteral("p.") + QLatin1String(column);
    return c.join(QStringLiteral(", "));
}

// The partners a row may belong to: not forbidden, and of the operator's warehouses when he is
// limited to them.
QString partnerConditions(const LedgerSide& side, const LedgerFilter& f, SqlParams& params)
{
    QString where = QStringLiteral("coalesce(p.%1,0)=0").arg(QLatin1String(side.forbidColumn));
    if (!f.boundOperator.isEmpty()) {
        where += QStringLiteral(" AND ") + ui::operatorWarehousesCondition(QStringLiteral("p.ck_sn"));
        params << f.boundOperator;
    }
    return where;
}

QString partnerJoin(const LedgerSide& side, const LedgerFilter& f, const QString& ledgerAlias, SqlParams& params)
{
    return QStringLiteral(" JOIN %1 p ON p.%2=%3.k_ghskh AND ").arg(QLatin1String(side.table), QLatin1String(side.keyColumn), ledgerAlias) +
           partnerConditions(side, f, params);
}

// The id of the partner's last row before (or up to) a bound: the row with the greatest id on its
// latest k_rq, one step down the (k_type, k_ghskh, k_rq, id) index from the bound; a grouped
// pass over the rows before the period would read the whole history for every search. The day
// may be chosen among one employee's rows only; the row is then the partner's last of that day,
// whoever handled it.
QString lastRowId(const LedgerSide& side, const QString& partner, const char* comparison, const QString& bound, const QString& staff,
                  SqlParams& params)
{
    const QString party = QString::fromLatin1(side.party);
    if (staff == QLatin1String(allStaffKey)) {
        params << party << bound;
        return QStringLiteral("(SELECT b.id FROM qvd_ysyfk b WHERE b.k_type=? AND b.k_ghskh=%1 AND b.k_rq%2? "
                              "ORDER BY b.k_rq DESC, b.id DESC LIMIT 1)")
            .arg(partner, QLatin1String(comparison));
    }
    params << party << party << bound << staff;
    return QStringLiteral("(SELECT b.id FROM qvd_ysyfk b WHERE b.k_type=? AND b.k_ghskh=%1 AND b.k_rq=(SELECT max(c.k_rq) FROM qvd_ysyfk c "
                          "WHERE c.k_type=? AND c.k_ghskh=%1 AND c.k_rq%2? AND c.u_sn=?) ORDER BY b.id DESC LIMIT 1)")
        .arg(partner, QLatin1String(comparison));
}

// Every partner of the side with its last row before (or up to) the bound, as y.
QString partnersWithLastRow(const LedgerSide& side, const LedgerFilter& f, const char* comparison, const QString& bound, const QString& staff,
                            SqlParams& params)
{
    const QString key = QStringLiteral("p.") + QLatin1String(side.keyColumn);
    // One statement after the other: the values are bound in the order of the text.
    QString sql = QStringLiteral("FROM %1 p JOIN qvd_ysyfk y ON y.id=").arg(QLatin1String(side.table));
    sql += lastRowId(side, key, comparison, bound, staff, params);
    sql += QStringLiteral(" WHERE ") + partnerConditions(side, f, params);
    if (!f.partner.isEmpty()) {
        sql += QStringLiteral(" AND ") + key + QStringLiteral("=?");
        params << f.partner;
    }
    return sql;
}

// The period's rows of the side with the staff, partner and key of the filter.
QString periodConditions(const LedgerSide& side, const LedgerFilter& f, SqlParams& params)
{
    QString where = QStringLiteral("y.k_type=? AND y.k_rq>=? AND y.k_rq<=?");
    params << QString::fromLatin1(side.party) << f.from << f.to;
    if (f.staff != QLatin1String(allStaffKey)) {
        where += QStringLiteral(" AND y.u_sn=?");
        params << f.staff;
    }
    if (!f.partner.isEmpty()) {
        where += QStringLiteral(" AND y.k_ghskh=?");
        params << f.partner;
    }
    if (!f.key.isEmpty()) {
        // instr, not LIKE: a key holding _ is a character, not a wildcard.
        where += QStringLiteral(" AND (instr(lower(coalesce(y.gl_djh,'')), lower(?))>0 OR instr(lower(coalesce(y.k_note,'')), lower(?))>0)");
        params << f.key << f.key;
    }
    return where;
}

} // namespace

const LedgerSide& customerLedger()
{
    return customers;
}

const LedgerSide& supplierLedger()
{
    return suppliers;
}

QString boundOperatorOf(const Session& s)
{
    return ui::limitedToOperatorWarehouses(s) ? s.operatorNo : QString();
}

LedgerQuery ledgerDetailQuery(const LedgerSide& side, const LedgerFilter& f)
{
    LedgerQuery q;
    const QString partners = partnerColumns(side);
    QStringList parts;
    if (f.staff == QLatin1String(allStaffKey)) {
        // Bound in the order of the text: the opening row's own values first.
        const QString text = QString::fromUtf8(side.openingText);
        q.params << text << text << text << f.from;
        const QString from = partnersWithLastRow(side, f, "<", f.from, f.staff, q.params);
        parts << QStringLiteral("SELECT y.id, y.k_ghskh, '' AS a_name, '' AS u_sn, '' AS u_name, ? AS k_fkfs, 0 AS k_sfje, 0 AS k_yhje, "
                                "y.k_ljje AS k_qcje, y.k_ljje, 0 AS k_yfje, y.k_type, ? AS k_djlx, ? AS k_djtxt, '' AS k_note, "
                                "0 AS k_flag, ? AS k_rq, '' AS gl_djh, %1, 1 AS dsort %2%3")
                     .arg(partners, from, f.nonZeroOnly ? QStringLiteral(" AND y.k_ljje<>0") : QString());
    }
    const QString join = partnerJoin(side, f, QStringLiteral("y"), q.params);
    QString where = periodConditions(side, f, q.params);
    if (f.nonZeroOnly) {
        where += QStringLiteral(" AND y.k_ghskh IN (SELECT y.k_ghskh %1 AND y.k_ljje<>0)")
                     .arg(partnersWithLastRow(side, f, "<=", f.to, QString::fromLatin1(allStaffKey), q.params));
    }
    parts << QStringLiteral("SELECT y.id, y.k_ghskh, y.a_name, y.u_sn, u.u_name, y.k_fkfs, y.k_sfje, y.k_yhje, y.k_qcje, y.k_ljje, "
                            "y.k_yfje, y.k_type, y.k_djlx, y.k_djtxt, y.k_note, y.k_flag, y.k_rq, y.gl_djh, %1, 2 AS dsort "
                            "FROM qvd_ysyfk y JOIN qvd_user u ON u.u_sn=y.u_sn%2 WHERE %3")
                 .arg(partners, join, where);
    // Numbers and dates are digits: sorted by their bytes, which is quicker than without letter case.
    q.sql = QStringLiteral("SELECT * FROM (%1) ORDER BY k_ghskh COLLATE BINARY, k_rq COLLATE BINARY, dsort, id")
                .arg(parts.join(QStringLiteral(" UNION ALL ")));
    return q;
}

LedgerQuery ledgerSummaryQuery(const LedgerSide& side, const LedgerFilter& f)
{
    LedgerQuery q;
    const QString key = QStringLiteral("p.") + QLatin1String(side.keyColumn);
    const QString period = QStringLiteral("SELECT y.k_ghskh, sum(coalesce(y.k_yfje,0)) AS yfje, sum(coalesce(y.k_sfje,0)) AS sfje "
                                          "FROM qvd_ysyfk y WHERE %1 GROUP BY y.k_ghskh")
                               .arg(periodConditions(side, f, q.params));
    const QString opening = lastRowId(side, key, "<", f.from, f.staff, q.params);
    // Partners with rows in the period; with 所有客户 also those with rows only before it.
    QString shown = QStringLiteral("t.k_ghskh IS NOT NULL");
    if (f.staff == QLatin1String(allStaffKey) && f.allPartners) {
        shown = QStringLiteral("(t.k_ghskh IS NOT NULL OR (b.id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM qvd_ysyfk n "
                               "WHERE n.k_type=? AND n.k_ghskh=%1 AND n.k_rq>=? AND n.k_rq<=?)))")
                    .arg(key);
        q.params << QString::fromLatin1(side.party) << f.from << f.to;
    }
    QString where = shown + QStringLiteral(" AND ") + partnerConditions(side, f, q.params);
    if (!f.partner.isEmpty()) {
        where += QStringLiteral(" AND ") + key + QStringLiteral("=?");
        q.params << f.partner;
    }
    QString sql = QStringLiteral("SELECT %1, %2 AS k_ghskh, coalesce(b.k_ljje,0) AS qcje, coalesce(t.yfje,0) AS yfje, coalesce(t.sfje,0) AS sfje, "
                                 "coalesce(b.k_ljje,0)+coalesce(t.yfje,0)-coalesce(t.sfje,0) AS wfje "
                                 "FROM %3 p LEFT JOIN (%4) t ON t.k_ghskh=%2 LEFT JOIN qvd_ysyfk b ON b.id=%5 WHERE %6")
                      .arg(partnerColumns(side), key, QLatin1String(side.table), period, opening, where);
    if (f.nonZeroOnly) sql += QStringLiteral(" AND coalesce(b.k_ljje,0)+coalesce(t.yfje,0)-coalesce(t.sfje,0)<>0");
    q.sql = sql + QStringLiteral(" ORDER BY k_ghskh");
    return q;
}

QString onlyInDetailRefusal(const LedgerSide& side)
{
    return isCustomer(side) ? QStringLiteral("收款只能在“明细表”进行！") : QStringLiteral("付款只能在“明细表”进行！");
}

// A document of the side with goods lines and money that its audit books on the partner's
// account; orders, goods-in and goods-out book none.
const foundation::DocumentKind* tradeKindOf(const LedgerSide& side, const QString& number)
{
    const foundation::DocumentKind* k = foundation::kindOfNumber(number);
    const foundation::PartySide party = isCustomer(side) ? foundation::PartySide::Customer : foundation::PartySide::Supplier;
    return k && k->side == party && k->lines && foundation::hasMoney(*k) && k->ledgerKind ? k : nullptr;
}

bool hasDocumentLines(const LedgerSide& side, const QString& number)
{
    return tradeKindOf(side, number) != nullptr;
}

// A payment against a document is kept on it: a kind without that column (the exchange) takes none.
bool takesDocumentPayment(const LedgerSide& side, const QString& number)
{
    const foundation::DocumentKind* k = tradeKindOf(side, number);
    return k && k->settledLater;
}

QString documentPaymentRefusal(Db& db, const LedgerSide& side, const DocumentRow& row)
{
    const bool customer = isCustomer(side);
    if (!takesDocumentPayment(side, row.number))
        return customer ? QStringLiteral("只能对销售单或退货单进行收款！") : QStringLiteral("只能对采购单或采购退货单进行付款！");
    // Returns carry negative amounts, on the ledger row and on the header alike: a refund is still
    // due while their rest is below zero.
    const bool isReturn = tradeKindOf(side, row.number)->negated;
    const char* outstanding = nullptr;
    if (customer)
        outstanding = isReturn ? "SELECT coalesce(th_yfje,0)-coalesce(th_sfje,0)-coalesce(th_hkje,0) FROM qvd_xsthd WHERE gl_djh=?"
                               : "SELECT coalesce(ls_yfje,0)-coalesce(ls_sfje,0)-coalesce(ls_yhje,0)-coalesce(ls_hkje,0) FROM qvd_lsxsd "
                                 "WHERE gl_djh=?";
    else
        outstanding = isReturn ? "SELECT coalesce(th_yfje,0)-coalesce(th_sfje,0)-coalesce(th_hkje,0) FROM qvd_thd WHERE gl_djh=?"
                               : "SELECT coalesce(j_yfje,0)-coalesce(j_sfje,0)-coalesce(j_yhje,0)-coalesce(j_hkje,0) FROM qvd_jhd WHERE j_sn=?";
    const double rest = getScalar(db, QString::fromLatin1(outstanding), {row.number}).toDouble();
    const bool settled = isReturn ? row.paid <= row.owed || rest >= 0 : row.paid >= row.owed || rest <= 0;
    if (settled)
        return customer ? QStringLiteral("该单据不欠款，不需要收款！") : QStringLiteral("该单据不欠款，不需要付款！");
    return {};
}

void recomputeLedger(Db& db, const LedgerSide& side, const QString& partner, const QString& fromDate, const RecomputeProgress& progress)
{
    Transaction t(db);
    QStringList partners;
    if (partner.isEmpty()) {
        RowSet rows = openSelect(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(QLatin1String(side.keyColumn), QLatin1String(side.table)));
        while (rows.next()) partners << rows.value(0).toString();
    } else {
        partners << partner;
    }
    recomputeManyPartnerBalances(db, partners, QString::fromLatin1(side.party), fromDate, progress);
    t.commit();
}

} // namespace tarv::finance
