// Writing stock-ledger rows: every kind's rows go through one statement builder, so a column
// reads the same in every kind unless the kind says otherwise.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"

namespace tarv::foundation::posting {

// Builds an INSERT ... SELECT, so one ledger row is written for each row that r.source yields, and
// execSql's result is handed back.
int insertLedgerRows(Db& db, const Session& s, const LedgerRows& r)
{
    db.requireTransaction("insertLedgerRows");
    QString columns, values;
    columns.reserve(640);
    values.reserve(2048);
    SqlParams params;
    // Column, expression and bound values are appended together, which keeps the positional
    // placeholders in step. An empty expression drops the column from the statement, so it takes
    // the table's default.
    const auto add = [&](const char* column, const LedgerValue& v) {
        if (v.sql.isEmpty()) return;
        if (!columns.isEmpty()) {
            columns += QLatin1String(", ");
            values += QLatin1String(", ");
        }
        columns += QLatin1String(column);
        values += v.sql;
        params += v.values;
    };
    add("gl_flag", r.flag);
    add("gl_djh", r.number);
    add("gl_kdrq", r.date);
    add("g_sn", r.goods);
    add("g_name", r.goodsName);
    add("g_jm", r.shortCode);
    add("dw_name", r.unit);
    add("gg_name", r.size);
    add("color_name", r.colour);
    add("gl_dj", r.price);
    add("gl_sl", r.quantity);
    add("gl_sysl", r.shown);
    add("gl_zje", r.total);
    add("gl_je", r.amount);
    add("gl_lr", r.profit);
    add("gl_dzl", r.discount);
    add("gl_tax", r.taxRate);
    add("gl_taxdj", r.taxPrice);
    add("gl_taxje", r.taxAmount);
    add("gl_lsj", r.retailPrice);
    add("gl_cbj", r.unitCost);
    add("gl_zcb", r.totalCost);
    add("u_name", r.staff);
    add("a_name", r.author);
    add("ck_sn", r.warehouse);
    add("ck_name", r.warehouseName);
    add("ghs_sn", r.party);
    add("ghs_name", r.partyName);
    add("gl_fdmc", r.origin);
    add("gl_pjjj", r.cost);
    add("gl_sqsl", r.before);
    add("gl_sqje", r.beforeValue);
    add("gl_kc", r.stock);
    add("gl_kczje", r.stockValue);
    add("gl_dqkc", r.stockNow);
    // An unset checker or check date falls back to the operator and today; one that is set but has
    // an empty expression leaves the column out instead.
    add("gl_checker", r.checker ? *r.checker : bound(s.operatorName));
    add("gl_chkrq", r.checkDate ? *r.checkDate : bound(s.clock.today()));
    add("gl_bz", r.remark);
    add("gl_note", r.note);
    add("id2", r.link);
    add("gl_djh2", r.linkedDoc);
    add("gl_qxsl", r.cancelled);
    add("t_scrq", r.batch);
    add("gl_phys_delta", r.physical);
    add("gl_book_delta", r.book);
    add("gl_sold_delta", r.sold);
    // The source's placeholders stand after those of the select list, so its values must be bound
    // last.
    return execSql(db, QLatin1String("INSERT INTO qvd_goodslist (") + columns + QLatin1String(") SELECT ") + values + QLatin1Char(' ') + r.source,
                   params + r.sourceValues);
}

// A subquery instead of a join, so the number of inserted rows can't change: an unknown warehouse
// gives an empty name, and among duplicates the lowest id wins.
LedgerValue warehouseNameOf(const QString& warehouse)
{
    return {QStringLiteral("coalesce((SELECT ck_name FROM qvd_ckxx WHERE ck_sn=? ORDER BY id LIMIT 1),'')"), {warehouse}};
}

// The caller's r brings the columns particular to its kind, and its expressions may use the
// aliases set here: b line, c header, d goods, u user, w warehouse, p party. Source, flag, number
// and note are overwritten in this copy, as are the party columns when the kind has a party side.
int insertDocumentLedgerRows(Db& db, const Session& s, const DocumentKind& k, qint64 headerId, const QString& number, LedgerRows r,
                             const DocumentSource& from)
{
    const QString header = plainName(QLatin1String(k.header));
    // When the goods stand on the header itself, b and c are the same row, so expressions written
    // for either alias still work.
    QString source = from.headerGoods ? QLatin1String("FROM ") + header + QLatin1String(" b JOIN ") + header + QLatin1String(" c ON c.id=b.id")
                                      : QLatin1String("FROM ") + plainName(QLatin1String(k.lines)) + QLatin1String(" b JOIN ") + header
                                            + QLatin1String(" c ON c.id=?");
    // These are inner joins: a line whose goods, user or warehouse has no match gets no ledger
    // row, which shows only in the returned count.
    source += QLatin1String(" JOIN qvd_goods d ON d.g_sn=b.g_sn JOIN qvd_user u ON u.u_sn=c.u_sn JOIN qvd_ckxx w ON w.ck_sn=") + from.warehouse;
    if (k.side != PartySide::None) {
        const PartyTable p = partyTable(k.side);
        const QString party = QLatin1String("c.") + plainName(QLatin1String(k.party));
        source += QLatin1String(" JOIN ") + QLatin1String(p.table) + QLatin1String(" p ON p.") + QLatin1String(p.key) + QLatin1Char('=') + party;
        r.party = party;
        r.partyName = QStringLiteral("p.") + QLatin1String(p.name);
    }
    if (!from.join.isEmpty()) source += QLatin1Char(' ') + from.join;
    source += from.headerGoods ? QLatin1String(" WHERE b.id=?") : QLatin1String(" WHERE b.") + plainName(QLatin1String(k.lineNumber)) + QLatin1String("=?");
    if (!from.where.isEmpty()) source += QLatin1String(" AND ") + from.where;
    // Ledger ids then rise in line order, and the running stock is walked by date and id.
    source += QLatin1String(" ORDER BY b.id");
    r.source = source;
    // The header id fills the JOIN's placeholder and the number the WHERE's, in that order.
    // Nothing else is bound, so the warehouse, join and where texts of `from` can't carry
    // placeholders of their own.
    r.sourceValues = from.headerGoods ? SqlParams{headerId} : SqlParams{headerId, number};
    r.flag = bound(QLatin1String(k.ledgerKind));
    r.number = bound(number);
    // A date given by the caller wins over the header's.
    if (r.date.sql.isEmpty()) r.date = QLatin1String("c.") + plainName(QLatin1String(k.date));
    r.note = k.note ? QLatin1String("c.") + plainName(QLatin1String(k.note)) : QStringLiteral("''");
    return insertLedgerRows(db, s, r);
}

} // namespace tarv::foundation::posting
