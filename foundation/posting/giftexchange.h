#pragma once
// A member's points traded for gifts (qvd_dhd / qvd_dhzp, prefix DH): the operator's lines are
// gathered through DocumentEntry under the DH kind, then booked at once, everything in one
// transaction: the header, the points, the expense of the cost, one `dh` ledger row per line
// with a stock row in the warehouse, the stock leaving through the rows' recorded deltas, the
// monthly totals and the log. There is no audit and no cancel here; the gifts list takes a line
// back by the deltas its ledger row recorded.
//
//     DocumentEntry e(db, s, giftExchangeKind());
//     e.start(s.clock.today());
//     addGift(e, db, s, {.goods = "10000001", .warehouse = "100001", .member = "0001"});
//     const PostingResult r = bookGiftExchange(db, s, e, {.memberCard = "0001", .warehouse = "100001"}, ask);

#include "foundation/db/connection.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

class DocumentEntry;
struct DocumentKind;

const DocumentKind& giftExchangeKind();

inline constexpr auto pointsShortText = "积分不足，不能兑换！";

// An enabled member whose card number, phone or mobile is `key` (cleaned here as they are stored);
// the walk-in customer is not one. `found` false when none is.
struct GiftMember {
    bool found = false;
    QString sn, cardNo, name, level;
    double points = 0;
};
GiftMember findGiftMember(Db& db, const QString& key);

struct GiftPick {
    QString goods;
    QString warehouse;
    bool ordinaryCustomer = false;
    QString member; // the card shown; empty: none chosen
};
// One piece of the gift on the operator's lines: a line of its own or one more on the gift's
// line. The refusal shown, else empty (nothing is written then).
QString addGift(DocumentEntry& e, Db& db, const Session& s, const GiftPick& pick);
// The quantity of one of the operator's lines, its points following; the refusal, else empty.
QString setGiftQuantity(DocumentEntry& e, Db& db, qint64 lineId, double quantity);

// The sums of the operator's lines.
struct GiftTotals {
    int lines = 0;
    double quantity = 0;
    double points = 0;
};
GiftTotals giftTotals(Db& db, const DocumentEntry& e);

struct GiftBooking {
    bool ordinaryCustomer = false;
    QString memberCard; // the card shown; empty: none chosen
    QString warehouse;
};
// The checks (points, member, stock by allowNegativeStock with the engine's shortage texts),
// the question, then the booking in one transaction, numbered inside it and refused, as every
// save is, when today lies in a settled period. The points are spent only where the
// member still holds them when the booking runs, so two bookings never spend the same points.
// Refusals go through `ask`; on Done the entry holds the booked number.
PostingResult bookGiftExchange(Db& db, const Session& s, DocumentEntry& e, const GiftBooking& b, Prompter& ask);

} // namespace tarv::foundation
