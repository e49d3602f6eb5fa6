// The money side of a cancel: every row the audit wrote, found by the document's number.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/balances.h"

namespace tarv::foundation::posting {

// The accounts and dates are noted before the delete, because once the rows are gone nothing tells
// which cash accounts need recomputing. A number with no cash rows notes and deletes nothing.
void removeCashRows(Db& db, const QString& number, Touched& touched)
{
    db.requireTransaction("removeCashRows");
    RowSet rows = openSelect(db, QStringLiteral("SELECT id, xj_kmmc, xj_rq FROM qvd_xjyh WHERE gl_djh=?"), {number});
    while (rows.next()) touched.cash(rows.text(QStringLiteral("xj_kmmc")), rows.text(QStringLiteral("xj_rq")), rows.integer(QStringLiteral("id")));
    execSql(db, QStringLiteral("DELETE FROM qvd_xjyh WHERE gl_djh=?"), {number});
}

void removePartnerRows(Db& db, const QString& number, Touched& touched, bool alsoLinked)
{
    db.requireTransaction("removePartnerRows");
    // Both conditions take two placeholders, so the read and the delete below share one parameter
    // pair. Without alsoLinked, the second placeholder makes an empty number match no row.
    const QString where = alsoLinked ? QStringLiteral("gl_djh=? OR gl_djh2=?") : QStringLiteral("gl_djh=? AND ?<>''");
    RowSet rows = openSelect(db, QStringLiteral("SELECT id, k_ghskh, k_type, k_rq FROM qvd_ysyfk WHERE ") + where, {number, number});
    while (rows.next())
        touched.partner(rows.text(QStringLiteral("k_ghskh")), rows.text(QStringLiteral("k_type")), rows.text(QStringLiteral("k_rq")),
                        rows.integer(QStringLiteral("id")));
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk WHERE ") + where, {number, number});
}

void unbookAccountDoc(Db& db, const Session&, const QString& number, Touched& touched)
{
    db.requireTransaction("unbookAccountDoc");
    // The copy row carries the number, the rounding-off write-off points back to it.
    removePartnerRows(db, number, touched, true);
    // These are rows of the balancing goods, so they are deleted outright and no stock is taken
    // back for them.
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_djh2=? AND g_sn='00000000'"), {number});
    removeCashRows(db, number, touched);
}

void removeMoneyRows(CancelContext& c)
{
    Db& db = c.db;
    removeCashRows(db, c.number, c.touched);
    execSql(db, QStringLiteral("DELETE FROM qvd_yyfy WHERE gl_djh=?"), {c.number});

    // Receipts and payments that settled the document go with it, each with all it booked.
    struct Settling {
        qint64 id;
        QString number;
        bool audited;
    };
    // The list is read out in full and its row set closed before the loop below starts deleting.
    std::vector<Settling> settling;
    {
        RowSet rows = openSelect(db, QStringLiteral("SELECT id, gl_djh, coalesce(k_check,0) AS k_check FROM qvd_ysyfk_dj WHERE gl_djh2=? ORDER BY id"),
                                 {c.number});
        while (rows.next())
            settling.push_back({rows.integer(QStringLiteral("id")), rows.text(QStringLiteral("gl_djh")),
                                rows.text(QStringLiteral("k_check")) != QLatin1String("0")});
    }
    // A settling document not yet audited has only its registration removed, further down. One
    // that carries this document's own number is skipped as well, since the calls around this loop
    // already remove the rows under that number.
    for (const Settling& d : settling)
        if (d.audited && d.number != c.number) unbookAccountDoc(db, c.s, d.number, c.touched);

    removePartnerRows(db, c.number, c.touched, true);
    // This comes after the loop because the settling documents are found through these rows. With
    // the registrations gone first, their bookings could no longer be traced.
    execSql(db, QStringLiteral("DELETE FROM qvd_ysyfk_dj WHERE gl_djh=? OR gl_djh2=?"), {c.number, c.number});

    {
        // Party, type and date are noted while the invoice rows still exist, for the recompute
        // after the delete.
        RowSet rows = openSelect(db, QStringLiteral("SELECT id, fp_ghskh, fp_type, fp_rq FROM qvd_fpdjb WHERE gl_djh=?"), {c.number});
        while (rows.next())
            c.touched.invoice(rows.text(QStringLiteral("fp_ghskh")), rows.text(QStringLiteral("fp_type")), rows.text(QStringLiteral("fp_rq")),
                              rows.integer(QStringLiteral("id")));
    }
    execSql(db, QStringLiteral("DELETE FROM qvd_fpdjb WHERE gl_djh=?"), {c.number});
}

} // namespace tarv::foundation::posting
