#pragma once
// Reading a kind's LinePolicy: the price a new line proposes, what every line write fills beside
// price and amounts, the edit rule of the discount, and the stock question. The scan, the
// picker's quick add, the line dialog and the in-grid edits ask these, so a kind's rules are
// written once, in its descriptor.
//
//     const LineContext c{.party = customer, .warehouse = "100001", .date = "2026-12-10"};
//     EntryLine line{.goods = "G1", .price = proposedPrice(db, s, kind, c, "G1")};
//     fillLine(db, s, kind, c, line, true);           // cost, retail price, batch date
//     entry.appendLine(line);

#include "foundation/documents/kinds.h"

#include <QString>

namespace tarv::foundation {

class Db;
class Prompter;
struct EntryLine;
struct Session;
struct SystemParameters;

// What of the document a line's proposals read.
struct LineContext {
    QString party{};     // the customer of a sales kind; the supplier of a purchase kind
    QString warehouse{}; // the one goods leave or arrive in
    QString date{};      // yyyy-MM-dd: the cost is the warehouse's at this date
};

// The unit price a new line of the goods proposes in `unit` (empty or the main unit: the goods'
// own), rounded to the amount decimals; 0 when the kind proposes none.
double proposedPrice(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, const QString& goods,
                     const QString& unit = {});
// The tax rate in percent a scan or a quick add gives a line.
double proposedTaxRate(const Session& s, const DocumentKind& k);
// Sets what the kind's lines carry beside price and amounts: the cost per main unit at the date,
// the retail or sale price of the line's unit, the gift mark, and, for a new line without one, the
// production date of its batch. A line of a kind without these keeps them unset.
void fillLine(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, EntryLine& line, bool newLine);
// The same for a gift: goods handed over free, at price 0, discount 1, no tax and no retail
// price, carrying their cost at the date and the gift mark.
void fillGiftLine(Db& db, const Session& s, const DocumentKind& k, const LineContext& c, EntryLine& line, bool newLine);
// A line of the kind marked as a gift.
bool isGiftLine(Db& db, const DocumentKind& k, qint64 id);

// A line carrying a sale price totals quantity × sale price (transferPriceSource "1").
bool totalBySalePrice(const SystemParameters& s);

// The text that refuses a discount factor below the kind's minimum; empty when it passes.
QString discountRefusal(const Session& s, const DocumentKind& k, double discount);
// The same in the grid, where the factor goes back to 1 with the refusal.
QString discountResetText(const Session& s, const DocumentKind& k, double discount);

// The answer to the stock question of one add action: asked once, it holds for the rest of the
// action's goods (one press of "加入所选商品", one scan, one OK of the line dialog).
class StockAnswer {
public:
    // Whether `need` of the main unit may go out of `stock`; tells or asks by the kind's policy.
    // `refused` and `asked` replace the kind's texts.
    bool allows(const Session& s, const DocumentKind& k, double stock, double need, Prompter& ask, const char* refused = nullptr,
                const char* asked = nullptr);
    void clear() { state_ = State::Unasked; }

private:
    enum class State { Unasked, Accepted, Refused };
    State state_ = State::Unasked;
};

} // namespace tarv::foundation
