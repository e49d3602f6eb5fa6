/*
 * Separates documents that several operators saved under one number. An audited document keeps the
 * number and other operators' pending ones move; without an audited one, the operator whose name
 * sorts first keeps it. Each operator who moves ends up with one header and their lines under a
 * new number, and the changes share one transaction.
 */
#include "foundation/posting/clash.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/notices.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

void resolveDocNoClash(Db& db, const QString& number, const QString& kind)
{
    const DocumentKind* t = findKind(kind);
    if (!t || !t->resolvesClashes) return;

    if (getScalar(db, kindSql(*t, "SELECT count(*) FROM {header} WHERE {number}=?"), {number}).toInt() == 1) return;

    Transaction tx(db);
    const QString auditor =
        getScalar(db, kindSql(*t, "SELECT a_name FROM {header} WHERE {number}=? AND {status}=1 ORDER BY id DESC LIMIT 1"), {number});
    // Asked apart from the auditor's name, since an audited header may carry an empty one.
    const bool audited = !getScalar(db, kindSql(*t, "SELECT id FROM {header} WHERE {number}=? AND {status}=1 LIMIT 1"), {number}).isEmpty();
    if (audited) {
        // The auditor's own pending copies go; their lines belong to the audited document.
        if (execSql(db, kindSql(*t, "DELETE FROM {header} WHERE {number}=? AND {status}=0 AND a_name=?"), {number, auditor}) > 0)
            announce(db, *t, number, DocumentChange::Deleted);
        if (getScalar(db, kindSql(*t, "SELECT count(*) FROM {header} WHERE {number}=? AND {status}=0"), {number}).toInt() == 0) {
            tx.commit();
            return;
        }
    }

    struct Pending {
        QString name;
        qint64 firstId;
    };
    std::vector<Pending> pending;
    {
        // The names are collected and the result set is closed before the loop changes the same
        // table.
        RowSet rs = openSelect(db, kindSql(*t, "SELECT a_name, min(id) AS first_id FROM {header} WHERE {number}=? AND {status}=0 "
                                               "GROUP BY a_name ORDER BY a_name"),
                               {number});
        while (rs.next()) pending.push_back({rs.text(QStringLiteral("a_name")), rs.integer(QStringLiteral("first_id"))});
    }

    bool first = true;
    for (const Pending& p : pending) {
        // With pending documents of A, B and C, A stays and B and C move; if another operator's
        // audited document holds the number, all three move.
        if (!audited && first) {
            first = false;
            continue;
        }
        first = false;
        const QString date = getScalar(db, kindSql(*t, "SELECT {date} FROM {header} WHERE id=?"), {p.firstId}).left(10);
        // Neither a header's number nor one that unsaved lines hold: their entry would take
        // this document's lines as its own.
        const QString renumbered = nextFreeNumber(db, *t, date);
        // The kept header takes the new number first, so that the delete below, which looks for
        // the old number, removes only the same operator's further headers.
        execSql(db, kindSql(*t, "UPDATE {header} SET {number}=? WHERE id=?"), {renumbered, p.firstId});
        execSql(db, kindSql(*t, "UPDATE {lines} SET {lineNumber}=? WHERE {lineNumber}=? AND a_name=?"), {renumbered, number, p.name});
        execSql(db, kindSql(*t, "DELETE FROM {header} WHERE {number}=? AND {status}=0 AND a_name=?"), {number, p.name});
        announce(db, *t, renumbered, DocumentChange::Renumbered);
    }
    tx.commit();
}

} // namespace tarv::foundation
