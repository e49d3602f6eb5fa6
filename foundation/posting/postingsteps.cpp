#include "foundation/posting/postingsteps.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/services/rounding.h"

#include <QDate>

namespace tarv::foundation::steps {

namespace {

struct HeaderSpec {
    const char *table, *number, *date, *status, *party, *partyTable, *partyKey, *partyName;
    const char *payable, *paid, *invoiced, *invoiceNo, *account, *note, *settlement;
    const char *freight, *packing, *freightPayer, *linked; // NULL where the kind has none
};

const HeaderSpec specs[] = {
    {"qvd_jhd", "j_sn", "j_jhrq", "j_status", "ghs_sn", "qvd_ghsxx", "ghs_sn", "ghs_name", "j_yfje", "j_sfje", "j_fpje",
     "j_fpno", "j_kmmc", "j_note", "j_jsfs", "j_yf", "j_bzf", "j_yffs", "j_sn2"},
    {"qvd_thd", "gl_djh", "th_thrq", "th_status", "ghs_sn", "qvd_ghsxx", "ghs_sn", "ghs_name", "th_yfje", "th_sfje", "th_fpje",
     "th_fpno", "th_kmmc", "th_note", "th_jsfs", "NULL", "NULL", "NULL", "NULL"},
    {"qvd_lsxsd", "gl_djh", "ls_xsrq", "ls_status", "kh_sn", "qvd_khxx", "kh_sn", "kh_name", "ls_yfje", "ls_sfje", "ls_fpje",
     "ls_fpno", "ls_kmmc", "ls_note", "ls_jsfs", "ls_yf", "ls_bzf", "ls_yffs", "gl_djh2"},
    {"qvd_xsthd", "gl_djh", "th_xsrq", "th_status", "kh_sn", "qvd_khxx", "kh_sn", "kh_name", "th_yfje", "th_sfje", "th_fpje",
     "th_fpno", "th_kmmc", "th_note", "th_jsfs", "NULL", "NULL", "NULL", "NULL"},
};

QString column(const char* name)
{
    return QString::fromLatin1(name) == QLatin1String("NULL") ? QStringLiteral("NULL") : QStringLiteral("c.") + QLatin1String(name);
}

} // namespace

Header readHeader(Db& db, DocKind kind, const QString& number)
{
    const HeaderSpec& k = specs[static_cast<int>(kind)];
    const QString sql =
        QStringLiteral("SELECT c.id, c.%1 AS number, c.%2 AS date, c.%3 AS party, p.%4 AS party_name, c.ck_sn, w.ck_name, "
                       "c.u_sn, u.u_name, %5 AS payable, %6 AS paid, %7 AS invoiced, %8 AS invoice_no, %9 AS account, "
                       "%10 AS note, %11 AS settlement, %12 AS freight, %13 AS packing, %14 AS freight_payer, %15 AS linked "
                       "FROM %16 c JOIN %17 p ON p.%18=c.%3 JOIN qvd_ckxx w ON w.ck_sn=c.ck_sn JOIN qvd_user u ON u.u_sn=c.u_sn "
                       "WHERE c.%1=? ORDER BY c.%19 DESC, c.id LIMIT 1")
            .arg(plainName(QLatin1String(k.number)), plainName(QLatin1String(k.date)), plainName(QLatin1String(k.party)),
                 plainName(QLatin1String(k.partyName)), column(k.payable), column(k.paid), column(k.invoiced),
                 column(k.invoiceNo), column(k.account))
            .arg(column(k.note), column(k.settlement), column(k.freight), column(k.packing), column(k.freightPayer),
                 column(k.linked), plainName(QLatin1String(k.table)), plainName(QLatin1String(k.partyTable)),
                 plainName(QLatin1String(k.partyKey)))
            .arg(plainName(QLatin1String(k.status)));
    RowSet rs = openSelect(db, sql, {number});
    Header h;
    if (!rs.next()) return h;
    h.found = true;
    h.id = rs.integer(QStringLiteral("id"));
    h.number = rs.text(QStringLiteral("number"));
    h.date = rs.text(QStringLiteral("date"));
    // A purchase return is booked on its day alone, whatever time the form stored.
    if (kind == DocKind::CT) h.date = h.date.left(10);
    h.party = rs.text(QStringLiteral("party"));
    h.partyName = rs.text(QStringLiteral("party_name"));
    h.warehouse = rs.text(QStringLiteral("ck_sn"));
    h.warehouseName = rs.text(QStringLiteral("ck_name"));
    h.staff = rs.text(QStringLiteral("u_sn"));
    h.staffName = rs.text(QStringLiteral("u_name"));
    h.payable = rs.number(QStringLiteral("payable"));
    h.paid = rs.number(QStringLiteral("paid"));
    h.invoiced = rs.number(QStringLiteral("invoiced"));
    h.invoiceNo = rs.text(QStringLiteral("invoice_no"));
    h.account = rs.text(QStringLiteral("account"));
    h.note = rs.text(QStringLiteral("note"));
    h.settlement = rs.text(QStringLiteral("settlement"));
    h.freight = rs.number(QStringLiteral("freight"));
    h.packing = rs.number(QStringLiteral("packing"));
    h.freightPayer = rs.text(QStringLiteral("freight_payer"));
    h.linkedDoc = rs.text(QStringLiteral("linked"));
    return h;
}

Header requireHeader(Db& db, DocKind kind, const QString& number)
{
    Header h = readHeader(db, kind, number);
    if (!h.found)
        throw DbError(QStringLiteral("单据%1不存在，或它的经办人、往来单位、仓库已不存在，不能审核！").arg(number));
    return h;
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void bookMoneySide(Db& db, const Session& s, const Header& h, const MoneySide& m)
{
    const qint64 cash = insertCashRow(db, {h.date, h.number, QString::fromUtf8(m.cashKind), h.staffName, h.party, h.partyName,
                                           h.warehouseName, h.account, h.note, s.operatorName, m.cashSign * h.paid});
    recomputeCashBalances(db, h.account, h.date, cash);

    PartnerRow p;
    p.party = h.party;
    p.partyKind = QString::fromLatin1(m.partyKind);
    p.operatorName = s.operatorName;
    p.staff = h.staff;
    p.account = h.account;
    p.paid = h.paid;
    p.owed = m.owed;
    p.docKind = QString::fromLatin1(m.docKind);
    p.docText = QString::fromUtf8(m.docText);
    p.note = h.note;
    p.date = h.date;
    p.number = h.number;
    bookPartnerRow(db, p);

    if (!isOn(s.invoiceEnabled)) return;
    InvoiceRow i;
    i.party = h.party;
    i.partyKind = p.partyKind;
    i.operatorName = s.operatorName;
    i.staff = h.staff;
    i.paid = h.paid;
    i.payable = m.owed;
    i.invoiced = h.invoiced;
    i.invoiceNo = h.invoiceNo;
    i.docKind = p.docKind;
    i.docText = p.docText;
    i.note = h.note;
    i.date = h.date;
    i.number = h.number;
    i.checkDate = m.invoiceCheckDate;
    i.settledByPaid = h.settlement == QLatin1String("0");
    bookInvoiceRow(db, i);
}

qint64 lastId(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

qint64 insertCashRow(Db& db, const CashRow& r)
{
    execSql(db,
            QStringLiteral("INSERT INTO qvd_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, "
                           "a_name, xj_chk, xj_ljje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', 0)"),
            {r.date, r.number, r.kind, r.amount, r.staffName, r.partyName, r.partyNo, r.warehouseName, r.account, r.note,
             r.operatorName});
    return lastId(db);
}

void bookPartnerRow(Db& db, const PartnerRow& r)
{
    const double balance = getPartnerBalanceAt(db, r.party, r.partyKind, QStringLiteral("0"), r.date).toDouble();
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
                           "k_djlx, k_djtxt, k_note, k_flag, k_rq, gl_djh, gl_djh2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.party, r.operatorName, r.staff, r.account, r.paid, r.discount, r.opening, balance + r.owed - r.paid, r.owed,
             r.partyKind, r.docKind, r.docText, r.note, r.flag, r.date, r.number,
             r.linkedDoc.isNull() ? QVariant() : QVariant(r.linkedDoc)});
    recomputePartnerBalances(db, r.party, r.partyKind, r.date, lastId(db));
}

void bookInvoiceRow(Db& db, const InvoiceRow& r)
{
    const double balance = getInvoiceBalanceAt(db, r.party, r.partyKind, QStringLiteral("0"), r.date).toDouble();
    const double provisional = r.settledByPaid ? balance : balance + r.payable - r.invoiced;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_fpdjb (fp_ghskh, a_name, u_sn, fp_sfje, fp_qcje, fp_ljje, fp_yfje, fp_kpje, fp_no, fp_type, "
                           "fp_djlx, fp_djtxt, fp_note, fp_flag, fp_rq, gl_djh, fp_check, fp_checker, fp_chkrq) "
                           "VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?, ?)"),
            {r.party, r.operatorName, r.staff, r.paid, provisional, r.payable, r.invoiced, r.invoiceNo, r.partyKind, r.docKind,
             r.docText, r.note, r.date, r.number, r.operatorName, r.checkDate});
    recomputeInvoiceBalances(db, r.party, r.partyKind, r.date, lastId(db));
}

void bookFreight(Db& db, const Session& s, const Header& h, const QString& docName)
{
    if (h.freightPayer != QStringLiteral("我方付运费")) return;
    const std::pair<double, const char*> costs[] = {{h.freight, "运费"}, {h.packing, "包装费"}};
    qint64 first = 0;
    for (const auto& [amount, kind] : costs) {
        if (amount <= 0) continue;
        const QString note = docName + h.number + QStringLiteral("产生的") + QString::fromUtf8(kind);
        execSql(db,
                QStringLiteral("INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, de_sn, fy_kmmc, fy_chk, fy_flag) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, '费用', '100001', '现金', '1', '1')"),
                {h.number, h.date, QString::fromUtf8(kind), -amount, h.staff, note, s.operatorName});
        // The expense names the cash account while the money leaves the document's own account.
        const qint64 id = insertCashRow(db, {h.date, h.number, QStringLiteral("费用付款"), h.staffName, h.party, h.partyName, {},
                                             h.account, note, s.operatorName, -amount});
        if (!first) first = id;
    }
    if (first) recomputeCashBalances(db, h.account, h.date, first);
}

double goodsAverage(Db& db, const SystemParameters& s, const QString& goods)
{
    RowSet rs = openSelect(db, QStringLiteral("SELECT coalesce(sum(kc_zsl),0), coalesce(sum(kc_cbj*kc_zsl),0) FROM qvd_kcsp WHERE g_sn=?"), {goods});
    rs.next();
    const double quantity = rs.value(0).toDouble();
    if (quantity == 0) return -1;
    return roundTo(std::abs(rs.value(1).toDouble() / quantity), s.amountDecimals);
}

void updateGoodsCost(Db& db, const SystemParameters& s, const QString& goods, double price)
{
    const double average = goodsAverage(db, s, goods);
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=? WHERE g_sn=?"), {average == -1 ? price : average, goods});
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_pjjj=? WHERE g_sn=? AND g_pjjj<0"), {price, goods});
}

const OrderLink purchaseOrderLink{"qvd_cgsp", "qvd_jhsp", "j_sn", "jh_sl", "jh_rksl", "jh_qxsl"};
const OrderLink salesOrderLink{"qvd_xssp", "qvd_lsxssp", "gl_djh", "ls_sl", "ls_cksl", "ls_dhbz"};

namespace {

QString linkSql(const char* pattern, const OrderLink& l)
{
    return sqlWithNames(pattern, {{"{orders}", l.orders}, {"{lines}", l.lines}, {"{number}", l.lineNumber}, {"{ordered}", l.ordered},
                                  {"{delivered}", l.delivered}, {"{completed}", l.completed}});
}

} // namespace

void advanceOrderLines(Db& db, const OrderLink& link, const QString& number)
{
    RowSet rows = openSelect(db, linkSql("SELECT o.id2, coalesce(b.{ordered},0) FROM {orders} o JOIN {lines} b ON o.id2=b.id3 AND o.g_sn=b.g_sn "
                                         "WHERE b.{number}=? ORDER BY o.id", link),
                             {number});
    while (rows.next()) {
        execSql(db, linkSql("UPDATE {orders} SET {delivered}=coalesce({delivered},0)+? WHERE id2=?", link), {rows.value(1), rows.value(0)});
        execSql(db, linkSql("UPDATE {orders} SET {completed}=1 WHERE id=? AND {delivered}>={ordered}", link), {rows.value(0)});
    }
}

void retreatOrderLines(Db& db, const OrderLink& link, const QString& number)
{
    RowSet rows = openSelect(db, linkSql("SELECT o.id, coalesce(b.{ordered},0) FROM {orders} o JOIN {lines} b ON o.id2=b.id3 AND o.g_sn=b.g_sn "
                                         "WHERE b.{number}=? ORDER BY o.id", link),
                             {number});
    while (rows.next()) {
        execSql(db, linkSql("UPDATE {orders} SET {delivered}=coalesce({delivered},0)-?, {completed}=0 WHERE id=?", link), {rows.value(1), rows.value(0)});
        execSql(db, linkSql("UPDATE {orders} SET {delivered}=0 WHERE id=? AND {delivered}<=0", link), {rows.value(0)});
    }
}

void addStock(Db& db, const QString& goods, const QString& warehouse, double physical, double book, double sold, double cost)
{
    const int changed = execSql(db,
                                QStringLiteral("UPDATE qvd_kcsp SET kc_sl=coalesce(kc_sl,0)+?, kc_zsl=coalesce(kc_zsl,0)+?, "
                                               "kc_xssl=coalesce(kc_xssl,0)+? WHERE g_sn=? AND ck_sn=?"),
                                {physical, book, sold, goods, warehouse});
    if (changed == 0)
        execSql(db, QStringLiteral("INSERT INTO qvd_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_xssl, kc_zsl) VALUES (?, ?, ?, ?, ?, ?)"),
                {goods, warehouse, physical, cost, sold, book});
}

} // namespace tarv::foundation::steps
