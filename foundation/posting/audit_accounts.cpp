// Booking receipts (SK) from customers and payments (FK) to suppliers.
#include "foundation/posting/audit.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/services/defaults.h"
#include "foundation/services/oplog.h"
#include "foundation/services/serials.h"

#include <QDate>

namespace tarv::foundation {

using namespace steps;

namespace {

struct PartyKind {
    const char* partyTable;
    const char* partyKey;
    const char* partyName;
    const char* kind;       // kh / ghs
    const char* writeOff;   // YS / YF
    const char* writeOffAccount;
    const char* writeOffText;
    const char* writeOffNote;
    const char* ledgerKind; // xs / cj
    bool writeOffIsProfit;
    const char* cashKind;
    double cashSign;
    const char* logText;
};

const PartyKind customerReceipt{"qvd_khxx", "kh_sn", "kh_name", "kh", "YS", "应收款", "增加应收款(抹零)", "收款单抹零登记：",
                                "xs", true, "收款单", 1, "审核收款，客户：%1，金额：%2"};
const PartyKind supplierPayment{"qvd_ghsxx", "ghs_sn", "ghs_name", "ghs", "YF", "应付款", "增加应付款(抹零)", "付款单抹零登记：",
                                "cj", false, "付款单", -1, "审核付款，供货商：%1，金额：%2"};

void auditAccountDoc(Db& db, const Session& s, const QString& number, const PartyKind& p)
{
    RowSet doc = openSelect(db,
                            QStringLiteral("SELECT a.*, u.u_name AS staff_name, c.%1 AS party_name FROM qvd_ysyfk_dj a "
                                           "LEFT JOIN qvd_user u ON u.u_sn=a.u_sn LEFT JOIN %2 c ON c.%3=a.k_ghskh "
                                           "WHERE a.gl_djh=? ORDER BY a.id LIMIT 1")
                                .arg(QLatin1String(p.partyName), QLatin1String(p.partyTable), QLatin1String(p.partyKey)),
                            {number});
    if (!doc.next()) throw DbError(QStringLiteral("单据%1不存在，不能审核！").arg(number));
    const QString party = doc.text(QStringLiteral("k_ghskh"));
    const QString date = doc.text(QStringLiteral("k_rq"));
    const QString author = doc.text(QStringLiteral("a_name"));
    const QString staff = doc.text(QStringLiteral("u_sn"));
    const QString account = doc.text(QStringLiteral("k_fkfs"));
    const QString note = doc.text(QStringLiteral("k_note"));
    const QString partyName = doc.text(QStringLiteral("party_name"));
    const QString staffName = doc.text(QStringLiteral("staff_name"));
    const double paid = doc.number(QStringLiteral("k_sfje"));
    const double roundedOff = doc.number(QStringLiteral("k_mlje"));
    const QString paidText = doc.text(QStringLiteral("k_sfje"));
    const QString kind = QLatin1String(p.kind);

    const double provisional = getPartnerBalanceAt(db, party, kind, QStringLiteral("0"), date).toDouble() - paid;
    execSql(db,
            QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_yfje, k_type, k_djlx, k_djtxt, "
                           "k_note, k_flag, gl_djh2, k_ljje, k_rq, gl_djh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {party, author, staff, account, paid, doc.value(QStringLiteral("k_yhje")), doc.value(QStringLiteral("k_qcje")),
             doc.value(QStringLiteral("k_yfje")), doc.value(QStringLiteral("k_type")), doc.value(QStringLiteral("k_djlx")),
             doc.value(QStringLiteral("k_djtxt")), note, doc.value(QStringLiteral("k_flag")), doc.value(QStringLiteral("gl_djh2")),
             provisional, date, number});
    const qint64 copyRow = lastId(db);

    if (roundedOff != 0) {
        const QString writeOffNo = getNextDocNo(db, QStringLiteral("qvd_ysyfk"), QStringLiteral("gl_djh"), QLatin1String(p.writeOff), date);
        execSql(db,
                QStringLiteral("INSERT INTO qvd_ysyfk (k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yhje, k_qcje, k_ljje, k_yfje, k_type, "
                               "k_djlx, k_djtxt, k_note, k_flag, gl_djh2, k_rq, gl_djh) VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)"),
                {party, author, staff, QString::fromUtf8(p.writeOffAccount), doc.value(QStringLiteral("k_qcje")), provisional,
                 -roundedOff, kind, QLatin1String(p.writeOff), QString::fromUtf8(p.writeOffText),
                 QString::fromUtf8(p.writeOffNote) + number, number, date, writeOffNo});
        // The write-off also stands in the stock ledger, as the balancing goods with no quantity.
        execSql(db,
                QStringLiteral(
                    "INSERT INTO qvd_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, gl_fdmc, gl_bz, "
                    "gl_dj, gl_sl, gl_sysl, gl_dqkc, gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje, gl_tax, gl_taxdj, gl_taxje, gl_lsj, gl_cbj, "
                    "gl_zcb, gl_qxsl, gl_zje, gl_je, gl_lr, gl_dzl, u_name, a_name, gl_checker, ck_sn, ck_name, ghs_sn, ghs_name, gl_chkrq, "
                    "gl_note, id2, gl_djh2) "
                    "SELECT ?, k.gl_djh, k.k_rq, '00000000', '优惠商品', 'YHSP', '', '', '', '', '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                    "0, 0, 0, k.k_yfje, k.k_yfje, %1, 1, ?, k.a_name, k.a_name, ?, ?, k.k_ghskh, ?, ?, k.k_note, k.id, k.gl_djh2 "
                    "FROM qvd_ysyfk k WHERE k.gl_djh2=? AND k.k_djlx=? ORDER BY k.id")
                    .arg(p.writeOffIsProfit ? QStringLiteral("k.k_yfje") : QStringLiteral("0")),
                {QLatin1String(p.ledgerKind), staffName, getDefaultWarehouseNo(db), getDefaultWarehouseName(db), partyName,
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), number, QLatin1String(p.writeOff)});
    }
    doc.close();

    recomputePartnerBalances(db, party, kind, date, copyRow);
    execSql(db, QStringLiteral("UPDATE qvd_ysyfk_dj SET k_check=1, k_checker=?, k_chkrq=? WHERE gl_djh=?"),
            {s.operatorName, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), number});
    const qint64 cash = insertCashRow(db, {date, number, QString::fromUtf8(p.cashKind), staffName, party, partyName, QString(""),
                                           account, note, author, p.cashSign * paid});
    writeLog(db, s, QString::fromUtf8(p.logText).arg(partyName, paidText));
    recomputeCashBalances(db, account, date, cash);
}

} // namespace

void auditCustomerAccountDoc(Db& db, const Session& s, const QString& number)
{
    auditAccountDoc(db, s, number, customerReceipt);
}

void auditSupplierAccountDoc(Db& db, const Session& s, const QString& number)
{
    auditAccountDoc(db, s, number, supplierPayment);
}

} // namespace tarv::foundation
