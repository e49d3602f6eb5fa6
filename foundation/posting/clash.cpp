#include "foundation/posting/clash.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kinds.h"
#include "foundation/documents/notices.h"
#include "foundation/services/serials.h"

namespace tarv::foundation {

namespace {

QString fill(const char* pattern, const DocumentKind& t)
{
    return sqlWithNames(pattern, {{"{header}", t.header}, {"{number}", t.number}, {"{status}", t.status}, {"{date}", t.date},
                                  {"{lines}", t.lines}, {"{linenumber}", t.lineNumber}});
}

} // namespace

void resolveDocNoClash(Db& db, const QString& number, const QString& kind)
{
    const DocumentKind* t = findKind(kind);
    if (!t || !t->resolvesClashes) return;

    if (getScalar(db, fill("SELECT count(*) FROM {header} WHERE {number}=?", *t), {number}).toInt() == 1) return;

    Transaction tx(db);
    const QString auditor = getScalar(db, fill("SELECT a_name FROM {header} WHERE {number}=? AND {status}=1 ORDER BY id DESC LIMIT 1", *t), {number});
    const bool audited = !getScalar(db, fill("SELECT id FROM {header} WHERE {number}=? AND {status}=1 LIMIT 1", *t), {number}).isEmpty();
    if (audited) {
        // The auditor's own pending copies go; their lines belong to the audited document.
        if (execSql(db, fill("DELETE FROM {header} WHERE {number}=? AND {status}=0 AND a_name=?", *t), {number, auditor}) > 0)
            announce(db, *t, number, DocumentChange::Deleted);
        if (getScalar(db, fill("SELECT count(*) FROM {header} WHERE {number}=? AND {status}=0", *t), {number}).toInt() == 0) {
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
        RowSet rs = openSelect(db, fill("SELECT a_name, min(id) AS first_id FROM {header} WHERE {number}=? AND {status}=0 "
                                        "GROUP BY a_name ORDER BY a_name",
                                        *t),
                               {number});
        while (rs.next()) pending.push_back({rs.text(QStringLiteral("a_name")), rs.integer(QStringLiteral("first_id"))});
    }

    bool first = true;
    for (const Pending& p : pending) {
        if (!audited && first) {
            first = false;
            continue;
        }
        first = false;
        const QString date = getScalar(db, fill("SELECT {date} FROM {header} WHERE id=?", *t), {p.firstId}).left(10);
        // Neither a header's number nor one that unsaved lines hold: their entry would take
        // this document's lines as its own.
        const QString renumbered = nextFreeNumber(db, *t, date);
        execSql(db, fill("UPDATE {header} SET {number}=? WHERE id=?", *t), {renumbered, p.firstId});
        execSql(db, fill("UPDATE {lines} SET {linenumber}=? WHERE {linenumber}=? AND a_name=?", *t), {renumbered, number, p.name});
        execSql(db, fill("DELETE FROM {header} WHERE {number}=? AND {status}=0 AND a_name=?", *t), {number, p.name});
        announce(db, *t, renumbered, DocumentChange::Renumbered);
    }
    tx.commit();
}

} // namespace tarv::foundation
