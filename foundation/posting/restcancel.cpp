// Cancelling the rest of a receipt booked for goods-in: what will not arrive is cancelled on the
// receipt lines and taken off the payable, the invoices and the book stock by a purchase return
// created audited. Its ledger rows record a book movement only, so the ordinary cancel of that
// return takes back exactly this and opens the receipt again.
#include "foundation/documents/goodsin.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

namespace {

struct RestLine {
    qint64 link = 0;
    QString goods, operatorName, unit, barcode, batch;
    double quantity = 0, price = 0, taxRate = 0, taxPrice = 0, discount = 1, base = 0;
    double amount = 0, taxAmount = 0, total = 0;
};

// The receipt's lines still waiting for goods, with what is left of each as its cancelled quantity.
// The discount line (goods 00000000) never comes in and is never cancelled: it stays with the receipt.
std::vector<RestLine> restOf(Db& db, const Session& s, const QString& receipt)
{
    const bool rounded = isOn(s.roundTotalsSeparately);
    const int digits = s.totalDecimals.toInt();
    const auto round = [&](double x) { return rounded ? roundTo(x + 0.000000001, digits) : x; };
    std::vector<RestLine> out;
    RowSet rows = openSelect(db,
                             QStringLiteral("SELECT coalesce(id2,0) AS id2, g_sn, a_name, dw_name, g_sptm, coalesce(t_scrq,'') AS t_scrq, "
                                            "coalesce(jh_sl,0) AS jh_sl, coalesce(jh_rksl,0) AS jh_rksl, coalesce(jh_zsl,0) AS jh_zsl, "
                                            "coalesce(jh_dj,0) AS jh_dj, coalesce(jh_tax,0) AS jh_tax, coalesce(jh_taxdj,0) AS jh_taxdj, "
                                            "coalesce(jh_dzl,1) AS jh_dzl FROM qvd_jhsp WHERE j_sn=? AND g_sn<>'00000000' "
                                            "AND coalesce(jh_sl,0)>coalesce(jh_rksl,0)+coalesce(jh_qxsl,0) ORDER BY id"),
                             {receipt});
    while (rows.next()) {
        RestLine l;
        l.link = rows.integer(QStringLiteral("id2"));
        l.goods = rows.text(QStringLiteral("g_sn"));
        l.operatorName = rows.text(QStringLiteral("a_name"));
        l.unit = rows.text(QStringLiteral("dw_name"));
        l.barcode = rows.text(QStringLiteral("g_sptm"));
        l.batch = rows.text(QStringLiteral("t_scrq"));
        const double bought = rows.number(QStringLiteral("jh_sl"));
        l.quantity = bought - rows.number(QStringLiteral("jh_rksl"));
        l.price = rows.number(QStringLiteral("jh_dj"));
        l.taxRate = rows.number(QStringLiteral("jh_tax"));
        l.taxPrice = rows.number(QStringLiteral("jh_taxdj"));
        l.discount = rows.number(QStringLiteral("jh_dzl"));
        l.base = bought != 0 ? rows.number(QStringLiteral("jh_zsl")) / bought * l.quantity : 0;
        l.total = round(l.quantity * l.taxPrice * l.discount);
        l.amount = round(l.quantity * l.price * l.discount);
        // The tax of the discounted line, as every purchase line carries it.
        l.taxAmount = round((l.taxPrice - l.price) * l.quantity * l.discount);
        out.push_back(l);
    }
    return out;
}

} // namespace

RestCancel cancelReceiptRest(Db& db, Session& s, const QString& receipt)
{
    using namespace posting;
    RestCancel r;
    const DocumentKind& cj = *findKind(QStringLiteral("CJ"));
    const DocumentKind& ct = *findKind(QStringLiteral("CT"));
    const QString today = s.clock.today();

    Transaction t(db);
    const QString id = getScalar(db, QStringLiteral("SELECT id FROM qvd_jhd WHERE j_sn=? AND j_status=1 ORDER BY id LIMIT 1"), {receipt});
    if (id.isEmpty()) return r;
    const Header h = readHeader(db, cj, id.toLongLong());
    if (!h.found) return r;
    // Nothing left to cancel: no return of nothing.
    const std::vector<RestLine> lines = restOf(db, s, receipt);
    if (lines.empty()) return r;

    execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_qxsl=coalesce(jh_sl,0)-coalesce(jh_rksl,0) WHERE j_sn=? AND g_sn<>'00000000' "
                               "AND coalesce(jh_sl,0)>coalesce(jh_rksl,0)+coalesce(jh_qxsl,0)"),
            {receipt});
    execSql(db, QStringLiteral("UPDATE qvd_jhsp SET jh_qxsl=0 WHERE j_sn=? AND jh_qxsl<0"), {receipt});
    execSql(db, QStringLiteral("UPDATE qvd_jhd SET j_crk=1 WHERE j_sn=?"), {receipt});

    const QString number = std::max(takeNextDocNo(db, QStringLiteral("qvd_thsp"), QStringLiteral("gl_djh"), QStringLiteral("CT"), today),
                                    takeNextDocNo(db, QStringLiteral("qvd_thd"), QStringLiteral("gl_djh"), QStringLiteral("CT"), today));
    const QString note = QStringLiteral("单据") + receipt + QStringLiteral("取消入库");
    double total = 0;
    for (const RestLine& l : lines) {
        if (l.quantity <= 0) continue;
        execSql(db,
                QStringLiteral("INSERT INTO qvd_thsp (gl_djh, g_sn, th_dj, th_sl, th_dzl, id2, th_je, th_tax, th_taxdj, th_taxje, th_zje, th_zsl, "
                               "dw_name, g_sptm, a_name, t_scrq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {number, l.goods, l.price, l.quantity, l.discount, l.link, l.amount, l.taxRate, l.taxPrice, l.taxAmount, l.total, l.base,
                 l.unit, l.barcode, l.operatorName, l.batch});
        total += l.total;
        ++r.lines;
    }

    execSql(db,
            QStringLiteral("INSERT INTO qvd_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, th_checker, "
                           "th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) VALUES (?, ?, ?, ?, ?, 0, 0, ?, ?, 1, ?, ?, 1, ?, '', 0, ?, 0)"),
            {number, h.party, h.warehouse, today, -total, h.staff, note, s.operatorName, today, h.account, s.operatorName});

    // The cash row books no money: it only documents the cancel under the receipt's account.
    const qint64 cash = insertCashRow(db, {today, number, QStringLiteral("采购退货"), h.staffName, h.party, h.partyName, h.warehouseName,
                                           h.account, note, s.operatorName, 0});
    recomputeCashBalances(db, h.account, today, cash);

    PartnerRow p;
    p.party = h.party;
    p.partyKind = QString::fromLatin1(supplierParty);
    p.operatorName = s.operatorName;
    p.staff = h.staff;
    p.account = h.account;
    p.docKind = QStringLiteral("CT");
    p.docText = QStringLiteral("采购退货单");
    p.note = note;
    p.date = today;
    p.number = number;
    p.owed = -total;
    bookPartnerRow(db, p);

    if (isOn(s.invoiceEnabled)) {
        InvoiceRow i;
        i.party = h.party;
        i.partyKind = p.partyKind;
        i.operatorName = s.operatorName;
        i.staff = h.staff;
        i.docKind = p.docKind;
        i.docText = p.docText;
        i.note = note;
        i.date = today;
        i.number = number;
        i.invoiceNo = QString();
        i.checkDate = today;
        i.payable = -total;
        bookInvoiceRow(db, i);
    }

    // Book stock only: the goods never came in, so the physical stock, batches and the monthly
    // totals stay as they are.
    execSql(db,
            QStringLiteral(
                "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_dj, gl_sl, "
                "gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, gl_dqkc, gl_kc, gl_kczje, "
                "gl_sqsl, gl_sqje, gl_pjjj, gl_checker, gl_chkrq, gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2, t_scrq, "
                "gl_phys_delta, gl_book_delta, gl_sold_delta) "
                "SELECT 'ct', b.gl_djh, c.th_thrq, b.g_sn, d.g_name, d.g_jm, d.dw_name, d.gg_name, d.color_name, "
                "CASE WHEN b.th_zsl<>0 THEN b.th_je/b.th_zsl ELSE 0 END, -b.th_zsl, -b.th_zje, 0, b.th_dzl, "
                "u.u_name, b.a_name, c.ck_sn, w.ck_name, c.ghs_sn, g.ghs_name, -b.th_sl, '', 0, 0, 0, 0, 0, d.g_pjjj, ?, ?, "
                "c.th_note, b.th_tax, CASE WHEN b.th_zsl<>0 THEN b.th_zje/b.th_zsl ELSE 0 END, -b.th_taxje, -b.th_je, 0, b.id2, b.t_scrq, "
                "0, -coalesce(b.th_zsl,0), 0 "
                "FROM qvd_thsp b JOIN qvd_thd c ON c.gl_djh=b.gl_djh JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                "JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_ghsxx g ON g.ghs_sn=c.ghs_sn WHERE b.gl_djh=? ORDER BY b.id"),
            {s.operatorName, today, number});
    // As an ordinary return's audit applies its rows (the goods' purchase count included), so
    // that the return's cancel leaves everything where it was.
    const std::vector<Movement> movements = movementsOf(db, number, "gl_dj");
    for (const Movement& m : movements) {
        applyMovement(db, s, ct, m);
        updateGoodsCost(db, s, m.goods, m.price);
    }

    logPosting(db, s, QStringLiteral("增加采购退货单") + number + QStringLiteral("，共") + QString::number(movements.size()) + QStringLiteral("种商品"));
    t.commit();
    r.returnNumber = number;
    return r;
}

namespace posting {

QString restReturnFirst(const QString& name, const QString& number, const QString& ret, const QString& shortName, bool out)
{
    return name + QStringLiteral("：") + number + (out ? QStringLiteral("，至少有一种商品做了取消出库，") : QStringLiteral("，至少有一种商品做了取消入库，"))
           + QStringLiteral("\r\n\r\n") + (out ? QStringLiteral("请先取消审核顾客退货单：") : QStringLiteral("请先取消审核退货单：")) + ret
           + QStringLiteral("，") + QStringLiteral("\r\n\r\n")
           + QStringLiteral("然后才能取消审核该") + shortName + QStringLiteral("！");
}

} // namespace posting

} // namespace tarv::foundation
