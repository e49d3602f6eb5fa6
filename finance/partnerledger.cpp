#include "finance/partnerledger.h"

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
QString partnerJoin(const LedgerSide& side, const LedgerFilter& f, const QString& ledgerAlias, SqlParams& params)
{
    QString join = QStringLiteral(" JOIN %1 p ON p.%2=%3.k_ghskh AND coalesce(p.%4,0)=0")
                       .arg(QLatin1String(side.table), QLatin1String(side.keyColumn), ledgerAlias, QLatin1String(side.forbidColumn));
    if (!f.boundOperator.isEmpty()) {
        join += QStringLiteral(" AND ") + ui::operatorWarehousesCondition(QStringLiteral("p.ck_sn"));
        params << f.boundOperator;
    }
    return join;
}

// Per partner the id of its last row before (or up to) a bound: the row with the greatest id on
// its latest k_rq. The day may be chosen among one employee's rows only; the row is then the
// partner's last of that day, whoever handled it.
QString lastRowIds(const LedgerSide& side, const char* comparison, const QString& bound, const QString& staff, const QString& partner,
                   SqlParams& params)
{
    QString day = QStringLiteral("SELECT k_ghskh, max(k_rq) AS d FROM qvd_ysyfk WHERE k_type=? AND k_rq%1?").arg(QLatin1String(comparison));
    params << QString::fromLatin1(side.party) << bound;
    if (staff != QLatin1String(allStaffKey)) {
        day += QStringLiteral(" AND u_sn=?");
        params << staff;
    }
    if (!partner.isEmpty()) {
        day += QStringLiteral(" AND k_ghskh=?");
        params << partner;
    }
    params << QString::fromLatin1(side.party);
    return QStringLiteral("SELECT max(y.id) AS id FROM (%1 GROUP BY k_ghskh) l "
                          "JOIN qvd_ysyfk y ON y.k_type=? AND y.k_ghskh=l.k_ghskh AND y.k_rq=l.d GROUP BY l.k_ghskh")
        .arg(day);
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
        const QString opening = lastRowIds(side, "<", f.from, f.staff, f.partner, q.params);
        const QString join = partnerJoin(side, f, QStringLiteral("y"), q.params);
        parts << QStringLiteral("SELECT y.id, y.k_ghskh, '' AS a_name, '' AS u_sn, '' AS u_name, ? AS k_fkfs, 0 AS k_sfje, 0 AS k_yhje, "
                                "y.k_ljje AS k_qcje, y.k_ljje, 0 AS k_yfje, y.k_type, ? AS k_djlx, ? AS k_djtxt, '' AS k_note, "
                                "0 AS k_flag, ? AS k_rq, '' AS gl_djh, %1, 1 AS dsort FROM (%2) o JOIN qvd_ysyfk y ON y.id=o.id%3%4")
                     .arg(partners, opening, join, f.nonZeroOnly ? QStringLiteral(" WHERE y.k_ljje<>0") : QString());
    }
    const QString join = partnerJoin(side, f, QStringLiteral("y"), q.params);
    QString where = periodConditions(side, f, q.params);
    if (f.nonZeroOnly) {
        where += QStringLiteral(" AND y.k_ghskh IN (SELECT c.k_ghskh FROM (%1) z JOIN qvd_ysyfk c ON c.id=z.id WHERE c.k_ljje<>0)")
                     .arg(lastRowIds(side, "<=", f.to, QString::fromLatin1(allStaffKey), f.partner, q.params));
    }
    parts << QStringLiteral("SELECT y.id, y.k_ghskh, y.a_name, y.u_sn, u.u_name, y.k_fkfs, y.k_sfje, y.k_yhje, y.k_qcje, y.k_ljje, "
                            "y.k_yfje, y.k_type, y.k_djlx, y.k_djtxt, y.k_note, y.k_flag, y.k_rq, y.gl_djh, %1, 2 AS dsort "
                            "FROM qvd_ysyfk y JOIN qvd_user u ON u.u_sn=y.u_sn%2 WHERE %3")
                 .arg(partners, join, where);
    q.sql = QStringLiteral("SELECT * FROM (%1) ORDER BY k_ghskh, k_rq, dsort, id").arg(parts.join(QStringLiteral(" UNION ALL ")));
    return q;
}

LedgerQuery ledgerSummaryQuery(const LedgerSide& side, const LedgerFilter& f)
{
    LedgerQuery q;
    const QString partners = partnerColumns(side);
    const QString period = QStringLiteral("SELECT y.k_ghskh, sum(coalesce(y.k_yfje,0)) AS yfje, sum(coalesce(y.k_sfje,0)) AS sfje "
                                          "FROM qvd_ysyfk y WHERE %1 GROUP BY y.k_ghskh")
                               .arg(periodConditions(side, f, q.params));
    const QString opening = lastRowIds(side, "<", f.from, f.staff, f.partner, q.params);
    const QString join = partnerJoin(side, f, QStringLiteral("m"), q.params);
    QString sql = QStringLiteral("SELECT %1, m.k_ghskh, m.qcje, m.yfje, m.sfje, m.qcje+m.yfje-m.sfje AS wfje FROM ("
                                 "SELECT t.k_ghskh, coalesce(b.k_ljje,0) AS qcje, t.yfje, t.sfje FROM (%2) t "
                                 "LEFT JOIN (SELECT y.k_ghskh, y.k_ljje FROM (%3) o JOIN qvd_ysyfk y ON y.id=o.id) b ON b.k_ghskh=t.k_ghskh"
                                 ") m%4")
                      .arg(partners, period, opening, join);
    if (f.nonZeroOnly) sql += QStringLiteral(" WHERE m.qcje+m.yfje-m.sfje<>0");
    if (f.staff == QLatin1String(allStaffKey) && f.allPartners) {
        const QString before = lastRowIds(side, "<", f.from, f.staff, f.partner, q.params);
        q.params << QString::fromLatin1(side.party) << f.from << f.to;
        const QString quietJoin = partnerJoin(side, f, QStringLiteral("y"), q.params);
        sql += QStringLiteral(" UNION ALL SELECT %1, y.k_ghskh, y.k_ljje AS qcje, 0 AS yfje, 0 AS sfje, y.k_ljje AS wfje "
                              "FROM (%2) o JOIN qvd_ysyfk y ON y.id=o.id AND NOT EXISTS (SELECT 1 FROM qvd_ysyfk n "
                              "WHERE n.k_type=? AND n.k_ghskh=y.k_ghskh AND n.k_rq>=? AND n.k_rq<=?)%3%4")
                   .arg(partners, before, quietJoin, f.nonZeroOnly ? QStringLiteral(" WHERE y.k_ljje<>0") : QString());
    }
    q.sql = QStringLiteral("SELECT * FROM (%1) ORDER BY k_ghskh").arg(sql);
    return q;
}

QString onlyInDetailRefusal(const LedgerSide& side)
{
    return isCustomer(side) ? QStringLiteral("收款只能在“明细表”进行！") : QStringLiteral("付款只能在“明细表”进行！");
}

bool hasDocumentLines(const LedgerSide& side, const QString& number)
{
    static const QStringList customerKinds{QStringLiteral("XS"), QStringLiteral("XT"), QStringLiteral("XH")};
    static const QStringList supplierKinds{QStringLiteral("CJ"), QStringLiteral("CT")};
    return (isCustomer(side) ? customerKinds : supplierKinds).contains(number.left(2));
}

bool takesDocumentPayment(const LedgerSide& side, const QString& number)
{
    return hasDocumentLines(side, number) && !number.startsWith(QLatin1String("XH"));
}

QString documentPaymentRefusal(Db& db, const LedgerSide& side, const DocumentRow& row)
{
    const bool customer = isCustomer(side);
    if (!takesDocumentPayment(side, row.number))
        return customer ? QStringLiteral("只能对销售单或退货单进行收款！") : QStringLiteral("只能对采购单或采购退货单进行付款！");
    // Returns carry negative amounts, on the ledger row and on the header alike: a refund is still
    // due while their rest is below zero.
    const bool isReturn = row.number.startsWith(QLatin1String(customer ? "XT" : "CT"));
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
