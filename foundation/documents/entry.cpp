/*
 * Turns what an operator types, scans or stages into rows of a kind's line table and keeps the
 * headers of pending documents in step with those rows. DocumentEntry holds a number, a date and
 * the ids of rows it wrote; additions run through underOwnNumber, which first moves its rows to a
 * free number when the current one is taken. A number must be set by start or setNumber before
 * lines are added, and a save adds the header and forgets the ids. The free functions work on
 * stored rows by id, on pending documents by number and on staging rows by operator, sharing the
 * same edit and amount rules.
 */
#include "foundation/documents/entry.h"

#include "foundation/documents/insert_p.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kindsql.h"
#include "foundation/documents/linepolicy.h"
#include "foundation/documents/notices.h"
#include "foundation/documents/saveextras_p.h"
#include "foundation/documents/writer.h"
#include "foundation/posting/balances.h"
#include "foundation/posting/clash.h"
#include "foundation/posting/rules.h"
#include "foundation/posting/settlement.h"
#include "foundation/services/goodscodes.h"
#include "foundation/services/lookups.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "foundation/services/serials.h"

#include <QScopeGuard>

#include <cmath>
#include <stdexcept>

namespace tarv::foundation {

namespace {

// The setting is text, and text that is not a whole number gives 0, so totals would then be
// rounded to whole units.
int totalDecimals(const SystemParameters& s)
{
    return s.totalDecimals.toInt();
}

bool separateTotals(const SystemParameters& s)
{
    return isOn(s.roundTotalsSeparately);
}

// The decimals of line amounts; -1: stored as computed.
int amountDigits(const SystemParameters& s, AmountRounding r)
{
    // The separate switch wins over the rounding a caller asks for. With it off, WhenSeparate
    // gives -1 and Always gives amountDecimals; with it on, both give the total decimals.
    if (separateTotals(s)) return totalDecimals(s);
    return r == AmountRounding::Always ? s.amountDecimals : -1;
}

// Only a negative count means "keep"; 0 is a real count and still rounds.
double roundOrKeep(double x, int digits)
{
    return digits < 0 ? x : roundTo(x, digits);
}

// Each amount is worked out from the prices and rounded on its own, so amount plus tax amount can
// differ from the total in the last digit. Price 10, tax price 11.3, discount 0.9, quantity 3 and
// factor 12 give amount 27, tax amount 3.51, total 30.51 and base quantity 36. The values are
// returned by position, so their order has to follow the fields of LineFigures.
LineFigures amountsOf(const SystemParameters& s, double price, double taxPrice, double discount, double quantity, double factor,
                      AmountRounding r)
{
    const int d = amountDigits(s, r);
    return {price,
            taxPrice,
            roundOrKeep(quantity * price * discount, d),
            roundOrKeep(quantity * (taxPrice - price) * discount, d),
            roundOrKeep(quantity * taxPrice * discount, d),
            quantity * factor};
}

// separateMove points at a session setting and is null for kinds without such a choice. When this
// is true the moved quantity of a new line starts at 0, otherwise at the full line quantity.
bool movesLater(const Session& s, const DocumentKind& k)
{
    return k.separateMove && isOn(s.*(k.separateMove));
}

// With multiple units off the unit is ignored and no query is made, so base quantity equals
// quantity.
double factorOf(Db& db, const Session& s, const QString& goods, const QString& unit)
{
    return isOn(s.multiUnitEnabled) ? getUnitFactor(db, goods, unit) : 1.0;
}

// A value typed into a cell: empty or not a number counts as 0.
double typed(const QString& text)
{
    return text.trimmed().toDouble();
}

struct StoredLine {
    QString goods, unit;
    double price = 0, quantity = 0, rate = 0, taxPrice = 0, discount = 1;
};

// The in-grid rules, for document lines and staging rows alike: the edited value by its field's
// rule, the other values derived, the amounts always rounded. `rules` is the kind whose edit
// rules apply; the text to show when one reset the value.
QString applyEdit(Db& db, const Session& s, StoredLine& l, LineField field, const QString& text, double& factor,
                  const DocumentKind* rules)
{
    QString notice;
    const int ad = s.amountDecimals;
    const double v = typed(text);
    switch (field) {
    case LineField::Price:
        // The net price leads here and the tax price follows: 100 at 13% gives 113. A negative
        // price becomes 0.
        l.price = std::max(v, 0.0);
        l.taxPrice = roundTo(l.price * (1 + l.rate / 100), ad);
        break;
    case LineField::Quantity:
        // A quantity of 0, a negative one or unreadable text becomes 1, so an edit cannot leave a
        // line without quantity.
        l.quantity = v > 0 ? v : 1;
        break;
    case LineField::TaxPrice:
        l.taxPrice = std::max(v, 0.0);
        // The other direction: the tax price typed is kept and the net price derived, 113 at 13%
        // giving 100.
        l.price = roundTo(l.taxPrice / (1 + l.rate / 100), ad);
        break;
    case LineField::TaxRate:
        // The net price is the fixed side when the rate changes: at price 100, going from 13 to 9
        // moves the tax price from 113 to 109.
        l.rate = std::max(v, 0.0);
        l.taxPrice = roundTo(l.price * (1 + l.rate / 100), ad);
        break;
    case LineField::Discount:
        // The value is first made usable, then checked against the kind's rule. A text from that
        // check means the discount is not accepted and falls back to 1; without rules any positive
        // discount stays.
        l.discount = v > 0 ? v : 1;
        if (rules) notice = discountResetText(s, *rules, l.discount);
        if (!notice.isEmpty()) l.discount = 1;
        break;
    }
    // Worked out for every field because amountsOf needs it, although editStoredLine stores the
    // base quantity only after a quantity edit.
    factor = factorOf(db, s, l.goods, l.unit);
    return notice;
}

// Whether a header of the number was audited: its lines and header are booked and stay as they are.
bool audited(Db& db, const DocumentKind& k, const QString& number)
{
    // An empty status counts as pending, and a number that no header carries is not audited
    // either, which keeps unsaved lines open to edits.
    return !getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? AND coalesce({status},0)<>0 LIMIT 1"), {number})
                .isEmpty();
}


} // namespace

// ---- line values --------------------------------------------------------------------------

LineFigures lineFigures(const SystemParameters& s, double price, double taxRate, double discount, double quantity, double factor,
                        AmountRounding rounding)
{
    // The price is rounded before the tax price is derived, so the stored pair agrees. With two
    // decimals, 3.333 at 13% becomes 3.33 and 3.76; deriving from the unrounded price would store
    // 3.77 beside 3.33.
    const double p = roundTo(price, s.amountDecimals);
    const double tp = roundTo(p * (1 + taxRate / 100), s.amountDecimals);
    return amountsOf(s, p, tp, discount, quantity, factor, rounding);
}

// Keeps the tax-inclusive price as given and derives the net one, so the total stays a multiple of
// what was typed. With two decimals, 1.00 at 13% gives a net price of 0.88; going forward again
// from 0.88 would give 0.99, and ten pieces would total 9.90 instead of 10.00. A rate of 0 or
// below makes both prices equal.
LineFigures lineFiguresFromTaxPrice(const SystemParameters& s, double taxPrice, double taxRate, double discount, double quantity,
                                    double factor, AmountRounding rounding)
{
    const double tp = roundTo(taxPrice, s.amountDecimals);
    const double p = roundTo(taxRate > 0 ? tp / (1 + taxRate / 100) : tp, s.amountDecimals);
    return amountsOf(s, p, tp, discount, quantity, factor, rounding);
}

// The setting picks the price column: "1" and "2" name their own, and any other value, an empty
// one included, reads g_pjjj.
double purchasePrice(Db& db, const SystemParameters& s, const QString& goods, const QString& unit)
{
    const char* column = s.purchasePriceSource == QLatin1String("1")   ? "g_scjj"
                         : s.purchasePriceSource == QLatin1String("2") ? "g_jj"
                                                                        : "g_pjjj";
    QString price;
    const QString main = getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods});
    // An empty unit counts as the main one. Another unit's price comes from its own row and is not
    // converted by a factor; when the row is missing the text stays empty and the price is 0.
    if (!unit.isEmpty() && unit != main)
        price = getScalar(db, sqlWithNames("SELECT {c} FROM qvd_goodsdw WHERE g_sn=? AND dw_name=? ORDER BY id LIMIT 1", {{"{c}", column}}),
                          {goods, unit});
    else
        price = getScalar(db, sqlWithNames("SELECT {c} FROM qvd_goods WHERE g_sn=? LIMIT 1", {{"{c}", column}}), {goods});
    return roundTo(price.toDouble(), s.amountDecimals);
}

// ---- the new document ---------------------------------------------------------------------

DocumentEntry::DocumentEntry(Db& db, Session& s, const DocumentKind& kind)
    : db_(db), s_(s), kind_(kind)
{
}

// Only the header table is consulted, so unsaved lines reserve nothing and two operators can start
// out with the same number. ensureOwnNumber or the save separates them later.
QString DocumentEntry::nextOverHeaders(const QString& date)
{
    return getNextDocNo(db_, QLatin1String(kind_.header), QLatin1String(kind_.number), QLatin1String(kind_.prefix), date);
}

// The number start proposes, passed over when another operator's lines hold it.
QString DocumentEntry::proposedNumber(const QString& date)
{
    const QString next = nextOverHeaders(date);
    if (!isDocNoTaken(db_, QLatin1String(kind_.lines), QLatin1String(kind_.lineNumber), next, s_.operatorName)) return next;
    return nextFreeNumber(db_, kind_, date);
}

// A kind with no header table has a null or empty name here. That is tested before the query is
// built, and the number then counts as not carried.
bool DocumentEntry::headerCarries(const QString& number)
{
    return kind_.header && *kind_.header && !getScalar(db_, kindSql(kind_, "SELECT id FROM {header} WHERE {number}=? LIMIT 1"), {number}).isEmpty();
}

// Under a number no header carries, every line of the operator is the entry's.
void DocumentEntry::noteOwnLines()
{
    // Under a saved number the document's own rows may bear this operator's name too. Rereading by
    // name would claim them, so the ids noted so far are kept instead.
    if (headerCarries(number_)) return;
    entered_.clear();
    RowSet rows = openSelect(db_, kindSql(kind_, "SELECT id FROM {lines} WHERE {lineNumber}=? AND a_name=? ORDER BY id"), {number_, s_.operatorName});
    while (rows.next()) entered_.push_back(rows.integer(QStringLiteral("id")));
}

// Lines the operator left unsaved under the proposed number are picked up again, because
// noteOwnLines collects them by name.
void DocumentEntry::start(const QString& date)
{
    date_ = date;
    number_ = nextOverHeaders(date);
    noteOwnLines();
}

// Unlike start and changeDate this neither moves rows nor rereads them; the noted ids stay as they
// are.
void DocumentEntry::setNumber(const QString& number, const QString& date)
{
    number_ = number;
    date_ = date;
}

// The number depends on the date, so the rows move to one proposed for the new date. The same date
// returns early and keeps the present number.
void DocumentEntry::changeDate(const QString& date)
{
    if (date == date_) return;
    date_ = date;
    moveOwnLines(proposedNumber(date));
}

void DocumentEntry::renew()
{
    // Asks again for the current date. If the proposal is the number already held, no row is moved
    // and the ids are only reread.
    moveOwnLines(proposedNumber(date_));
}

// Tells whether the entry had to change its number. Two things force a move: a header saved under
// the number, or another operator's lines under it. The answer holds only while nobody else can
// write, so it belongs in the same transaction as the insert that relies on it.
bool DocumentEntry::ensureOwnNumber()
{
    if (!headerCarries(number_) && !isDocNoTaken(db_, QLatin1String(kind_.lines), QLatin1String(kind_.lineNumber), number_, s_.operatorName))
        return false;
    moveOwnLines(nextFreeNumber(db_, kind_, date_));
    return true;
}

void DocumentEntry::moveOwnLines(const QString& to)
{
    if (to != number_) {
        // The condition has to be built while number_ still holds the old number, since ownLines
        // reads it. The new number comes first in the parameters because its placeholder stands in
        // SET, ahead of the condition.
        const SqlCondition own = ownLines();
        execSql(db_, kindSql(kind_, "UPDATE {lines} SET {lineNumber}=? WHERE ") + own.text, SqlParams{to} + own.values);
    }
    number_ = to;
    noteOwnLines();
}

// Gives a condition and its values in placeholder order, so a caller's own placeholders must come
// before it in the SQL and in the parameters. For number N, operator A and noted ids 5 and 9 the
// values are N, A, N, 5, 9: rows of A under N, provided no header carries N or the id is 5 or 9.
SqlCondition DocumentEntry::ownLines() const
{
    SqlCondition c{kindSql(kind_, "{lineNumber}=? AND a_name=?"), {number_, s_.operatorName}};
    if (!kind_.header || !*kind_.header) return c;
    // The lines of a number a saved header carries are that document's; of them only those this
    // entry wrote are its own.
    c.text += QStringLiteral(" AND (NOT EXISTS (") + kindSql(kind_, "SELECT 1 FROM {header} WHERE {number}=?") + QStringLiteral(")");
    c.values << number_;
    if (!entered_.empty()) {
        QStringList marks;
        for (const qint64 id : entered_) {
            marks << QStringLiteral("?");
            c.values << id;
        }
        c.text += QStringLiteral(" OR id IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
    }
    c.text += QStringLiteral(")");
    return c;
}

// Rows of the pseudo goods number count here as well, whereas payable leaves them out.
int DocumentEntry::ownLineCount()
{
    const SqlCondition own = ownLines();
    return getScalar(db_, kindSql(kind_, "SELECT count(*) FROM {lines} WHERE ") + own.text, own.values).toInt();
}

// Sums the goods lines only: goods of 100 and 50 with a pseudo goods line of -10 give 150. No
// lines give 0. The sum is rounded only with separate totals on, otherwise it is passed on as
// added up.
double DocumentEntry::payable()
{
    const SqlCondition own = ownLines();
    const double sum = getScalar(db_, kindSql(kind_, "SELECT coalesce(sum({total}),0) FROM {lines} WHERE g_sn<>? AND ") + own.text,
                                 SqlParams{QString::fromLatin1(pseudoGoodsSn)} + own.values)
                           .toDouble();
    return separateTotals(s_) ? roundTo(sum, totalDecimals(s_)) : sum;
}

QString DocumentEntry::stockShortage(const QString& warehouse)
{
    return checkStockShortage(db_, s_, kind_, ownLines(), warehouse);
}

// Looks at all rows under the number, whoever wrote them, unlike the methods built on ownLines.
bool DocumentEntry::holdsGoods(const QString& goods)
{
    return !getScalar(db_, kindSql(kind_, "SELECT id FROM {lines} WHERE {lineNumber}=? AND g_sn=? LIMIT 1"), {number_, goods}).isEmpty();
}

namespace {

// The figures must have been computed from the same quantity that is passed here. The moved
// quantity is the caller's decision: 0 for staging rows and where movesLater holds.
void setLineValues(Insert& row, const DocumentKind& k, const LineFigures& f, const EntryLine& l, double quantity, double moved)
{
    const LineColumns& c = k.line;
    row.set(c.quantity, quantity)
        .set(c.baseQuantity, f.baseQuantity)
        .set(c.price, f.price)
        .set(c.taxRate, l.taxRate)
        .set(c.taxPrice, f.taxPrice)
        .set(c.discount, l.discount)
        .set(c.amount, f.amount)
        .set(c.taxAmount, f.taxAmount)
        .set(c.total, f.total)
        .set(c.remark, l.remark)
        .set(c.moved, moved)
        .set(c.productionDate, l.productionDate);
}

// The columns the kind's policy fills beside price and amounts, of those the line table has and
// the line carries.
std::vector<std::pair<const char*, QVariant>> policyFillValues(const Session& s, const DocumentKind& k, const EntryLine& l)
{
    const LineColumns& c = k.line;
    const LinePolicy& p = k.linePolicy;
    std::vector<std::pair<const char*, QVariant>> values;
    // Cost and the two selling prices are optional on the line. When one is absent its column is
    // left out of the list, so an update keeps what the row already has.
    if (p.cost && l.cost) {
        // The cost on the line is per base unit. Cost 2 with factor 12 gives a unit cost of 24,
        // and a quantity of 3 a total cost of 72.
        const double unitCost = *l.cost * l.factor;
        values.push_back({c.baseCost, *l.cost});
        values.push_back({c.unitCost, unitCost});
        values.push_back({c.totalCost, roundOrKeep(unitCost * l.quantity, amountDigits(s, AmountRounding::WhenSeparate))});
    }
    if (p.retailPrice && l.retailPrice) values.push_back({c.retailPrice, *l.retailPrice});
    if (p.salePrice && l.salePrice) values.push_back({c.salePrice, *l.salePrice});
    if (p.factor) values.push_back({c.factor, l.factor});
    // Written even when the line is no gift, so that taking the mark off a line clears the stored
    // text.
    if (p.gift) values.push_back({c.gift, l.gift ? QStringLiteral("(赠品)") : QStringLiteral("")});
    return values;
}

void setPolicyFillValues(Insert& row, const Session& s, const DocumentKind& k, const EntryLine& l)
{
    for (const auto& [column, value] : policyFillValues(s, k, l)) row.set(column, value);
}

LineFigures figuresOf(const Session& s, const EntryLine& l)
{
    // The figures are built in layers, each replacing part of the one before: first all of them
    // from price and rate, then the amounts again from a typed tax price, and last the total
    // alone.
    LineFigures f = lineFigures(s, l.price, l.taxRate, l.discount, l.quantity, l.factor);
    // A tax-inclusive price typed by hand is kept, rounded, beside the price derived from it.
    if (l.taxPrice) f = amountsOf(s, f.price, roundTo(*l.taxPrice, s.amountDecimals), l.discount, l.quantity, l.factor, AmountRounding::WhenSeparate);
    // Only the total is replaced; amount and tax amount stay as the prices gave them. A total on
    // the line wins over the sale price. Without one, 3 pieces at a sale price of 20 total 60 when
    // totalBySalePrice holds.
    if (l.total) f.total = separateTotals(s) ? roundTo(*l.total, totalDecimals(s)) : *l.total;
    else if (l.salePrice && totalBySalePrice(s))
        f.total = roundOrKeep(l.quantity * *l.salePrice, amountDigits(s, AmountRounding::WhenSeparate));
    return f;
}

// A line without a unit gets the main unit of its goods, or empty text when the goods number is
// unknown.
QString unitOf(Db& db, const EntryLine& l)
{
    return !l.unit.isEmpty() ? l.unit : getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {l.goods});
}

// Takes the unit already settled by unitOf, so that the barcode looked up belongs to the unit that
// is stored and not to a blank one.
QString barcodeOf(Db& db, const Session& s, const EntryLine& l, const QString& unit)
{
    return !l.barcode.isEmpty() ? l.barcode : getUnitBarcode(db, l.goods, unit, isOn(s.multiUnitEnabled));
}

// SQLite keeps this value per connection and every insert replaces it, so it has to be read
// straight after the insert it is meant for.
qint64 lastId(Db& db)
{
    return getScalar(db, QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// An UPDATE of every value of a line by id; `extra` adds "a_name=?" and the like.
void updateLine(Db& db, const char* table, const std::vector<std::pair<const char*, QVariant>>& values, qint64 id)
{
    QStringList sets;
    SqlParams params;
    for (const auto& [column, value] : values) {
        // A null name means the kind has no such column. The value is skipped together with the
        // name, which keeps placeholders and parameters paired; the id is added last for the
        // WHERE.
        if (!column) continue;
        sets << plainName(QLatin1String(column)) + QStringLiteral("=?");
        // An empty box is stored as empty text, never as NULL.
        params << (value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(QStringLiteral("")) : value);
    }
    params << id;
    execSql(db, QStringLiteral("UPDATE ") + plainName(QLatin1String(table)) + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                    + QStringLiteral(" WHERE id=?"),
            params);
}

} // namespace

// The check and the insert as one step: a header saved between them would take the lines. A
// failure rolls a move of the lines back, so the number goes back with it.
template <typename Write> auto DocumentEntry::underOwnNumber(Write write)
{
    // These calls nest: scanBarcode gets here a second time through appendLine, and the free
    // copyStagedLines opens a Transaction of its own. Transaction therefore has to allow being
    // opened inside another one.
    Transaction t(db_);
    // Both members are copied before ensureOwnNumber runs, because moving the rows changes the
    // number and rereads the ids.
    const QString before = number_;
    const std::vector<qint64> entered = entered_;
    auto keep = qScopeGuard([&] {
        number_ = before;
        entered_ = entered;
    });
    const bool renumbered = ensureOwnNumber();
    auto result = write(renumbered);
    t.commit();
    // Dismissed only after the commit, so that a commit that throws still puts the old number and
    // ids back.
    keep.dismiss();
    return result;
}

// The id has to be noted: if a header is later saved under the same number, ownLines recognises
// this row only by it. It is added after underOwnNumber has returned, so a failed insert leaves no
// id behind.
qint64 DocumentEntry::appendLine(const EntryLine& line)
{
    const qint64 id = underOwnNumber([&](bool) { return insertLine(line); });
    entered_.push_back(id);
    return id;
}

// Writes under number_ without checking it, so it is to be called inside underOwnNumber, as
// appendLine does.
qint64 DocumentEntry::insertLine(const EntryLine& line)
{
    const LineFigures f = figuresOf(s_, line);
    const QString unit = unitOf(db_, line);
    Insert row;
    row.set(kind_.lineNumber, number_)
        .set("g_sn", line.goods)
        .set("a_name", s_.operatorName)
        .set("dw_name", unit)
        .set("g_sptm", barcodeOf(db_, s_, line, unit));
    setLineValues(row, kind_, f, line, line.quantity, movesLater(s_, kind_) ? 0 : line.quantity);
    setPolicyFillValues(row, s_, kind_, line);
    if (kind_.line.cancelled) row.set(kind_.line.cancelled, 0);
    if (kind_.line.barcodeRemark) row.set(kind_.line.barcodeRemark, line.barcodeRemark);
    row.run(db_, kind_.lines);
    return lastId(db_);
}

// The callback inserts rows whose ids the entry does not see, so they are reread afterwards by
// number and operator. It is handed the number valid after a possible move and must write under
// that one.
DocumentEntry::OwnWrite DocumentEntry::writeOwnLines(const std::function<int(const QString& number)>& write)
{
    return underOwnNumber([&](bool renumbered) {
        const OwnWrite r{write(number_), renumbered};
        noteOwnLines();
        return r;
    });
}

int DocumentEntry::copyStagedLines()
{
    return underOwnNumber([&](bool) {
        // The qualified name picks the free function; inside this method the plain name would find
        // the member itself.
        const int n = foundation::copyStagedLines(db_, s_, kind_, number_);
        noteOwnLines();
        return n;
    });
}

void DocumentEntry::rewriteLine(qint64 id, const EntryLine& line, bool takeOver)
{
    // The number is read from the row and not from number_, as the id may belong to another
    // document. A line of an audited document is left untouched without any message.
    if (audited(db_, kind_, getScalar(db_, kindSql(kind_, "SELECT {lineNumber} FROM {lines} WHERE id=?"), {id}))) return;
    const LineFigures f = figuresOf(s_, line);
    const LineColumns& c = kind_.line;
    const QString unit = unitOf(db_, line);
    // The moved quantity is set anew with the rest, to 0 or to the full new quantity. Setting only
    // the quantity would leave the two apart.
    std::vector<std::pair<const char*, QVariant>> values = {
        {c.quantity, line.quantity},  {c.baseQuantity, f.baseQuantity}, {c.price, f.price},       {c.taxRate, line.taxRate},
        {c.taxPrice, f.taxPrice},     {c.discount, line.discount},      {c.amount, f.amount},     {c.taxAmount, f.taxAmount},
        {c.total, f.total},           {c.remark, line.remark},          {"dw_name", unit},        {"g_sptm", barcodeOf(db_, s_, line, unit)},
        {c.productionDate, line.productionDate}, {c.moved, movesLater(s_, kind_) ? 0.0 : line.quantity}};
    // With the operator's name on it the row can count among the entry's own lines, since ownLines
    // selects by that name.
    if (takeOver) values.push_back({"a_name", s_.operatorName});
    for (auto& v : policyFillValues(s_, kind_, line)) values.push_back(std::move(v));
    updateLine(db_, kind_.lines, values, id);
}

namespace {

// The goods of the barcode that the warehouse can sell: its own, a unit's or an extra barcode,
// the lowest goods number first; the unit and remark are those the barcode names for that goods.
std::optional<BarcodeHit> findStockedByBarcode(Db& db, const Session& s, const QString& barcode, const QString& warehouse,
                                               QString& remark)
{
    const bool multi = isOn(s.multiUnitEnabled);
    // Goods without a stock row in the warehouse cannot be found here, whatever the stock
    // settings. The placeholders run warehouse first, then the barcode once, or three times with
    // multiple units.
    QString sql = QStringLiteral("SELECT k.g_sn FROM qvd_kcsp k WHERE k.ck_sn=? AND k.g_sn IN (SELECT g_sn FROM qvd_goods WHERE g_sptm=?");
    SqlParams params{warehouse, barcode};
    if (multi) {
        sql += QStringLiteral(" UNION SELECT g_sn FROM qvd_goodsdw WHERE g_sptm=? UNION SELECT g_sn FROM qvd_goodstm WHERE g_sptm=?");
        params << barcode << barcode;
    }
    sql += QLatin1Char(')');
    // Unless negative stock is allowed, goods at or below 0 are passed over, so a barcode shared
    // by two goods finds the one in stock.
    if (!isNotOff(s.allowNegativeStock)) sql += QStringLiteral(" AND k.kc_sl>0");
    const QString goods = getScalar(db, sql + QStringLiteral(" ORDER BY k.g_sn LIMIT 1"), params);
    if (goods.isEmpty()) return std::nullopt;
    BarcodeHit hit{goods, getScalar(db, QStringLiteral("SELECT dw_name FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods})};
    if (!multi) return hit;
    remark = getScalar(db, QStringLiteral("SELECT g_tmbz FROM qvd_goodstm WHERE g_sn=? AND g_sptm=? ORDER BY id LIMIT 1"), {goods, barcode});
    // The extra barcode is tried before the unit's. A hit with a remark ends the search at the
    // main unit; one whose remark is empty falls through to the unit table. The remark leaves
    // through the reference parameter with a space in front.
    if (!remark.isEmpty()) {
        remark.prepend(QLatin1Char(' '));
        hit.extra = true;
        return hit;
    }
    const Record unit =
        readRecord(db, QStringLiteral("SELECT dw_name, g_zhxs FROM qvd_goodsdw WHERE g_sn=? AND g_sptm=? ORDER BY id LIMIT 1"), {goods, barcode});
    if (!unit.isEmpty()) {
        hit.unit = unit.text(QStringLiteral("dw_name"));
        // A factor of 0, a negative or a missing one is read as 1, so the scan still counts one
        // base unit.
        hit.factor = unit.number(QStringLiteral("g_zhxs")) > 0 ? unit.number(QStringLiteral("g_zhxs")) : 1.0;
        hit.auxUnit = true;
    }
    return hit;
}

} // namespace

// Finds the goods, applies the refusals, and then either raises a matching line by one or adds a
// new one. Blank or unknown codes return the result as constructed, with nothing written.
ScanResult DocumentEntry::scanBarcode(const QString& code, const ScanOptions& options)
{
    ScanResult r;
    const QString text = code.trimmed();
    if (text.isEmpty()) return r;
    const bool multi = isOn(s_.multiUnitEnabled);
    QString remark;
    // Searching by stock needs a warehouse, which only a given context names. Without one the kind
    // falls back to the plain barcode lookup.
    const bool fromStock = kind_.linePolicy.scanFromStock && options.context;
    // Without multiple units only a goods' own barcode is known to the documents.
    const std::optional<BarcodeHit> hit =
        fromStock ? findStockedByBarcode(db_, s_, text, options.context->warehouse, remark) : findGoodsByBarcode(db_, text);
    if (!hit || (!multi && (hit->auxUnit || hit->extra))) return r;
    const QString goods = hit->goods;
    // Comes before the stock question, so the operator is not asked about a piece that would be
    // turned away anyway.
    if (options.refuseRepeated && holdsGoods(goods)) {
        r.kind = ScanResult::Kind::Repeated;
        return r;
    }

    EntryLine line{.goods = goods, .taxRate = proposedTaxRate(s_, kind_), .barcode = text, .barcodeRemark = remark};
    line.unit = hit->unit;
    QString auxUnit;
    if (hit->auxUnit) {
        auxUnit = hit->unit;
        line.factor = hit->factor;
    }
    // Without a given context only the entry's date is known, so price and fill work with an empty
    // warehouse.
    const LineContext context = options.context ? *options.context : LineContext{.date = date_};
    line.price = proposedPrice(db_, s_, kind_, context, goods, auxUnit);
    fillLine(db_, s_, kind_, context, line, true);
    // Each scan is one piece of the scanned unit against the warehouse's stock, a raised line too.
    if (options.ask && kind_.linePolicy.stock != StockQuestion::None) {
        // The question is put before underOwnNumber opens its transaction, so no write lock is
        // held while the operator thinks. A scanned box with factor 12 is weighed with 12 base
        // units.
        StockAnswer answer;
        if (!answer.allows(s_, kind_, getStockQty(db_, context.warehouse, goods).toDouble(), line.factor, *options.ask)) {
            r.kind = ScanResult::Kind::ShortStock;
            return r;
        }
    }

    return underOwnNumber([&](bool renumbered) {
        r.renumbered = renumbered;
        // Built only now, because the move in underOwnNumber may have given the entry another
        // number.
        const SqlCondition own = ownLines();
        // Goods and barcode must both match. A box and a single piece of the same goods have
        // different barcodes and so stay on separate lines, which keeps one unit per line.
        const QString same = isOn(s_.accumulateRepeatedScan) && kind_.linePolicy.scanAccumulates
                                 ? getScalar(db_, kindSql(kind_, "SELECT id FROM {lines} WHERE g_sn=? AND g_sptm=? AND ") + own.text +
                                                      QStringLiteral(" ORDER BY id LIMIT 1"),
                                             SqlParams{goods, text} + own.values)
                                 : QString();
        if (!same.isEmpty()) {
            r.kind = ScanResult::Kind::Raised;
            r.lineId = same.toLongLong();
            const int d = amountDigits(s_, AmountRounding::WhenSeparate);
            const LineColumns& c = kind_.line;
            // The line's prices stay; a kind without a column reads it as none.
            const auto column = [](const char* name, const char* none) {
                // A missing column is replaced by a literal in the SELECT, so the arithmetic below
                // needs no special cases: the discount reads 1 and leaves the price alone, the
                // others read 0.
                return name ? plainName(QLatin1String(name)) : QLatin1String(none);
            };
            const Record l = readRecord(db_, QStringLiteral("SELECT %1 AS q, %2 AS p, %3 AS tp, %4 AS r, %5 AS dz, %6 AS b, %7 AS sj FROM %8 WHERE id=?")
                                                 .arg(column(c.quantity, "0"), column(c.price, "0"), column(c.taxPrice, "0"), column(c.taxRate, "0"),
                                                      column(c.discount, "1"), column(c.baseQuantity, "0"), column(c.salePrice, "0"),
                                                      plainName(QLatin1String(kind_.lines))),
                                        {r.lineId});
            const double q = l.number(QStringLiteral("q")) + 1;
            const double p = l.number(QStringLiteral("p")), dz = l.number(QStringLiteral("dz"));
            // Without a tax price column the price is the one with tax.
            const double tp = c.taxPrice ? l.number(QStringLiteral("tp")) : p;
            // Either sale price times quantity, or the net price with discount and rate applied.
            // The tax price column is not used here, so its rounding does not multiply with the
            // quantity.
            const double total = c.salePrice && totalBySalePrice(s_) ? l.number(QStringLiteral("sj")) * q
                                                                     : p * dz * (1 + l.number(QStringLiteral("r")) / 100) * q;
            // A line of 2 at price 10, tax price 11.3, discount 0.9 and rate 13 goes to quantity
            // 3, amount 27, total 30.51 and tax amount 3.51. The base quantity grows by the factor
            // of the scanned unit, 24 plus 12 making 36.
            std::vector<std::pair<const char*, QVariant>> values = {
                {c.quantity, q},
                {c.baseQuantity, l.number(QStringLiteral("b")) + line.factor},
                {c.amount, roundOrKeep(p * dz * q, d)},
                {c.total, roundOrKeep(total, d)},
                {c.taxAmount, roundOrKeep((tp - p) * dz * q, d)}};
            if (!movesLater(s_, kind_)) values.push_back({c.moved, q});
            if (kind_.linePolicy.cost && c.unitCost && c.totalCost) {
                // The line keeps the unit cost it was stored with, and only the total cost is
                // worked out again: 24 at quantity 3 gives 72.
                const double unitCost = getScalar(db_, kindSql(kind_, "SELECT {unitCost} FROM {lines} WHERE id=?"), {r.lineId}).toDouble();
                values.push_back({c.totalCost, roundOrKeep(unitCost * q, d)});
            }
            updateLine(db_, kind_.lines, values, r.lineId);
        } else {
            r.kind = ScanResult::Kind::Added;
            r.lineId = appendLine(line);
        }
        return r;
    });
}

void DocumentEntry::deleteLine(qint64 id)
{
    execSql(db_, kindSql(kind_, "DELETE FROM {lines} WHERE id=?"), {id});
}

// Lines of a saved document under the same number survive, since ownLines leaves them out. The ids
// are cleared after the delete because the condition is made from them.
void DocumentEntry::deleteOwnLines()
{
    const SqlCondition own = ownLines();
    execSql(db_, kindSql(kind_, "DELETE FROM {lines} WHERE ") + own.text, own.values);
    entered_.clear();
}

// Plans for the current number and own lines. A plan that carries a refusal makes the save that
// receives it return at once.
SavePlan DocumentEntry::planSave(const DocumentHeader& h)
{
    return foundation::planSave(db_, s_, kind_, h, number_, ownLines());
}

EntrySave DocumentEntry::save(const DocumentHeader& h)
{
    return saveUnder(h, nullptr);
}

EntrySave DocumentEntry::save(const DocumentHeader& h, const SavePlan& plan)
{
    return saveUnder(h, &plan);
}

// A null plan leaves the planning to saveDocument. A refusal, whether planned or found while
// writing, comes back in the message, and the number stays what it was.
EntrySave DocumentEntry::saveUnder(const DocumentHeader& h, const SavePlan* plan)
{
    EntrySave r;
    if (plan && !plan->refusal.isEmpty()) {
        r.message = plan->refusal;
        return r;
    }
    const DocumentKind& k = kind_;
    const QString before = number_;
    Transaction t(db_);
    // Leaving early by refusal or exception skips the commit, so the rows go back to their old
    // number; the guard makes number_ follow them.
    auto keep = qScopeGuard([&] { number_ = before; });
    // A header saved under the number meanwhile, or another operator's lines under it: the next
    // number free in both tables, taken under the write lock.
    if (headerCarries(number_) || isDocNoTaken(db_, QLatin1String(k.lines), QLatin1String(k.lineNumber), number_, s_.operatorName))
        moveOwnLines(nextFreeNumber(db_, k, h.date.left(10)));
    // The lines are under the number already; the writer adds the header and what follows it.
    const SavedDocument saved = plan ? saveAsPlanned(db_, s_, k, h, *plan, number_) : saveDocument(db_, s_, k, h, {}, number_);
    if (!saved.refusal.isEmpty()) {
        r.message = saved.refusal;
        return r;
    }
    // Under the write lock nobody can have taken the number since it was claimed above.
    if (saved.number != number_) throw std::logic_error("the writer left the entry's number");
    t.commit();
    keep.dismiss();
    // The lines are the saved document's now.
    entered_.clear();

    r.kind = EntrySave::Kind::Saved;
    r.number = number_;
    // Compared with the number held on entry, so the caller can tell the operator that the
    // document was saved under another one than was shown.
    r.renumbered = number_ != before;
    return r;
}

// ---- lines of any document, by id ---------------------------------------------------------

namespace {

// An in-grid edit of a row of `k`'s line table by the edit rules of `rules`.
QString editStoredLine(Db& db, const Session& s, const DocumentKind& k, const DocumentKind* rules, qint64 lineId, LineField field,
                   const QString& value)
{
    const Record row = readRecord(db, kindSql(k, "SELECT g_sn, dw_name, {price} AS p, {quantity} AS q, {taxRate} AS r, {taxPrice} AS tp, "
                                                 "{lineDiscount} AS dz FROM {lines} WHERE id=?"),
                                  {lineId});
    if (row.isEmpty()) return {};
    // Staging rows have an empty header name and skip this test. For real documents the row's own
    // number decides, and an audited line is left as it is with no text returned.
    if (k.header && *k.header && audited(db, k, getScalar(db, kindSql(k, "SELECT {lineNumber} FROM {lines} WHERE id=?"), {lineId}))) return {};
    // Filled by position in the order of the SELECT's meaning: goods, unit, price, quantity, rate,
    // tax price, discount.
    StoredLine l{row.text(QStringLiteral("g_sn")), row.text(QStringLiteral("dw_name")), row.number(QStringLiteral("p")),
                 row.number(QStringLiteral("q")), row.number(QStringLiteral("r")), row.number(QStringLiteral("tp")),
                 row.number(QStringLiteral("dz"))};
    double factor = 1;
    const QString notice = applyEdit(db, s, l, field, value, factor, rules);
    // Edits in the grid round in any case, unlike figures built by figuresOf, which with separate
    // totals off may be stored as computed.
    const LineFigures f = amountsOf(s, l.price, l.taxPrice, l.discount, l.quantity, factor, AmountRounding::Always);
    const LineColumns& c = k.line;
    std::vector<std::pair<const char*, QVariant>> values = {{c.price, l.price},         {c.taxPrice, l.taxPrice}, {c.taxRate, l.rate},
                                                            {c.discount, l.discount},   {c.quantity, l.quantity}, {c.taxAmount, f.taxAmount},
                                                            {c.total, f.total}};
    // A new tax rate leaves the amount without tax as it was.
    if (field != LineField::TaxRate) values.push_back({c.amount, f.amount});
    // Other fields do not touch the base or the moved quantity, so both are written only when the
    // quantity itself was edited.
    if (field == LineField::Quantity) {
        values.push_back({c.baseQuantity, f.baseQuantity});
        if (c.moved) values.push_back({c.moved, movesLater(s, k) ? 0.0 : l.quantity});
        // The total cost follows the quantity at the line's own unit cost.
        if (c.unitCost && c.totalCost) {
            const double unitCost = getScalar(db, kindSql(k, "SELECT {unitCost} FROM {lines} WHERE id=?"), {lineId}).toDouble();
            // Always never yields the -1 marker, so roundTo can be called directly. Unit cost 24
            // and a new quantity of 4 store 96.
            values.push_back({c.totalCost, roundTo(unitCost * l.quantity, amountDigits(s, AmountRounding::Always))});
        }
    }
    updateLine(db, k.lines, values, lineId);
    return notice;
}

} // namespace

QString editLineField(Db& db, const Session& s, const DocumentKind& k, qint64 lineId, LineField field, const QString& value)
{
    return editStoredLine(db, s, k, &k, lineId, field, value);
}

// ---- pending documents --------------------------------------------------------------------

double quantityTotal(Db& db, const DocumentKind& k, const QString& number)
{
    // Rows of the pseudo goods number are left out, as they stand for discounts and not for pieces
    // of goods.
    return getScalar(db, kindSql(k, "SELECT coalesce(sum({quantity}),0) FROM {lines} WHERE {lineNumber}=? AND g_sn<>?"),
                     {number, QString::fromLatin1(pseudoGoodsSn)})
        .toDouble();
}

double bookTotal(Db& db, const DocumentKind& k, const QString& number)
{
    if (!k.line.bookQuantity) return 0;
    return getScalar(db, kindSql(k, "SELECT coalesce(sum({bookQuantity}),0) FROM {lines} WHERE {lineNumber}=?"), {number})
        .toDouble();
}

// Decides whether the paid amount stays when the lines change. An amount that followed the lines
// goes on following them. Otherwise a kind with balanceByPaid keeps it only under settlement 1,
// and other kinds keep it only if they are returns of another kind.
bool paidIsKept(const DocumentKind& k, int settlement, bool followed)
{
    if (followed) return false;
    // A kind balanced by the amount paid lets the operator choose; 1 puts the rest on the account.
    return k.balanceByPaid ? settlement == 1 : k.returnOf != nullptr;
}

void updatePendingTotals(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    // Kinds without money have just their quantity totals to refresh, each only if the kind has
    // that column. The status test in the UPDATE leaves audited headers alone.
    if (!hasMoney(k)) {
        if (k.quantityTotal)
            execSql(db, kindSql(k, "UPDATE {header} SET {quantityTotal}=? WHERE {number}=? AND coalesce({status},0)=0"),
                    {quantityTotal(db, k, number), number});
        if (k.bookTotal)
            execSql(db, kindSql(k, "UPDATE {header} SET {bookTotal}=? WHERE {number}=? AND coalesce({status},0)=0"),
                    {bookTotal(db, k, number), number});
        return;
    }
    // One pass gives two sums: payable from the goods lines, paid from all lines. Goods of 150
    // with a discount line of -10 give 150 and 140.
    const Record sums = readRecord(db, kindSql(k, "SELECT coalesce(sum(CASE WHEN g_sn<>'00000000' THEN {total} END),0) AS payable, "
                                                  "coalesce(sum({total}),0) AS paid FROM {lines} WHERE {lineNumber}=?"),
                                   {number});
    double payable = sums.number(QStringLiteral("payable")), paid = sums.number(QStringLiteral("paid"));
    if (separateTotals(s)) {
        payable = roundTo(payable, totalDecimals(s));
        paid = roundTo(paid, totalDecimals(s));
    }
    // Negated kinds store their header amounts below zero while the line sums are positive, so a
    // payable of 150 is written as -150.
    const double sign = k.negated ? -1 : 1;
    const Record h = readRecord(db, kindSql(k, "SELECT {settlement} AS settlement, {payable} AS payable, {paid} AS paid FROM {header} "
                                               "WHERE {number}=? ORDER BY id LIMIT 1"),
                                {number});
    const QString settlement = h.text(QStringLiteral("settlement"));
    // The paid amount followed the lines when it equalled their total: the goods', or theirs with
    // the discount lines, which the change of a goods line leaves as they were.
    const double payableBefore = h.number(QStringLiteral("payable")), paidBefore = h.number(QStringLiteral("paid"));
    // Say the header has 150 payable and 140 paid, and a goods line of 50 goes. The sums are now
    // 100 and 90; the old gap of -10 equals the new one, so paid followed and becomes 90. Had 60
    // been paid, the gap of -90 would match neither test. The small tolerance absorbs binary
    // rounding.
    const bool followed = std::abs(paidBefore - payableBefore) < 0.0000005
                          || std::abs(paidBefore - payableBefore - sign * (paid - payable)) < 0.0000005;
    // Two reasons leave the paid amount alone. The first, settlement 1 with the kind's paidDefault
    // setting on, applies even when the amount had followed the lines.
    if ((settlement == QLatin1String("1") && k.paidDefault && isOn(s.*k.paidDefault)) || paidIsKept(k, settlement.toInt(), followed))
        execSql(db, kindSql(k, "UPDATE {header} SET {payable}=? WHERE {number}=? AND coalesce({status},0)=0"), {sign * payable, number});
    else
        execSql(db, kindSql(k, "UPDATE {header} SET {payable}=?, {paid}=? WHERE {number}=? AND coalesce({status},0)=0"),
                {sign * payable, sign * paid, number});
}

// True means the last line went and the document with it. False covers an ordinary deletion, an
// audited document and a line that was not found, so it does not tell whether anything was
// deleted.
bool deletePendingLine(Db& db, const Session& s, const DocumentKind& k, const QString& number, qint64 lineId)
{
    Transaction t(db);
    if (audited(db, k, number)) return false;
    // Only a line of this document: a stale id never reaches another one.
    if (execSql(db, kindSql(k, "DELETE FROM {lines} WHERE id=? AND {lineNumber}=?"), {lineId, number}) == 0) return false;
    const bool last = getScalar(db, kindSql(k, "SELECT id FROM {lines} WHERE {lineNumber}=? LIMIT 1"), {number}).isEmpty();
    // A document is not kept without lines: its header goes too, along with what hangs on it, and
    // the log says why. As long as lines remain, only the header's totals are refreshed.
    if (last) {
        execSql(db, kindSql(k, "DELETE FROM {header} WHERE {number}=?"), {number});
        clearWholeReturn(db, k, number);
        if (k.deleteExtras) k.deleteExtras(db, number, false);
        writeLog(db, s, QStringLiteral("因删除单据的所有商品而删除") + QString::fromUtf8(k.name) + QStringLiteral("：") + number, s.clock.now());
        announce(db, k, number, DocumentChange::Deleted);
    } else {
        updatePendingTotals(db, s, k, number);
    }
    t.commit();
    return last;
}

void deletePendingDocument(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    Transaction t(db);
    // Audited by somebody else meanwhile: booked documents are not deleted here.
    if (audited(db, k, number)) return;
    // Before the header goes: a receipt's contract is read from it.
    if (k.deleteExtras) k.deleteExtras(db, number, true);
    clearWholeReturn(db, k, number);
    execSql(db, kindSql(k, "DELETE FROM {header} WHERE {number}=?"), {number});
    execSql(db, kindSql(k, "DELETE FROM {lines} WHERE {lineNumber}=?"), {number});
    // The log row shares the transaction with the deletions, so neither can stand without the
    // other.
    writeLog(db, s, QStringLiteral("删除") + QString::fromUtf8(k.name) + QStringLiteral("：") + number, s.clock.now());
    announce(db, k, number, DocumentChange::Deleted);
    t.commit();
}

namespace {

// The number a pending document moves to: the one wanted, unless a header or any line carries it.
// Any line under it is somebody's, the operator's own unsaved ones too: the document must not
// take them, nor they its number.
QString pendingNumberFor(Db& db, const DocumentKind& k, const QString& loaded, const QString& wanted, const QString& date)
{
    // The document's own header and lines would make its present number look taken, so an
    // unchanged number is returned before any query.
    if (wanted == loaded) return wanted;
    if (getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? LIMIT 1"), {wanted}).isEmpty()
        && getScalar(db, kindSql(k, "SELECT id FROM {lines} WHERE {lineNumber}=? LIMIT 1"), {wanted}).isEmpty())
        return wanted;
    return nextFreeNumber(db, k, date);
}

} // namespace

// Returns the number the document ends up with, which need not be the one wanted, and empty text
// when it was audited meanwhile. Header, lines and whole-return record move in one transaction, as
// lines left under the old number would lose their header.
QString changePendingDate(Db& db, const DocumentKind& k, const QString& number, const QString& wanted, const QString& date)
{
    Transaction t(db);
    if (audited(db, k, number)) return {};
    const QString to = pendingNumberFor(db, k, number, wanted, date);
    execSql(db, kindSql(k, "UPDATE {header} SET {number}=?, {date}=? WHERE {number}=?"), {to, date, number});
    if (to != number) {
        execSql(db, kindSql(k, "UPDATE {lines} SET {lineNumber}=? WHERE {lineNumber}=?"), {to, number});
        moveWholeReturn(db, k, number, to);
    }
    announce(db, k, to, to == number ? DocumentChange::Saved : DocumentChange::Renumbered);
    t.commit();
    return to;
}

QString changePendingHeader(Db& db, const Session& s, const DocumentKind& k, const PendingHeaderChange& c)
{
    Transaction t(db);
    if (audited(db, k, c.loadedNumber)) return {};
    const QString number = pendingNumberFor(db, k, c.loadedNumber, c.number, c.date);
    // The id is read under the old number, before the update changes it, and the update then goes
    // by id.
    const qint64 id = getScalar(db, kindSql(k, "SELECT id FROM {header} WHERE {number}=? ORDER BY id LIMIT 1"), {c.loadedNumber}).toLongLong();
    QString freightPayer;
    // The payer is named only when there is something to pay. With freight and packing both 0 the
    // text stays empty, and updateLine stores that, clearing an earlier payer.
    if (c.freight > 0 || c.packing > 0) freightPayer = c.freightPaidByUs ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
    // The invoiced amount comes in positive and takes the header's sign here, so 50 is stored as
    // -50 for a negated kind.
    std::vector<std::pair<const char*, QVariant>> values = {
        {k.number, number}, {k.party, c.party}, {k.warehouse, c.warehouse}, {k.staff, c.staff},
        {k.date, c.date},   {k.invoiceNo, c.invoiceNo.trimmed()}, {k.invoiced, (k.negated ? -1 : 1) * c.invoiced}};
    // The freight column stands for all three: a kind without it gets neither packing nor payer
    // written.
    if (k.freight) {
        values.push_back({k.freight, c.freight});
        values.push_back({k.packing, c.packing});
        values.push_back({k.freightPayer, freightPayer});
    }
    updateLine(db, k.header, values, id);
    if (number != c.loadedNumber) execSql(db, kindSql(k, "UPDATE {lines} SET {lineNumber}=? WHERE {lineNumber}=?"), {number, c.loadedNumber});
    moveWholeReturn(db, k, c.loadedNumber, number);
    if (k.headerChangeExtras) k.headerChangeExtras({db, id, c.loadedNumber, number, c.party});
    announce(db, k, number, number == c.loadedNumber ? DocumentChange::Saved : DocumentChange::Renumbered);
    t.commit();
    return number;
}

namespace {

// The dialog's values on the number's pending header, a settlement by the amount paid balanced.
// Copies of the number saved by other operators get their own numbers first, so the values reach
// this one.
void writeAuditCorrection(Db& db, const Session& s, const DocumentKind& k, const QString& number, const AuditCorrection& c)
{
    const QString note = sanitizeTextLight(c.note.trimmed()).left(100);
    const double paid = separateTotals(s) ? roundTo(c.paid, totalDecimals(s)) : c.paid;
    const double sign = k.negated ? -1 : 1;
    if (k.resolvesClashes) resolveDocNoClash(db, number, QLatin1String(k.prefix));
    const Record h = readRecord(db, kindSql(k, "SELECT id, {payable} AS payable FROM {header} WHERE {number}=? AND coalesce({status},0)=0 "
                                               "ORDER BY id LIMIT 1"),
                                {number});
    if (h.isEmpty()) return;
    // The stored sign is taken off for the comparison with the typed amount and put back when
    // writing. A header of -150 is handled as 150.
    const double payable = sign * h.number(QStringLiteral("payable"));
    const bool byPaid = c.settlement == 0;
    // Settlement 0 settles by the amount paid. With balance mode "0" the payable is then set to
    // that amount, so payable 150 and paid 140 store 140 in both columns.
    const bool payableIsPaid = byPaid && s.differenceBalanceMode == QLatin1String("0");
    updateLine(db, k.header,
               {{k.settlement, QString::number(c.settlement)},
                {k.paid, sign * paid},
                {k.note, note},
                {k.account, c.account},
                {k.payable, sign * (payableIsPaid ? paid : payable)},
                {k.discount, 0}},
               h.integer(QStringLiteral("id")));
    // Runs after the header update and gets the payable as it was before it, both amounts without
    // the kind's sign. Equal amounts leave no difference to balance and skip the call.
    if (byPaid && paid != payable && k.balanceByPaid) k.balanceByPaid(db, s, {number, payable, paid});
}

} // namespace

PostingResult auditWithCorrection(Db& db, Session& s, const QString& number, const AuditCorrection& c, Prompter& ask)
{
    posting::registerPostingRules();
    const DocumentKind* k = kindOfNumber(number);
    // A number of no known kind, or a kind without a payable or a posting rule, gives an empty
    // result, with nothing written and no notice shown.
    if (!k || !k->payable || !k->rule) return {};
    const QString date = getScalar(db, kindSql(*k, "SELECT {date} FROM {header} WHERE {number}=? ORDER BY id LIMIT 1"), {number});
    // Checked before any correction is written, and shown to the user here. The date is cut to its
    // first ten characters, yyyy-MM-dd, dropping a time part.
    if (const PostingResult allowed = checkAuditAllowed(number, date.left(10)); !allowed) {
        ask.notice(allowed.message);
        return allowed;
    }

    // The corrections and the booking stand or fall together, but the stock question must not
    // hold the write lock: a till could not sell while it is open. The document is planned as
    // corrected in a transaction that is rolled back; after the answer the corrections are
    // written again and the booking goes ahead only if document and shortage are still what the
    // user was asked about (a sale meanwhile that makes another goods short stops it).
    PostingPlan plan;
    {
        Transaction t(db);
        writeAuditCorrection(db, s, *k, number, c);
        plan = planAudit(db, s, number);
        // With nothing to ask, the corrections just written and the booking are committed
        // together. In every other case the block ends without a commit and the corrections are
        // undone.
        if (plan.prompts.empty()) {
            const PostingResult r = execute(db, s, plan);
            if (r) t.commit();
            return r;
        }
    }
    // No transaction is open at this point, so the user can take any time to answer. A refusal
    // returns with the document as it was stored.
    if (const PostingResult asked = askPlan(plan, ask); !asked) return asked;
    Transaction t(db);
    writeAuditCorrection(db, s, *k, number, c);
    const PostingResult r = execute(db, s, plan);
    if (r) t.commit();
    else if (r.outcome == Outcome::ChangedMeanwhile) ask.notice(r.message);
    return r;
}

// ---- staging ------------------------------------------------------------------------------

namespace {

// The operator's name stands where other kinds have a document number, so the staging rows of one
// operator behave like one document. The empty header name tells the shared edit code that there
// is no audit to look for.
const DocumentKind& stagingKind()
{
    // The staging rows share the line rules; their columns are the ts_ ones. They carry whatever
    // the kind they are staged for fills; the copy takes what that kind's lines have. A kind's
    // lines carry a retail price or a sale price, never both: ts_lsj holds either.
    static const DocumentKind k{.prefix = "", .name = "", .header = "", .number = "", .date = "", .status = "", .checker = "",
                                .checkDate = "", .lines = "qvd_tempspxf2", .lineNumber = "a_name",
                                .line = {.quantity = "ts_sl", .baseQuantity = "ts_zsl", .price = "ts_dj", .taxRate = "ts_tax",
                                         .taxPrice = "ts_taxdj", .discount = "ts_dzl", .amount = "ts_je", .taxAmount = "ts_taxje",
                                         .total = "ts_zje", .remark = "ts_note", .unitCost = "ts_cbj", .baseCost = "ts_cbj2",
                                         .totalCost = "ts_zcb", .retailPrice = "ts_lsj", .factor = "ts_zhdj", .gift = "t_zp",
                                         .productionDate = "t_scrq", .salePrice = "ts_lsj"},
                                .linePolicy = {.cost = true, .retailPrice = true, .factor = true, .gift = true, .salePrice = true}};
    return k;
}

} // namespace

// The figures are computed when the row is staged; copyStagedLines later takes them over without
// computing them again. The moved quantity is given as 0, as a staging row moves no stock.
qint64 stageLine(Db& db, const Session& s, const EntryLine& line)
{
    const LineFigures f = figuresOf(s, line);
    const QString unit = unitOf(db, line);
    Insert row;
    row.set("a_name", s.operatorName).set("g_sn", line.goods).set("dw_name", unit).set("g_sptm", barcodeOf(db, s, line, unit));
    setLineValues(row, stagingKind(), f, line, line.quantity, 0);
    setPolicyFillValues(row, s, stagingKind(), line);
    row.run(db, "qvd_tempspxf2");
    return lastId(db);
}

// The counterpart of DocumentEntry::rewriteLine for staging rows, without an audit test or a moved
// quantity, neither of which a staging row has.
void restageLine(Db& db, const Session& s, qint64 id, const EntryLine& line)
{
    const LineFigures f = figuresOf(s, line);
    const LineColumns& c = stagingKind().line;
    const QString unit = unitOf(db, line);
    std::vector<std::pair<const char*, QVariant>> values = {
        {c.quantity, line.quantity}, {c.baseQuantity, f.baseQuantity}, {c.price, f.price},         {c.taxRate, line.taxRate},
        {c.taxPrice, f.taxPrice},    {c.discount, line.discount},      {c.amount, f.amount},       {c.taxAmount, f.taxAmount},
        {c.total, f.total},          {c.remark, line.remark},          {"dw_name", unit},          {"g_sptm", barcodeOf(db, s, line, unit)},
        {"t_scrq", line.productionDate}};
    for (auto& v : policyFillValues(s, stagingKind(), line)) values.push_back(std::move(v));
    updateLine(db, "qvd_tempspxf2", values, id);
}

qint64 stageGoods(Db& db, const Session& s, const QString& goods, double quantity)
{
    // The purchase kinds propose one price and fill nothing more.
    return stageGoods(db, s, kinds::purchaseReceipt(), {}, goods, quantity);
}

qint64 stageGoods(Db& db, const Session& s, const DocumentKind& kind, const LineContext& context, const QString& goods, double quantity)
{
    const Record g = readRecord(db, QStringLiteral("SELECT dw_name, g_sptm FROM qvd_goods WHERE g_sn=? LIMIT 1"), {goods});
    EntryLine line{.goods = goods, .quantity = quantity, .price = proposedPrice(db, s, kind, context, goods),
                   .taxRate = proposedTaxRate(s, kind)};
    line.unit = g.text(QStringLiteral("dw_name"));
    line.barcode = g.text(QStringLiteral("g_sptm"));
    // Has to run before figuresOf, which reads the line's factor, tax price, total and sale price.
    fillLine(db, s, kind, context, line, true);
    // The quick add keeps the main unit and its barcode as the goods record has them.
    const LineFigures f = figuresOf(s, line);
    Insert row;
    row.set("a_name", s.operatorName).set("g_sn", goods).set("dw_name", line.unit).set("g_sptm", line.barcode);
    setLineValues(row, stagingKind(), f, line, quantity, 0);
    setPolicyFillValues(row, s, stagingKind(), line);
    row.run(db, "qvd_tempspxf2");
    return lastId(db);
}

// With no kind given there is no rule to check the discount against, so there is no reset text to
// return.
void editStagedField(Db& db, const Session& s, qint64 id, LineField field, const QString& value)
{
    editStoredLine(db, s, stagingKind(), nullptr, id, field, value);
}

// The columns are those of the staging table, while the discount rule is that of the kind the rows
// are staged for.
QString editStagedField(Db& db, const Session& s, const DocumentKind& kind, qint64 id, LineField field, const QString& value)
{
    return editStoredLine(db, s, stagingKind(), &kind, id, field, value);
}

bool isStaged(Db& db, const Session& s, const QString& goods)
{
    return !getScalar(db, QStringLiteral("SELECT id FROM qvd_tempspxf2 WHERE a_name=? AND g_sn=? LIMIT 1"), {s.operatorName, goods}).isEmpty();
}

void costStagedLines(Db& db, const Session& s, const QString& warehouse, const QString& date)
{
    // The warehouse is the same for all rows and goes in as a constant. The staging id travels
    // along as k, so each cost finds its way back to its row.
    const CostsAtDate c =
        costsAtDate(s, QStringLiteral("SELECT g_sn, ? AS ck_sn, id AS k FROM qvd_tempspxf2 WHERE a_name=?"), {warehouse, s.operatorName}, date.left(10));
    const int d = amountDigits(s, AmountRounding::WhenSeparate);
    // The cost is per base unit and so is multiplied by the base quantity: cost 2 and a base
    // quantity of 36 give 72. Rows for which no cost comes back are not matched by the UPDATE and
    // keep their values.
    const QString total = d < 0 ? QStringLiteral("c.cost*coalesce(ts_zsl,0)") : QStringLiteral("tarv_round(c.cost*coalesce(ts_zsl,0), %1)").arg(d);
    execSql(db,
            QStringLiteral("WITH ") + c.with + QStringLiteral(" UPDATE qvd_tempspxf2 SET ts_cbj=c.cost, ts_cbj2=c.cost, ts_zcb=") + total
                + QStringLiteral(" FROM costs c WHERE qvd_tempspxf2.id=c.k"),
            c.values);
}

// Moves the operator's staging rows under the number and returns how many lines were inserted.
// Copy and clearing share a transaction, so a failure leaves the rows staged and none copied.
int copyStagedLines(Db& db, const Session& s, const DocumentKind& k, const QString& number)
{
    Transaction t(db);
    // An audited document takes no more lines. The staged ones are dropped and 0 is returned.
    if (audited(db, k, number)) {
        clearTempLines(db, s);
        t.commit();
        return 0;
    }
    // Rows without a goods number would become empty document lines, so they go before the copy.
    execSql(db, QStringLiteral("DELETE FROM qvd_tempspxf2 WHERE a_name=? AND coalesce(g_sn,'')=''"), {s.operatorName});
    const LineColumns& c = k.line;
    // Staging rows hold no moved quantity, so it is decided here by the same rule as for a typed
    // line: 0 where movesLater holds, else the staged quantity.
    const QString moved = c.moved ? (movesLater(s, k) ? QStringLiteral("0") : QStringLiteral("ts_sl")) : QString();
    QString columns = kindSql(k, "{lineNumber}, g_sn, a_name");
    QString values = QStringLiteral("?, g_sn, a_name");
    // Column and expression are added together or not at all, which keeps both lists the same
    // length. The expression goes into the SQL as it stands, so it must be fixed text and not a
    // value.
    const auto copy = [&](const char* column, const QString& from, bool filled = true) {
        if (!column || !filled) return;
        columns += QStringLiteral(", ") + plainName(QLatin1String(column));
        values += QStringLiteral(", ") + from;
    };
    // Every staging column the kind's lines have and its policy fills.
    const LinePolicy& p = k.linePolicy;
    copy(c.price, QStringLiteral("ts_dj"));
    copy(c.quantity, QStringLiteral("ts_sl"));
    copy(c.total, QStringLiteral("ts_zje"));
    copy(c.amount, QStringLiteral("ts_je"));
    copy(c.taxRate, QStringLiteral("ts_tax"));
    copy(c.taxPrice, QStringLiteral("ts_taxdj"));
    copy(c.taxAmount, QStringLiteral("ts_taxje"));
    copy(c.baseQuantity, QStringLiteral("ts_zsl"));
    copy(c.discount, QStringLiteral("ts_dzl"));
    copy(c.unit, QStringLiteral("dw_name"));
    copy(c.barcode, QStringLiteral("g_sptm"));
    copy(c.salePrice, QStringLiteral("coalesce(ts_lsj,0)"), p.salePrice);
    copy(c.productionDate, QStringLiteral("coalesce(t_scrq,'')"));
    copy(c.remark, QStringLiteral("coalesce(ts_note,'')"));
    copy(c.moved, moved);
    copy(c.cancelled, QStringLiteral("0"));
    copy(c.unitCost, QStringLiteral("coalesce(ts_cbj,0)"), p.cost);
    copy(c.baseCost, QStringLiteral("coalesce(ts_cbj2,0)"), p.cost);
    copy(c.totalCost, QStringLiteral("coalesce(ts_zcb,0)"), p.cost);
    copy(c.retailPrice, QStringLiteral("coalesce(ts_lsj,0)"), p.retailPrice);
    copy(c.factor, QStringLiteral("coalesce(ts_zhdj,1)"), p.factor);
    copy(c.gift, QStringLiteral("coalesce(t_zp,'')"), p.gift);
    // Ordering by id gives the new lines the order in which they were staged.
    const int n = execSql(db,
                          kindSql(k, "INSERT INTO {lines} (") + columns + QStringLiteral(") SELECT ")
                              + values + QStringLiteral(" FROM qvd_tempspxf2 WHERE a_name=? ORDER BY id"),
                          {number, s.operatorName});
    clearTempLines(db, s);
    t.commit();
    return n;
}

// ---- lines at the warehouse's cost ----------------------------------------------------------

namespace {

// cost × quantity to the total decimals; the nudge keeps a half that binary floats store just
// below it rounding up.
QString costAmountSql(const Session& s, const QString& cost, const QString& quantity)
{
    // Both arguments are pasted in as SQL, so they are column expressions or a placeholder. A
    // product of 1.005 is held slightly below that in binary and would round to 1.00; with the
    // nudge it gives 1.01. The total decimals apply here whether or not separate totals are on.
    return QStringLiteral("tarv_round(%1*%2+0.000000001, %3)").arg(cost, quantity).arg(totalDecimals(s));
}

} // namespace

int copyStagedAtStockCost(Db& db, const Session& s, const DocumentKind& k, const QString& number, const QString& warehouse)
{
    Transaction t(db);
    if (audited(db, k, number)) {
        clearTempLines(db, s);
        t.commit();
        return 0;
    }
    // The cost is taken from the warehouse's stock row at the moment of copying, not from the
    // staging row. The join takes only goods with a stock row there, and n counts just those.
    const int n = execSql(
        db,
        kindSql(k, "INSERT INTO {lines} ({lineNumber}, g_sn, {quantity}, {unitCost}, {totalCost}, {remark}, {productionDate}, a_name) "
                   "SELECT ?, t.g_sn, t.ts_sl, coalesce(k.kc_cbj,0), ")
            + costAmountSql(s, QStringLiteral("coalesce(k.kc_cbj,0)"), QStringLiteral("t.ts_sl"))
            + QStringLiteral(", coalesce(t.ts_note,''), coalesce(t.t_scrq,''), t.a_name FROM qvd_tempspxf2 t "
                             "JOIN qvd_kcsp k ON k.g_sn=t.g_sn AND k.ck_sn=? WHERE t.a_name=? ORDER BY t.id"),
        {number, warehouse, s.operatorName});
    clearTempLines(db, s);
    t.commit();
    return n;
}

void setCostLineQuantity(Db& db, const Session& s, const DocumentKind& k, qint64 id, double quantity, const QString& remark, bool takeOver)
{
    QString sql = kindSql(k, "UPDATE {lines} SET {quantity}=?, {remark}=?, {totalCost}=")
                  + costAmountSql(s, kindSql(k, "coalesce({unitCost},0)"), QStringLiteral("?"));
    // The quantity is bound twice: a column named on the right of SET still has the row's old
    // value, so the total cost needs the new one given to it. Unit cost 2.5 and quantity 4 store
    // 10. The operator and the id follow in the order of their placeholders.
    SqlParams values{quantity, remark, quantity};
    if (takeOver) {
        sql += QStringLiteral(", a_name=?");
        values << s.operatorName;
    }
    execSql(db, sql + QStringLiteral(" WHERE id=?"), values << id);
}

qint64 stageQuantity(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, const QString& goods, double quantity,
                     const QString& remark)
{
    const qint64 id = stageGoods(db, s, k, c, goods, quantity);
    // stageGoods has put in the kind's proposed price; the price and total columns are set back to
    // 0, as these lines are entered by quantity only.
    execSql(db, QStringLiteral("UPDATE qvd_tempspxf2 SET ts_note=?, ts_dj=0, ts_zje=0 WHERE id=?"), {remark, id});
    return id;
}

void restageQuantity(Db& db, const Session& s, qint64 id, double quantity, const QString& remark)
{
    // Quantity and base quantity get the same value, since such rows are staged in the main unit.
    // The operator's name in the condition keeps an id from reaching another operator's row.
    execSql(db, QStringLiteral("UPDATE qvd_tempspxf2 SET ts_sl=?, ts_zsl=?, ts_note=? WHERE id=? AND a_name=?"),
            {quantity, quantity, remark, id, s.operatorName});
}

} // namespace tarv::foundation
