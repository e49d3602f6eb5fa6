// The stock kinds: transfer (DB), loss (BS), overflow (BY), split (CF), bundle (KB) and stocktake
// (PD). None has a party or money; each moves stock at cost, and what it booked in beyond what it
// took out is an expense or income row under its number.
#include "foundation/posting/rules_p.h"

#include "foundation/db/dbo.h"
#include "foundation/posting/batches.h"
#include "foundation/posting/postingsteps.h"
#include "foundation/posting/stocktake.h"
#include "foundation/services/rounding.h"

#include <set>

namespace tarv::foundation::posting {

namespace {

// One set of ledger rows a stock document books, one per line or one for its header goods: the
// expressions that differ by kind, over the line (or the header goods' header row) as b, the
// header as c and the goods as d.
struct StockMoves {
    bool headerGoods = false;       // b is the header row itself
    QString warehouse;              // where the row moves stock: "c.ck_in", "b.ck_sn"
    QString price;                  // gl_dj
    QString quantity;               // gl_sl, signed: what the row moves, physical and book
    QString amount;                 // gl_zje and gl_je, signed
    QString shown;                  // gl_sysl
    QString partyText;              // ghs_name, bound as text: "调拨入库"
    QString taxPrice{};             // gl_taxdj; empty: the price
    QString remark = QStringLiteral("''");     // gl_bz
    QString cost = QStringLiteral("d.g_pjjj"); // gl_pjjj before the recompute
    QString link = QStringLiteral("0");        // id2
    QString join{};                 // further joins
    QString where{};                // further conditions on b
};

int insertStockMoves(AuditContext& c, const StockMoves& r)
{
    return insertDocumentLedgerRows(c.db, c.s, c.kind, c.header.integer(QStringLiteral("id")), c.number,
                                    {.price = r.price, .quantity = r.quantity, .shown = r.shown, .total = r.amount, .amount = r.amount,
                                     .taxPrice = r.taxPrice.isEmpty() ? r.price : r.taxPrice, .partyName = bound(r.partyText), .cost = r.cost,
                                     .remark = r.remark, .link = r.link, .batch = "b.t_scrq", .physical = r.quantity, .book = r.quantity},
                                    {.warehouse = r.warehouse, .headerGoods = r.headerGoods, .join = r.join, .where = r.where});
}

// Whose goods cost (g_pjjj) follows its stock rows: what a split makes, what a bundle uses up.
enum class CostFollows { None, Arriving, Leaving };

// The difference of the amounts booked in and taken out, and how it is booked.
enum class DifferenceAs { None, Expense, Income, BySign };

struct StockBooking {
    const char* logStart;
    const char* logMiddle = "，共";
    const char* logEnd = "种商品";
    int rowsPerLine = 1;
    CostFollows cost = CostFollows::None;
    DifferenceAs difference = DifferenceAs::None;
    const char* differenceNote = nullptr; // "报损单": "报损单" + number + "成本差额"
};

bool costFollowsRow(CostFollows f, double quantity)
{
    return (f == CostFollows::Arriving && quantity > 0) || (f == CostFollows::Leaving && quantity < 0);
}

void bookDifference(AuditContext& c, const StockBooking& b, double total)
{
    const bool income = b.difference == DifferenceAs::Income || (b.difference == DifferenceAs::BySign && total > 0);
    const QString kind = income ? QStringLiteral("收入") : QStringLiteral("费用");
    execSql(c.db,
            QStringLiteral("INSERT INTO qvd_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, de_sn, fy_kmmc, fy_chk) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '100001', '现金', '1')"),
            {c.number, c.header.text(QLatin1String(c.kind.date)), kind, total, c.header.text(QStringLiteral("u_sn")),
             QString::fromUtf8(b.differenceNote) + c.number + QStringLiteral("成本差额"), c.s.operatorName, kind,
             income ? QStringLiteral("2") : QStringLiteral("1")});
}

void bookStock(AuditContext& c, std::initializer_list<StockMoves> sets, const StockBooking& b)
{
    Db& db = c.db;
    int rows = 0;
    for (const StockMoves& r : sets) rows += insertStockMoves(c, r);

    const QString month = c.header.text(QLatin1String(c.kind.date)).left(7);
    ensureMonthlyStockRows(db, month);
    std::set<QString> warehouses;
    double total = 0;
    for (const Movement& m : movementsOf(db, c.number, "gl_dj")) {
        applyMovement(db, c.s, c.kind, m);
        if (costFollowsRow(b.cost, m.physical)) updateGoodsCost(db, c.s, m.goods, m.price);
        warehouses.insert(m.warehouse);
    }
    for (const QString& w : warehouses) updateMonthlyStockTotals(db, w, month);
    if (b.difference != DifferenceAs::None)
        total = roundTo(getScalar(db, QStringLiteral("SELECT coalesce(sum(gl_zje),0) FROM qvd_goodslist WHERE gl_djh=?"), {c.number}).toDouble(), 6);

    logPosting(db, c.s, QString::fromUtf8(b.logStart) + c.number + QString::fromUtf8(b.logMiddle) + QString::number(rows / b.rowsPerLine)
                            + QString::fromUtf8(b.logEnd));
    if (total != 0) bookDifference(c, b, total);
}

// Every row taken back as it was booked; the goods cost follows as at the audit.
void unbookStock(CancelContext& c, CostFollows cost)
{
    const std::vector<Movement> moved = movementsOf(c.db, c.number, "gl_dj");
    reverseLedgerRows(c);
    for (const Movement& m : moved) {
        if (costFollowsRow(cost, m.physical)) updateGoodsCost(c.db, c.s, m.goods, m.price);
        c.touched.month(m.warehouse, m.date);
    }
    execSql(c.db, QStringLiteral("DELETE FROM qvd_yyfy WHERE gl_djh=?"), {c.number});
}

// ---- transfer ----

void bookTransfer(AuditContext& c)
{
    const QString price = QStringLiteral("coalesce(CASE WHEN b.db_sl=b.db_zsl THEN b.db_dj ELSE b.db_dj/(b.db_zsl/b.db_sl) END,0)");
    // Valued at the cost price whatever the document shows (its sale amount, say).
    const QString amount = QStringLiteral("tarv_round(coalesce(b.db_dj,0)*coalesce(b.db_sl,0),6)");
    StockMoves in{.warehouse = QStringLiteral("c.ck_in"), .price = price, .quantity = QStringLiteral("coalesce(b.db_zsl,0)"),
                  .amount = amount, .shown = QStringLiteral("b.db_sl"), .partyText = QStringLiteral("调拨入库"),
                  .taxPrice = QStringLiteral("b.db_dj")};
    StockMoves out = in;
    out.warehouse = QStringLiteral("c.ck_out");
    out.quantity = QStringLiteral("-coalesce(b.db_zsl,0)");
    out.amount = QStringLiteral("-") + amount;
    out.partyText = QStringLiteral("调拨出库");
    bookStock(c, {in, out}, {.logStart = "增加已审核库存调拨单", .rowsPerLine = 2});
}

void unbookTransfer(CancelContext& c)
{
    unbookStock(c, CostFollows::None);
}

// ---- loss and overflow ----

StockMoves writtenRows(const char* p, double sign, const char* text)
{
    const QString col = QLatin1String(p);
    const QString minus = sign < 0 ? QStringLiteral("-") : QString();
    return {.warehouse = QStringLiteral("c.ck_sn"), .price = QStringLiteral("coalesce(b.") + col + QStringLiteral("_dj,0)"),
            .quantity = minus + QStringLiteral("coalesce(b.") + col + QStringLiteral("_sl,0)"),
            .amount = minus + QStringLiteral("coalesce(b.") + col + QStringLiteral("_zje,0)"), .shown = QStringLiteral("b.") + col + QStringLiteral("_sl"),
            .partyText = QString::fromUtf8(text), .remark = QStringLiteral("b.") + col + QStringLiteral("_note")};
}

void bookDamage(AuditContext& c)
{
    bookStock(c, {writtenRows("bs", -1, "商品报损")},
              {.logStart = "增加已审核商品报损单", .difference = DifferenceAs::Expense, .differenceNote = "报损单"});
}

void bookOverflow(AuditContext& c)
{
    bookStock(c, {writtenRows("by", 1, "商品报溢")},
              {.logStart = "增加已审核商品报溢单", .difference = DifferenceAs::Income, .differenceNote = "报溢单"});
}

void unbookWritten(CancelContext& c)
{
    unbookStock(c, CostFollows::None);
}

// ---- split and bundle ----

// The header goods' row and the lines' rows: `sign` is what the header goods does to stock.
std::pair<StockMoves, StockMoves> partRows(const char* p, double sign, const char* headerText, const char* lineText)
{
    const QString col = QLatin1String(p);
    const QString headerSign = sign < 0 ? QStringLiteral("-") : QString();
    const QString lineSign = sign < 0 ? QString() : QStringLiteral("-");
    const QString quantity = QStringLiteral("coalesce(b.") + col + QStringLiteral("_sl,0)");
    StockMoves goods{.headerGoods = true, .warehouse = QStringLiteral("c.ck_sn"), .price = QStringLiteral("coalesce(b.") + col + QStringLiteral("_cbj,0)"),
                     .quantity = headerSign + quantity,
                     .amount = headerSign + QStringLiteral("tarv_round(") + quantity + QStringLiteral("*coalesce(b.") + col + QStringLiteral("_cbj,0),6)"),
                     .shown = QStringLiteral("b.") + col + QStringLiteral("_sl"), .partyText = QString::fromUtf8(headerText)};
    StockMoves lines{.warehouse = QStringLiteral("b.ck_sn"), .price = QStringLiteral("coalesce(b.") + col + QStringLiteral("_dj,0)"),
                     .quantity = lineSign + quantity, .amount = lineSign + QStringLiteral("coalesce(b.") + col + QStringLiteral("_zje,0)"),
                     .shown = QStringLiteral("b.") + col + QStringLiteral("_sl"), .partyText = QString::fromUtf8(lineText)};
    return {goods, lines};
}

void bookSplit(AuditContext& c)
{
    const auto [goods, lines] = partRows("cf", -1, "被拆分出库", "拆分入库");
    bookStock(c, {goods, lines},
              {.logStart = "增加已审核商品拆分单", .cost = CostFollows::Arriving, .difference = DifferenceAs::Expense, .differenceNote = "拆分单"});
}

void unbookSplit(CancelContext& c)
{
    unbookStock(c, CostFollows::Arriving);
}

void bookBundle(AuditContext& c)
{
    const auto [goods, lines] = partRows("kb", 1, "捆绑入库", "被捆绑出库");
    bookStock(c, {goods, lines},
              {.logStart = "增加已审核商品捆绑单", .cost = CostFollows::Leaving, .difference = DifferenceAs::Expense, .differenceNote = "捆绑单"});
}

void unbookBundle(CancelContext& c)
{
    unbookStock(c, CostFollows::Leaving);
}

// ---- stocktake ----

// The stock becomes the count: the difference is taken against the stock at the audit, not the
// stock read when the goods was counted, so a sale booked in between is not counted twice. A goods
// counted on two lines (two shelves) is booked once, on its first line, with both counts.
void bookStocktake(AuditContext& c)
{
    execSql(c.db, QStringLiteral("UPDATE qvd_kcpdsp SET id2=id WHERE gl_djh=?"), {c.number});
    const QString sameGoods = QStringLiteral(" FROM qvd_kcpdsp x WHERE x.gl_djh=b.gl_djh AND x.g_sn=b.g_sn)");
    const QString counted = QStringLiteral("(SELECT sum(coalesce(x.pd_sl,0))") + sameGoods;
    const QString difference = QStringLiteral("(") + counted + QStringLiteral("-coalesce(k.kc_sl,0))");
    const QString decimals = QString::number(c.s.totalDecimals.toInt());
    StockMoves rows{.warehouse = QStringLiteral("c.ck_sn"), .price = QStringLiteral("coalesce(b.pd_dj,0)"),
                    .quantity = QStringLiteral("tarv_round(") + difference + QStringLiteral(",6)"),
                    .amount = QStringLiteral("tarv_round(coalesce(b.pd_dj,0)*") + difference + QStringLiteral("+0.000000001,") + decimals + QStringLiteral(")"),
                    .shown = counted, .partyText = QStringLiteral("库存盘点"), .cost = QStringLiteral("coalesce(b.pd_dj,0)"),
                    .link = QStringLiteral("b.id2"), .join = QStringLiteral("LEFT JOIN qvd_kcsp k ON k.g_sn=b.g_sn AND k.ck_sn=c.ck_sn"),
                    .where = QStringLiteral("b.id=(SELECT min(x.id)") + sameGoods + QStringLiteral(" AND tarv_round(") + difference
                             + QStringLiteral(",6)<>0")};
    bookStock(c, {rows},
              {.logStart = "库存盘点单通过", .logMiddle = "审核，共", .logEnd = "个商品", .difference = DifferenceAs::BySign,
               .differenceNote = "商品盘点单"});
}

void unbookStocktake(CancelContext& c)
{
    unbookStock(c, CostFollows::None);
    logPosting(c.db, c.s, QStringLiteral("取消审核库存盘点单：") + c.number);
}

QString refuseStocktakeAudit(Db& db, const Session&, const QString& number, const Record& header)
{
    const QString day = header.text(QStringLiteral("pd_rq")).left(10);
    const QString later = stocktakeLaterBusiness(db, number, header.text(QStringLiteral("ck_sn")), day, 0, false);
    if (later.isEmpty()) return {};
    return QStringLiteral("在【") + day + QStringLiteral("】日期之后盘点的商品已发生业务，，") + QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【")
           + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") + QStringLiteral("不能盘点，该盘点单 ") + number + QStringLiteral(" 已作废！");
}

QString refuseStocktakeCancel(Db& db, const Session&, const QString& number, const Record& header)
{
    const QString day = header.text(QStringLiteral("pd_rq")).left(10);
    const qint64 own = getScalar(db, QStringLiteral("SELECT coalesce(max(id),0) FROM qvd_goodslist WHERE gl_djh=?"), {number}).toLongLong();
    const QString later = stocktakeLaterBusiness(db, number, header.text(QStringLiteral("ck_sn")), day, own, true);
    if (later.isEmpty()) return {};
    return QStringLiteral("在【") + day + QStringLiteral("】日期之后盘点商品已发生业务，") + QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later
           + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") + QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！");
}

} // namespace

const PostingRule transferRule{bookTransfer, unbookTransfer};
const PostingRule damageRule{bookDamage, unbookWritten};
const PostingRule overflowRule{bookOverflow, unbookWritten};
const PostingRule splitRule{bookSplit, unbookSplit};
const PostingRule bundleRule{bookBundle, unbookBundle};
const PostingRule stocktakeRule{.book = bookStocktake, .unbook = unbookStocktake, .logsOwnCancel = true,
                                .refuseAudit = refuseStocktakeAudit, .refuseCancel = refuseStocktakeCancel};

} // namespace tarv::foundation::posting
