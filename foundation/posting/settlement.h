#pragma once
// Settlement by the amount paid: the document's lines are made to add up to what was paid or
// received, the difference written off.

#include "foundation/db/connection.h"
#include "foundation/services/session.h"

namespace tarv::foundation {

struct DocDiscount {
    QString number;
    double total = 0; // the payable or receivable total of the document
    double paid = 0;  // the amount actually paid or received
};

// differenceBalanceMode "1": one line of the pseudo goods 00000000 carries the difference.
// Otherwise the difference is spread over the goods lines and the header's payable becomes the
// new sum; the amount paid stays as it was paid.
void applyPurchaseDocDiscount(Db& db, const Session& s, const DocDiscount& d);
void applySalesDocDiscount(Db& db, const Session& s, const DocDiscount& d);

} // namespace tarv::foundation
