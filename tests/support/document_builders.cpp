#include "tests/support/document_builders.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/schema/schema.h"

namespace tarv::test {

using namespace foundation;

void DocumentFixture::SetUp()
{
    ShopFixture::SetUp();
    openingStock();
}

void DocumentFixture::openingStock()
{
    const struct {
        const char* sn;
        const char* name;
        double qty, cost;
    } goods[] = {{"G1", "苹果", 10, 10}, {"G2", "香蕉", 20, 5}};
    for (const auto& g : goods) {
        // The last purchase price and supplier are what the receipts below leave there.
        execSql(db(), "INSERT INTO qvd_goods (g_sn, g_name, g_jm, dw_name, g_pjjj, g_kc, g_jy, gc_sn, ghs_sn, g_cgpl, g_xspl, g_scjj) "
                      "VALUES (?, ?, '', '个', ?, ?, 0, '1000', '100001', 0, 0, 12)",
                {g.sn, g.name, g.cost, g.qty});
        execSql(db(), "INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?, '100001', ?, ?, ?, 0)",
                {g.sn, g.qty, g.qty, g.cost});
        execSql(db(), "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) VALUES ('qc', 'QC', '2026-11-01', ?, '100001', ?, ?, ?)",
                {g.sn, g.qty, g.qty * g.cost, g.cost});
        recomputeGoodsLedger(db(), s, scalar("SELECT last_insert_rowid()").toLongLong());
        execSql(db(), "INSERT INTO qvd_tkc (g_sn, ck_sn, t_scrq, t_jhrq, t_ph, t_sl) VALUES (?, '100001', '2026-11-01', '2026-11-01', '', ?)",
                {g.sn, g.qty});
    }
    ensureMonthlyStockRows(db(), "2026-12");
    updateMonthlyStockTotals(db(), "100001", "2026-12");
}

namespace {

double total(const std::vector<Line>& lines)
{
    double t = 0;
    for (const Line& l : lines) t += l.qty * l.price;
    return t;
}

} // namespace

void DocumentFixture::purchaseReceipt(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    const double t = total(lines);
    execSql(db(), "INSERT INTO qvd_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_status, j_checker, j_chkrq, "
                  "j_jsfs, j_kmmc, j_hkje, j_yf, j_bzf, j_yffs, j_fpje, j_fpno) VALUES (?, ?, ?, ?, ?, ?, '100001', '', ?, 0, '', '', ?, ?, 0, ?, 0, ?, 0, '')",
            {number, o.party, o.warehouse, o.date, t, o.paid < 0 ? t : o.paid, o.operatorName, o.settlement, o.account, o.freight, o.freightPayer});
    for (const Line& l : lines) {
        execSql(db(), "INSERT INTO qvd_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_dzl, jh_tax, jh_taxje, jh_rksl, jh_qxsl, "
                      "dw_name, a_name, t_scrq) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 0, ?, 0, '个', ?, ?)",
                {number, l.goods, l.qty, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.qty, o.operatorName, l.batch});
        // What the audit gives every line; written here so that a cancel can be compared with the start.
        execSql(db(), "UPDATE qvd_jhsp SET id2=id WHERE id=last_insert_rowid()");
    }
}

void DocumentFixture::purchaseReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    const double t = total(lines);
    execSql(db(), "INSERT INTO qvd_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, u_sn, th_note, a_name, th_status, th_checker, "
                  "th_chkrq, th_jsfs, th_kmmc, th_hkje, th_fpje, th_fpno) VALUES (?, ?, ?, ?, ?, ?, '100001', '', ?, 0, '', '', ?, ?, 0, 0, '')",
            {number, o.party, o.warehouse, o.date, -t, o.paid < 0 ? -t : -o.paid, o.operatorName, o.settlement, o.account});
    for (const Line& l : lines)
        execSql(db(), "INSERT INTO qvd_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_dzl, th_tax, th_taxje, dw_name, a_name, t_scrq) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 0, '个', ?, ?)",
                {number, l.goods, l.qty, l.qty, l.price, l.qty * l.price, l.qty * l.price, o.operatorName, l.batch});
}

void DocumentFixture::salesDoc(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    const double t = total(lines);
    execSql(db(), "INSERT INTO qvd_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_status, ls_checker, "
                  "ls_chkrq, ls_jsfs, ls_kmmc, ls_hkje, ls_yf, ls_bzf, ls_yffs, ls_fpje, ls_fpno, ls_dhbz) "
                  "VALUES (?, ?, ?, ?, ?, ?, '100001', '', ?, 0, '', '', ?, ?, 0, ?, 0, ?, 0, '', 0)",
            {number, o.party, o.warehouse, o.date, t, o.paid < 0 ? t : o.paid, o.operatorName, o.settlement, o.account, o.freight, o.freightPayer});
    for (const Line& l : lines) {
        execSql(db(), "INSERT INTO qvd_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_zcb, ls_cbj, ls_lsj, ls_taxdj, "
                      "ls_tax, ls_taxje, ls_dzl, ls_cksl, ls_qxsl, t_zp, dw_name, a_name, t_scrq) "
                      "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, 10, 0, ?, 0, 0, 1, ?, 0, '', '个', ?, ?)",
                {number, l.goods, l.qty, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.qty * 10, l.price, l.qty, o.operatorName, l.batch});
        execSql(db(), "UPDATE qvd_lsxssp SET id2=id WHERE id=last_insert_rowid()");
    }
}

void DocumentFixture::salesReturn(const QString& number, const std::vector<Line>& lines, const DocOptions& o)
{
    const double t = total(lines);
    execSql(db(), "INSERT INTO qvd_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, u_sn, th_note, a_name, th_status, th_checker, "
                  "th_chkrq, th_jsfs, th_kmmc, th_hkje, th_fpje, th_fpno, th_qk) VALUES (?, ?, ?, ?, ?, ?, '100001', '', ?, 0, '', '', ?, ?, 0, 0, '', 0)",
            {number, o.party, o.warehouse, o.date, -t, o.paid < 0 ? -t : -o.paid, o.operatorName, o.settlement, o.account});
    for (const Line& l : lines)
        execSql(db(), "INSERT INTO qvd_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_zcb, th_cbj, th_lsj, th_taxdj, "
                      "th_tax, th_taxje, th_dzl, dw_name, a_name, t_scrq) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, 10, 0, ?, 0, 0, 1, '个', ?, ?)",
                {number, l.goods, l.qty, l.qty, l.price, l.qty * l.price, l.qty * l.price, l.qty * 10, l.price, o.operatorName, l.batch});
}

void DocumentFixture::accountDoc(const QString& number, double amount, double roundedOff, const DocOptions& o)
{
    const bool receipt = number.startsWith("SK");
    execSql(db(), "INSERT INTO qvd_ysyfk_dj (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_mlje, k_flag, k_type, k_djlx, "
                  "k_djtxt, gl_djh2, k_note, k_check, k_checker, k_chkrq, u_sn, a_name, k_ghskh) "
                  "VALUES (?, ?, ?, 0, ?, 0, 0, 0, ?, -1, ?, ?, ?, '', '', 0, '', '', '100001', ?, ?)",
            {number, o.date, o.account, amount, roundedOff, receipt ? "kh" : "ghs", number.left(2), receipt ? "收款单" : "付款单",
             o.operatorName, o.party});
}

QString DocumentFixture::snapshot()
{
    QString out;
    for (const schema::TableDef& t : schema::tableDefinitions()) {
        const QString name = QString::fromLatin1(t.name);
        if (name == "qvd_log") continue;
        QStringList columns;
        for (const schema::ColumnDef& c : t.columns) {
            const QString column = QString::fromLatin1(c.name);
            // How often an employee handled purchases and sales counts uses, which a cancel keeps.
            if (column == "id" || (name == "qvd_user" && (column == "u_cgpl" || column == "u_xspl"))) continue;
            columns << "coalesce(quote(" + column + "),'')";
        }
        RowSet rs = openSelect(db(), "SELECT " + columns.join("||'|'||") + " FROM " + name + " ORDER BY id");
        while (rs.next()) out += name + ": " + rs.value(0).toString() + "\n";
    }
    return out;
}

} // namespace tarv::test
