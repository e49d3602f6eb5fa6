// Booking the cash journal's own movements (XJ money in, XC money out, XZ a transfer's two rows)
// and their cancels. The journal rows are their own header: the protocol switches the first
// row of the number, the rule the rest of it, and every account the rows touch is recomputed.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/accounts.h"

namespace tarv::foundation::posting {

namespace {

void bookCashMovement(AuditContext& c)
{
    const qint64 first = c.header.integer(QStringLiteral("id"));
    RowSet rows = openSelect(c.db,
                             QStringLiteral("SELECT id, xj_kmmc, xj_rq FROM qvd_xjyh WHERE gl_djh=? AND (id=? OR xj_chk='0') ORDER BY id"),
                             {c.number, first});
    while (rows.next()) {
        const qint64 id = rows.integer(QStringLiteral("id"));
        if (id != first) execSql(c.db, QStringLiteral("UPDATE qvd_xjyh SET xj_chk='1' WHERE id=?"), {id});
        recomputeCashBalances(c.db, rows.text(QStringLiteral("xj_kmmc")), rows.text(QStringLiteral("xj_rq")), id);
    }
}

void unbookCashMovement(CancelContext& c)
{
    const qint64 first = c.header.integer(QStringLiteral("id"));
    RowSet rows = openSelect(c.db,
                             QStringLiteral("SELECT id, xj_kmmc, xj_rq FROM qvd_xjyh WHERE gl_djh=? AND (id=? OR xj_chk='1') ORDER BY id"),
                             {c.number, first});
    while (rows.next())
        c.touched.cash(rows.text(QStringLiteral("xj_kmmc")), rows.text(QStringLiteral("xj_rq")), rows.integer(QStringLiteral("id")));
    execSql(c.db, QStringLiteral("UPDATE qvd_xjyh SET xj_chk='0' WHERE gl_djh=? AND xj_chk='1'"), {c.number});
}

} // namespace

// The journal's movements write no log row, neither audited nor cancelled.
const PostingRule cashMovementRule{bookCashMovement, unbookCashMovement, true};

} // namespace tarv::foundation::posting
