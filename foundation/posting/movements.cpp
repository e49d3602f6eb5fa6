// Stock ledger rows applied and taken back by what they record, and the recomputes a cancel
// leaves for its end.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/kindsql.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/ledger.h"
#include "foundation/posting/postingsteps.h"

namespace tarv::foundation::posting {

namespace {

// Adds `physical` to the goods' total stock g_kc. Kinds that name a goodsCounter column also move
// that counter by `counterStep`, which is per ledger row and not per piece: a row of 5 pieces with
// step 1 changes g_kc by 5 and the counter by 1.
void moveGoods(Db& db, const DocumentKind& kind, const QString& goods, double physical, int counterStep)
{
    if (kind.goodsCounter)
        execSql(db,
                kindSql(kind, "UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)+?,6), {goodsCounter}=coalesce({goodsCounter},0)+? "
                              "WHERE g_sn=?"),
                {physical, counterStep, goods});
    else
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)+?,6) WHERE g_sn=?"), {physical, goods});
}

} // namespace

// Reads the document's ledger rows in id order, leaving out goods '00000000'. `costColumn` is put
// into the SQL text as a column name, not bound as a value, so it must come from code and never
// from input.
std::vector<Movement> movementsOf(Db& db, const QString& number, const char* costColumn)
{
    std::vector<Movement> out;
    RowSet rs = openSelect(db,
                           sqlWithNames("SELECT id, g_sn, ck_sn, t_scrq, gl_kdrq, gl_flag, coalesce(gl_phys_delta,0) AS phys, coalesce(gl_book_delta,0) AS book, "
                                        "coalesce(gl_sold_delta,0) AS sold, coalesce(gl_dj,0) AS price, coalesce({cost},0) AS cost "
                                        "FROM qvd_goodslist WHERE gl_djh=? AND g_sn<>'00000000' ORDER BY id",
                                        {{"{cost}", costColumn}}),
                           {number});
    // All rows are collected before any is handed out, so a caller may delete ledger rows while it
    // walks the result.
    while (rs.next())
        out.push_back({rs.integer(QStringLiteral("id")), rs.text(QStringLiteral("g_sn")), rs.text(QStringLiteral("ck_sn")),
                       rs.text(QStringLiteral("t_scrq")), rs.text(QStringLiteral("gl_kdrq")), rs.text(QStringLiteral("gl_flag")),
                       rs.number(QStringLiteral("phys")), rs.number(QStringLiteral("book")),
                       rs.number(QStringLiteral("sold")), rs.number(QStringLiteral("price")), rs.number(QStringLiteral("cost"))});
    return out;
}

// Brings stock, goods totals, ledger and batches in line with one recorded row, which itself stays
// in the ledger. Needs an open transaction, because a stop between the steps would leave these
// figures disagreeing.
void applyMovement(Db& db, const Session& s, const DocumentKind& kind, const Movement& m)
{
    db.requireTransaction("applyMovement");
    addStock(db, m.goods, m.warehouse, m.physical, m.book, m.sold, m.cost);
    moveGoods(db, kind, m.goods, m.physical, kind.counterStep);
    recomputeGoodsLedger(db, s, {m.id, m.goods, m.warehouse, m.date, m.kind}, false);
    // A row with no physical quantity, such as one that moves only the book quantity, leaves the
    // batches alone.
    if (m.physical != 0) batchStockIn(db, m.goods, m.warehouse, m.physical, m.batch);
}

// Undoes a movement by applying its recorded deltas with the opposite sign, then removes its
// ledger row. For physical -3, kc_sl, g_kc and the batch each get 3 back.
void takeBackMovement(Db& db, const Session& s, const DocumentKind& kind, const Movement& m)
{
    db.requireTransaction("takeBackMovement");
    execSql(db,
            QStringLiteral("UPDATE qvd_kcsp SET kc_sl=tarv_round(coalesce(kc_sl,0)-?,6), kc_zsl=tarv_round(coalesce(kc_zsl,0)-?,6), "
                           "kc_xssl=tarv_round(coalesce(kc_xssl,0)-?,6) WHERE g_sn=? AND ck_sn=?"),
            {m.physical, m.book, m.sold, m.goods, m.warehouse});
    moveGoods(db, kind, m.goods, -m.physical, -kind.counterStep);
    // Recomputed as if already gone, and gone at once: a second line of the same goods must
    // not count it again when its own recompute follows.
    recomputeGoodsLedger(db, s, {m.id, m.goods, m.warehouse, m.date, m.kind}, true);
    execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE id=?"), {m.id});
    if (m.physical != 0) batchStockIn(db, m.goods, m.warehouse, -m.physical, m.batch);
    // Comes after the row's deletion, so the ledger no longer holds the cancelled row when the
    // cost is updated.
    if (kind.movesGoodsCost) updateGoodsCost(db, s, m.goods, m.price);
}

void reverseLedgerRows(CancelContext& c)
{
    // gl_dj fills the cost field only because a column is required; takeBackMovement does not read
    // that field.
    for (const Movement& m : movementsOf(c.db, c.number, "gl_dj")) takeBackMovement(c.db, c.s, c.kind, m);
    // Removes what the loop left behind: the '00000000' rows that movementsOf skips.
    execSql(c.db, QStringLiteral("DELETE FROM qvd_goodslist WHERE gl_djh=?"), {c.number});
}

// Keeps one starting point per key, the smallest date and, on equal dates, the smallest id. After
// (2024-03-05, 12), a row (2024-03-01, 40) replaces it, so one recompute from there covers both.
void Touched::keepEarliest(std::map<QStringList, From>& m, const QStringList& key, const From& from)
{
    auto it = m.find(key);
    if (it == m.end()) m.emplace(key, from);
    else if (from < it->second) it->second = from;
}

void Touched::partner(const QString& party, const QString& kind, const QString& date, qint64 id)
{
    keepEarliest(partners_, {party, kind}, {date, id});
}

void Touched::invoice(const QString& party, const QString& kind, const QString& date, qint64 id)
{
    keepEarliest(invoices_, {party, kind}, {date, id});
}

void Touched::cash(const QString& account, const QString& date, qint64 id)
{
    keepEarliest(cash_, {account}, {date, id});
}

void Touched::month(const QString& warehouse, const QString& date)
{
    // The first seven characters name the month: 2024-03-05 and 2024-03-28 both give 2024-03.
    months_.insert({warehouse, date.left(7)});
}

// Runs the noted recomputes from each key's earliest point. The notes are not cleared, so a second
// call would repeat the work.
void Touched::recompute(Db& db)
{
    db.requireTransaction("recompute");
    for (const auto& [key, from] : partners_) recomputePartnerBalances(db, key.at(0), key.at(1), from.first, from.second);
    for (const auto& [key, from] : invoices_) recomputeInvoiceBalances(db, key.at(0), key.at(1), from.first, from.second);
    for (const auto& [key, from] : cash_) recomputeCashBalances(db, key.at(0), from.first, from.second);
    for (const auto& [warehouse, month] : months_) {
        ensureMonthlyStockRows(db, month);
        updateMonthlyStockTotals(db, warehouse, month);
    }
}

} // namespace tarv::foundation::posting
