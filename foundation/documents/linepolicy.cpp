/*
 * Applies a kind's linePolicy to document lines: it proposes price and tax rate, fills cost,
 * retail price, sale price and production date, checks the discount and settles the stock
 * question. Prices come from the goods' row or the auxiliary unit's row, while costs are per main
 * unit and are scaled by the unit factor only when they become a proposed price. Filling a gift
 * line runs the normal filling first and then overrides part of it. Only the stock answer keeps
 * state between calls, until it is cleared.
 */
#include "foundation/documents/linepolicy.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/entry.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/prompter.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/batches.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/rounding.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

namespace {

// An auxiliary unit of the goods, as opposed to its main unit (or none named).
bool isPolicyAuxUnit(Db& db, const QString& goods, const QString& unit)
{
    // An empty unit is answered without a query. Any other name that differs from the main unit
    // counts as auxiliary, whether or not the goods have a row for it.
    return !unit.isEmpty() && unit != getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods});
}

// A column of the goods, or of the auxiliary unit's row; "" when there is none.
QString policyGoodsValue(Db& db, const char* column, const QString& goods, const QString& unit)
{
    // An auxiliary unit without a row does not fall back to the main unit's value. With several
    // rows for one unit the lowest id wins.
    if (isPolicyAuxUnit(db, goods, unit))
        return getScalar(db, sqlWithNames("SELECT {c} FROM qvd_goodsdw WHERE g_sn=? AND dw_name=? ORDER BY id LIMIT 1", {{"{c}", column}}),
                         {goods, unit});
    return getScalar(db, sqlWithNames("SELECT {c} FROM qvd_goods WHERE g_sn=? LIMIT 1", {{"{c}", column}}), {goods});
}

double policyUnitFactor(Db& db, const Session& s, const QString& goods, const QString& unit)
{
    // With 1 a cost per main unit stays as it is, both for the main unit and while multiple units
    // are switched off.
    return isOn(s.multiUnitEnabled) && isPolicyAuxUnit(db, goods, unit) ? getUnitFactor(db, goods, unit) : 1.0;
}

double policyCostAt(Db& db, const Session& s, const LineContext& c, const QString& goods)
{
    // Keeps the day only: "2026-12-10 08:30:00" becomes "2026-12-10".
    return getCostPriceAt(db, s, goods, c.warehouse, c.date.left(10));
}

} // namespace

double proposedPrice(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, const QString& goods, const QString& unit)
{
    switch (k.linePolicy.price) {
    case PriceProposal::None: return 0;
    case PriceProposal::PurchasePrice: return purchasePrice(db, s, goods, unit);
    case PriceProposal::CustomerPrice:
        // The quotation, the last sale or the grade's column; the sales price when none has one.
        return (isPolicyAuxUnit(db, goods, unit) ? getCustomerUnitPrice(db, s, c.party, goods, unit)
                                           : getCustomerGoodsPrice(db, s, c.party, goods))
            .toDouble();
    // Rounded after the multiplication, so the error is not multiplied too: cost 2.344 by factor
    // 12 gives 28.13 at two decimals, while rounding first would give 28.08.
    case PriceProposal::CostAtDate: return roundTo(policyCostAt(db, s, c, goods) * policyUnitFactor(db, s, goods, unit), s.amountDecimals);
    case PriceProposal::TransferSource:
        // The preset purchase price is the unit's own; the cost is per main unit.
        if (s.transferPriceSource == QLatin1String("2")) return roundTo(policyGoodsValue(db, "g_jj", goods, unit).toDouble(), s.amountDecimals);
        return roundTo(policyCostAt(db, s, c, goods) * policyUnitFactor(db, s, goods, unit), s.amountDecimals);
    case PriceProposal::GoodsColumn:
        // No unit factor here, since the value is read from the unit's own row.
        return k.linePolicy.priceColumn ? roundTo(policyGoodsValue(db, k.linePolicy.priceColumn, goods, unit).toDouble(), s.amountDecimals)
                                        : 0;
    }
    return 0;
}

double proposedTaxRate(const Session& s, const DocumentKind& k)
{
    return k.linePolicy.defaultTaxRate ? s.defaultTaxRate.toDouble() : 0;
}

void fillLine(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, EntryLine& line, bool newLine)
{
    const LinePolicy& p = k.linePolicy;
    // Stays per main unit and unrounded, unlike the proposed price, even when the line is in an
    // auxiliary unit.
    if (p.cost) line.cost = policyCostAt(db, s, c, line.goods);
    // A unit without a retail price of its own sells at 0 retail.
    if (p.retailPrice) line.retailPrice = policyGoodsValue(db, "g_lsj", line.goods, line.unit).toDouble();
    if (p.salePrice) line.salePrice = policyGoodsValue(db, "g_sj", line.goods, line.unit).toDouble();
    // batchDate is both the switch and an argument of the lookup. A date already on the line is
    // kept, and an edited line gets none filled in.
    if (newLine && p.batchDate && line.productionDate.isEmpty())
        line.productionDate = getBatchDate(db, line.goods, c.warehouse, QString::fromLatin1(p.batchDate));
}

void fillGiftLine(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, EntryLine& line, bool newLine)
{
    // Must come first, because it would put the retail price back. Cost, sale price and production
    // date stay as filled.
    fillLine(db, s, k, c, line, newLine);
    line.price = 0;
    line.discount = 1;
    line.taxRate = 0;
    line.taxPrice = 0;
    line.total.reset();
    // Zeroed only where one is set, so a kind without retail prices keeps the field as it was.
    if (line.retailPrice) line.retailPrice = 0;
    line.gift = true;
}

bool isGiftLine(Db& db, const DocumentKind& k, qint64 id)
{
    // Answered before the statement is built, as kindSql throws for a column the kind lacks.
    if (!k.line.gift || !k.lines) return false;
    return getScalar(db, kindSql(k, "SELECT {gift} FROM {lines} WHERE id=?"), {id})
        == QStringLiteral("(赠品)");
}

bool totalBySalePrice(const SystemParameters& s)
{
    return s.transferPriceSource == QLatin1String("1");
}

QString discountRefusal(const Session& s, const DocumentKind& k, double discount)
{
    if (!k.linePolicy.minDiscount) return {};
    // minDiscount is a pointer to a member, so each kind chooses which session setting holds its
    // minimum; the null test above has to precede its use.
    const QString least = s.*(k.linePolicy.minDiscount);
    // The minimum itself passes: with "0.8", 0.8 is accepted and 0.75 refused.
    if (discount >= least.toDouble()) return {};
    return QStringLiteral("商品的最低折扣为：“") + least + QStringLiteral("”，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("打折率不能低于最低折扣！");
}

QString discountResetText(const Session& s, const DocumentKind& k, double discount)
{
    const QString refused = discountRefusal(s, k, discount);
    // Builds the text only; setting the factor back to 1 is left to the caller.
    return refused.isEmpty() ? refused : refused + QStringLiteral("\r\n\r\n") + QStringLiteral("已恢复到无折扣状态！");
}

bool StockAnswer::allows(const Session& s, const DocumentKind& k, double stock, double need, Prompter& ask, const char* refused,
                         const char* asked)
{
    const LinePolicy& p = k.linePolicy;
    // A hair of floating error is no shortage.
    if (p.stock == StockQuestion::None || need <= stock + 1e-9) return true;
    // Reached only for a shortage. Goods with enough stock pass above whatever was answered
    // before, and leave the answer untouched.
    if (state_ != State::Unasked) return state_ == State::Accepted;
    // No choice is offered when the kind refuses shortages or negative stock is switched off. The
    // refusal is remembered, so the notice appears once until clear() is called.
    if (p.stock == StockQuestion::Refused || !isNotOff(s.allowNegativeStock)) {
        ask.notice(QString::fromUtf8(refused ? refused : p.shortStockRefused));
        state_ = State::Refused;
        return false;
    }
    // A yes covers later shortages too, however large, until clear() is called.
    state_ = ask.confirm(QString::fromUtf8(asked ? asked : p.shortStockAsked)) ? State::Accepted : State::Refused;
    return state_ == State::Accepted;
}

} // namespace tarv::foundation
