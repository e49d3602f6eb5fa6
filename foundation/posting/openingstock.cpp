/*
 * Enters, changes, takes back and lists the opening balance of a goods in a warehouse. Four places
 * are kept in step: the stock row in qvd_kcsp, one ledger row in qvd_goodslist, the stock and
 * purchase prices in qvd_goods, and the warehouse's totals of the month. Single and batch entry
 * both go through raiseGoods and writeOpeningRows, while a change updates the same rows in place
 * and a deletion removes them. Each of these operations opens its own transaction and commits at
 * the end; writeOpeningRows alone expects one to be open already. Two complementary SQL conditions
 * decide which ledger rows belong to the entry and which count as business.
 */
#include "foundation/posting/openingstock.h"

#include "foundation/db/record.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/rules_p.h"
#include "foundation/services/defaults.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"

#include <optional>

namespace tarv::foundation {

namespace {

// The entry's own ledger row, whoever wrote it (this form, the goods editor, an older release).
// A settlement's carry-forward row is also of kind qc without a number, but it stands for real
// business and is never rewritten here.
const char* const openingRow = "gl_flag='qc' AND coalesce(gl_djh,'')='' AND coalesce(ghs_name,'')<>?";
// The exact negation of openingRow: coalesce turns NULL into '', so a ledger row meets one of the
// two and never both. Both take carryForwardText as their single parameter. A change to one needs
// the same change in the other, and in the copy inside openingStockList.
const char* const businessRow =
    "(coalesce(gl_djh,'')<>'' OR coalesce(gl_flag,'')<>'qc' OR coalesce(ghs_name,'')=?)";

// Cuts today's text to its first seven characters, the yyyy-MM key under which the monthly totals
// are kept; settlePeriod builds the same form.
QString currentMonth(const Session& s)
{
    return s.clock.today().left(7);
}

bool hasStockRow(Db& db, const QString& goods, const QString& warehouse)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"), {goods, warehouse}).isEmpty();
}

bool goodsExists(Db& db, const QString& goods)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods}).isEmpty();
}

// The goods' stock and purchase prices as the entry leaves them.
void raiseGoods(Db& db, const QString& goods, double quantity, double cost)
{
    // The quantity is a difference added to the total over all warehouses, so it may be negative,
    // and the six-decimal rounding keeps repeated additions from gathering binary noise. The cost
    // is not averaged in: it replaces the three prices outright.
    execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)+?,6), g_jj=?, g_scjj=?, g_pjjj=? WHERE g_sn=?"),
            {quantity, cost, cost, cost, goods});
}

// The number of the first document that touched the goods in the warehouse; empty when none did.
// A carry-forward row has no number of its own: the memo names it by its mark.
std::optional<QString> businessDocument(Db& db, const QString& goods, const QString& warehouse)
{
    // Looks wider than hadBusiness, which reads the ledger only: receipt and sales lines count
    // here too, whatever the status of their document. The queries run in a fixed order and the
    // first hit wins, so a receipt is named before a sale even when the sale came earlier.
    const SqlParams at{goods, warehouse};
    RowSet receipt = openSelect(db, QStringLiteral("SELECT a.j_sn FROM qvd_jhsp a JOIN qvd_jhd b ON b.j_sn=a.j_sn "
                                                   "WHERE a.g_sn=? AND b.ck_sn=? ORDER BY a.id LIMIT 1"), at);
    if (receipt.next()) return receipt.text(QStringLiteral("j_sn"));
    RowSet sale = openSelect(db, QStringLiteral("SELECT a.gl_djh FROM qvd_lsxssp a JOIN qvd_lsxsd b ON b.gl_djh=a.gl_djh "
                                                "WHERE a.g_sn=? AND b.ck_sn=? ORDER BY a.id LIMIT 1"), at);
    if (sale.next()) return sale.text(QStringLiteral("gl_djh"));
    RowSet other = openSelect(db, QStringLiteral("SELECT gl_djh FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? AND "
                                                 "coalesce(gl_flag,'')<>'qc' ORDER BY id LIMIT 1"), at);
    if (other.next()) return other.text(QStringLiteral("gl_djh"));
    // Rows of other kinds were caught by the query before, so what can still match here is a qc
    // row with a document number or a carry-forward row.
    RowSet carried = openSelect(db, QStringLiteral("SELECT gl_djh FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? AND ") +
                                        QLatin1String(businessRow) + QStringLiteral(" ORDER BY id LIMIT 1"),
                                {goods, warehouse, QString::fromUtf8(carryForwardText)});
    if (carried.next()) {
        const QString number = carried.text(QStringLiteral("gl_djh"));
        return number.isEmpty() ? QString::fromUtf8(carryForwardText) : number;
    }
    // Having no value is what permits the deletion. Callers must test for the value itself and not
    // for an empty text, since a ledger row of another kind may carry no number.
    return std::nullopt;
}

} // namespace

int openingAmountDecimals(const SystemParameters& s)
{
    return isOn(s.roundTotalsSeparately) ? s.totalDecimals.toInt() : s.amountDecimals;
}

void writeOpeningRows(Db& db, const Session& s, const OpeningEntry& e)
{
    // The stock row, ledger row and totals must stand or fall together, and so must the caller's
    // own change to the goods row.
    db.requireTransaction("writeOpeningRows");
    const QString month = currentMonth(s);
    // The month's rows are ensured before the stock changes and the totals are brought up to date
    // after it. Changing and deleting an entry keep this same order.
    ensureMonthlyStockRows(db, month);
    // There is no test for an existing row here. Callers check with hasStockRow first, otherwise
    // the goods would get a second stock row in the warehouse.
    execSql(db, QStringLiteral("INSERT INTO qvd_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) VALUES (?, ?, 0, ?, ?, ?)"),
            {e.quantity, e.cost, e.goodsNo, e.warehouse, e.quantity});

    const double q = e.quantity;
    const double c = e.cost;
    // The amount is rounded once and then used for total, amount and stock value alike. With two
    // decimals, 3 at a cost of 1.3333 gives 3.9999 and is stored as 4.00.
    const double amount = roundTo(q * c, openingAmountDecimals(s));
    // Dated well before any document, so that every later movement follows it in the ledger.
    const QString openingDate = QString::number(s.clock.date().year() - 5) + QStringLiteral("-01-01");
    using posting::bound;
    const posting::LedgerValue quantity = bound(q), cost = bound(c), value = bound(amount);
    // The source clause is limited to the newest goods row, so a goods number held by two rows
    // still yields one ledger row. Nothing precedes the entry, so the same quantity serves as
    // movement, running stock, physical and book figure. Kind qc, the empty number and a party
    // name other than carryForwardText are what let openingRow find this row again; changing any
    // of them would turn the entry into business. In 2024 the date written is 2019-01-01.
    posting::insertLedgerRows(
        db, s,
        {.source = QStringLiteral("FROM qvd_goods d WHERE d.g_sn=? ORDER BY d.id DESC LIMIT 1"), .sourceValues = {e.goodsNo},
         .flag = "'qc'", .number = "''", .date = bound(openingDate), .goods = "d.g_sn", .price = cost, .quantity = quantity, .shown = quantity,
         .total = value, .amount = value, .taxPrice = cost, .staff = bound(getDefaultStaffName(db)), .author = bound(s.operatorName),
         .warehouse = bound(e.warehouse), .warehouseName = posting::warehouseNameOf(e.warehouse),
         .partyName = bound(QString::fromUtf8(openingEntrySupplier)), .cost = cost, .stock = quantity, .stockValue = value,
         .note = "d.g_bz", .physical = quantity, .book = quantity});
    updateMonthlyStockTotals(db, e.warehouse, month);
}

bool hadBusiness(Db& db, const QString& goods, const QString& warehouse)
{
    return !getScalar(db, QStringLiteral("SELECT 1 FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? AND ") + QLatin1String(businessRow) +
                              QStringLiteral(" LIMIT 1"),
                      {goods, warehouse, QString::fromUtf8(carryForwardText)})
                .isEmpty();
}

OpeningOutcome addOpeningStock(Db& db, const Session& s, const OpeningEntry& e)
{
    Transaction t(db);
    // Both checks come before the first write, so returning without a commit leaves nothing
    // behind. The stock row is tested first: a goods that has been removed but still has one is
    // reported as taken.
    if (hasStockRow(db, e.goodsNo, e.warehouse)) return {.refusal = QString::fromUtf8(openingTakenText)};
    if (!goodsExists(db, e.goodsNo)) return {};
    raiseGoods(db, e.goodsNo, e.quantity, e.cost);
    writeOpeningRows(db, s, e);
    t.commit();
    return {.written = true};
}

OpeningOutcome modifyOpeningStock(Db& db, const Session& s, const OpeningEntry& e)
{
    Transaction t(db);
    // The old quantity is read from the database inside the transaction and not taken from the
    // form, so the difference computed below fits what is really stored.
    const Record stock = readRecord(db, QStringLiteral("SELECT kc_sl FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1"),
                                    {e.goodsNo, e.warehouse});
    if (stock.isEmpty()) return {};
    // Without business the stock row still holds exactly what the entry put there, which is why
    // its quantity may simply be overwritten.
    if (hadBusiness(db, e.goodsNo, e.warehouse)) return {.refusal = QString::fromUtf8(openingLockedText)};
    const double q = e.quantity;
    const double c = e.cost;
    const double oldQuantity = stock.number(QStringLiteral("kc_sl"));
    const double amount = roundTo(q * c, openingAmountDecimals(s));
    const QString month = currentMonth(s);
    ensureMonthlyStockRows(db, month);
    execSql(db, QStringLiteral("UPDATE qvd_kcsp SET kc_cbj=?, kc_sl=?, kc_zsl=? WHERE g_sn=? AND ck_sn=?"),
            {c, q, q, e.goodsNo, e.warehouse});
    // The row reads as if it had been entered with the new values, its deltas included.
    execSql(db, QStringLiteral("UPDATE qvd_goodslist SET gl_dj=?, gl_sl=?, gl_zje=?, gl_pjjj=?, gl_kc=?, gl_taxdj=?, gl_kczje=?, "
                               "gl_je=?, gl_sysl=?, gl_phys_delta=?, gl_book_delta=? WHERE g_sn=? AND ck_sn=? AND ") +
                    QLatin1String(openingRow),
            {c, q, amount, c, q, c, amount, amount, q, q, q, e.goodsNo, e.warehouse, QString::fromUtf8(carryForwardText)});
    // Only the difference goes to the goods row, because its stock also covers other warehouses.
    // An entry changed from 10 to 7 passes -3, and a total of 25 becomes 22.
    raiseGoods(db, e.goodsNo, q - oldQuantity, c);
    updateMonthlyStockTotals(db, e.warehouse, month);
    t.commit();
    return {.written = true};
}

QStringList DeletionOutcome::memo() const
{
    QStringList lines;
    // A goods that had no stock row is neither deleted nor given a line, so it can only be
    // recognised in the goods list.
    for (const OpeningDeletion& d : goods)
        if (!d.memoLine.isEmpty()) lines << d.memoLine;
    return lines;
}

DeletionOutcome deleteOpeningStock(Db& db, const Session& s, const QString& warehouse, const QStringList& goodsNos)
{
    DeletionOutcome out;
    const QString month = currentMonth(s);
    Transaction t(db);
    ensureMonthlyStockRows(db, month);
    // A goods that must be kept is noted and skipped, and the others are still deleted. A number
    // given twice finds no stock row the second time and is listed once more as not deleted.
    for (const QString& goods : goodsNos) {
        OpeningDeletion d{.goodsNo = goods,
                          .name = getScalar(db, QStringLiteral("SELECT g_name FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1"), {goods})};
        const Record stock = readRecord(db, QStringLiteral("SELECT kc_sl FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? ORDER BY id LIMIT 1"),
                                        {goods, warehouse});
        if (stock.isEmpty()) {
            out.goods.push_back(d);
            continue;
        }
        if (const auto number = businessDocument(db, goods, warehouse)) {
            d.memoLine = QStringLiteral("商品编号：") + goods + QStringLiteral(" 商品名称：") + d.name +
                         QStringLiteral("  已发生过业务，单据号：") + *number + QStringLiteral(" 不能删除！");
            out.goods.push_back(d);
            continue;
        }
        // The quantity has to be read before the stock row goes: the log text and the reduction of
        // the goods' total both need it.
        const double q = stock.number(QStringLiteral("kc_sl"));
        writeLog(db, s,
                 QStringLiteral("删除期初建账商品数据商品编号：") + goods + QStringLiteral("，商品名称：") + d.name +
                     QStringLiteral("，操作员：") + s.operatorName + QStringLiteral("，仓库编号：") + warehouse +
                     QStringLiteral("，库存数量：") + roundedText(q, 6),
                 s.clock.now());
        // Only what the entry raised is taken back: the month's purchase figures never counted it.
        execSql(db, QStringLiteral("DELETE FROM qvd_kcsp WHERE g_sn=? AND ck_sn=?"), {goods, warehouse});
        // The purchase prices set by the entry stay as they are; only the stock is reduced.
        execSql(db, QStringLiteral("UPDATE qvd_goods SET g_kc=tarv_round(coalesce(g_kc,0)-?,6) WHERE g_sn=?"), {q, goods});
        execSql(db, QStringLiteral("DELETE FROM qvd_goodslist WHERE g_sn=? AND ck_sn=? AND ") + QLatin1String(openingRow),
                {goods, warehouse, QString::fromUtf8(carryForwardText)});
        d.deleted = true;
        ++out.deleted;
        out.goods.push_back(d);
    }
    // The totals belong to the warehouse and month, not to a goods, so one update after the loop
    // covers all the deletions.
    updateMonthlyStockTotals(db, warehouse, month);
    t.commit();
    return out;
}

int batchOpeningStock(Db& db, const Session& s, const BatchEntry& e, const BatchProgress& progress)
{
    QString sql = QStringLiteral("SELECT a.g_sn, a.g_jj FROM qvd_goods a WHERE a.g_sn<>'00000000' AND NOT EXISTS "
                                 "(SELECT 1 FROM qvd_kcsp k WHERE k.g_sn=a.g_sn AND k.ck_sn=?)");
    SqlParams params{e.warehouse};
    if (e.scope == BatchScope::CurrentClass) {
        // If the given goods has no row, the subquery yields NULL, the comparison is never true
        // and nothing is entered.
        sql += QStringLiteral(" AND a.gc_sn=(SELECT gc_sn FROM qvd_goods WHERE g_sn=? ORDER BY id LIMIT 1)");
        params << e.goodsNo;
    }
    sql += QStringLiteral(" ORDER BY a.g_sn, a.id");

    Transaction t(db);
    RowSet goods = openSelect(db, sql, params);
    // The list is read out completely before the first write, because the loop inserts into
    // qvd_kcsp, the very table the query tests with NOT EXISTS.
    QStringList numbers;
    QList<double> prices;
    while (goods.next()) {
        numbers << goods.text(QStringLiteral("g_sn"));
        prices << goods.number(QStringLiteral("g_jj"));
    }
    int done = 0;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // A goods number held by two rows is entered once.
        if (!hasStockRow(db, numbers[i], e.warehouse)) {
            const OpeningEntry entry{.goodsNo = numbers[i], .warehouse = e.warehouse, .quantity = e.quantity, .cost = prices[i]};
            // The goods' own g_jj serves as cost, so that price keeps its value while the other
            // two are set to it.
            raiseGoods(db, entry.goodsNo, entry.quantity, entry.cost);
            writeOpeningRows(db, s, entry);
            ++done;
        }
        // Reports the position in the list, not the entries made. With three rows of which two
        // share a number, progress reaches 3 of 3 while the function returns 2.
        if (progress) progress(int(i + 1), int(numbers.size()));
    }
    t.commit();
    return done;
}

SqlCondition openingStockList(const QString& warehouse)
{
    // The yw test repeats businessRow with the alias l, so the mark agrees with what
    // modifyOpeningStock refuses. The values follow the order of the placeholders: warehouse,
    // carry-forward text, then the warehouse again for the join.
    return {QStringLiteral(
                "SELECT a.id, a.g_sn, a.g_name, c.gc_name, a.dw_name, a.gg_name, a.color_name, k.kc_sl, k.kc_cbj, a.g_jm, "
                "a.g_sptm, a.gc_sn, CASE WHEN EXISTS (SELECT 1 FROM qvd_goodslist l WHERE l.g_sn=a.g_sn AND l.ck_sn=? AND "
                "(coalesce(l.gl_djh,'')<>'' OR coalesce(l.gl_flag,'')<>'qc' OR coalesce(l.ghs_name,'')=?)) THEN 1 ELSE 0 END AS yw "
                "FROM qvd_goods a JOIN qvd_kcsp k ON k.g_sn=a.g_sn AND k.ck_sn=? "
                "LEFT JOIN qvd_goodsclass c ON c.gc_sn=a.gc_sn "
                "WHERE a.g_jy=0 AND a.g_sn<>'00000000' ORDER BY a.gc_sn, a.id"),
            {warehouse, QString::fromUtf8(carryForwardText), warehouse}};
}

SqlCondition openingGoodsList(const QString& warehouse, const QString& classCode)
{
    SqlCondition list{QStringLiteral(
                          "SELECT a.id, a.g_sn, a.g_name, a.dw_name, a.gg_name, a.color_name, a.g_jm, a.g_sptm, a.gc_sn, a.g_jj, "
                          "CASE WHEN EXISTS (SELECT 1 FROM qvd_kcsp k WHERE k.g_sn=a.g_sn AND k.ck_sn=?) THEN 1 ELSE 0 END AS inck "
                          "FROM qvd_goods a WHERE a.g_jy=0 AND a.g_sn<>'00000000'"),
                      {warehouse}};
    // Condition and value are appended together, after the warehouse, because the placeholders are
    // filled by position.
    if (!classCode.isEmpty()) {
        list.text += QStringLiteral(" AND a.gc_sn=?");
        list.values << classCode;
    }
    list.text += QStringLiteral(" ORDER BY a.g_sn");
    return list;
}

} // namespace tarv::foundation
