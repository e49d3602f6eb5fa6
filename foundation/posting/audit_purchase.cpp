// Booking a purchase receipt (CJ) or purchase return (CT): their ledger rows and texts; the steps
// are those of every trade kind (trade.cpp).
#include "foundation/posting/rules_p.h"

#include "foundation/posting/postingsteps.h"
#include "foundation/services/lookups.h"

namespace tarv::foundation::posting {

namespace {

const Trade receipt{{"采购进货", "CJ", "采购进货单", supplierParty, -1, 0, {}}, "采购单", bumpStaffPurchaseCount, "gl_dj", "审核采购进货单",
                    nullptr, true};
const Trade purchaseReturn{{"采购退货", "CT", "采购退货单", supplierParty, -1, 0, {}}, nullptr, bumpStaffPurchaseCount, "gl_dj",
                           "增加采购退货单", "substr(c.th_thrq,1,10)"};

void bookReceipt(AuditContext& c) { bookTrade(c, receipt); }
void unbookReceipt(CancelContext& c) { unbookTrade(c); }
void bookPurchaseReturn(AuditContext& c) { bookTrade(c, purchaseReturn); }
void unbookPurchaseReturn(CancelContext& c) { unbookTrade(c); }

} // namespace

const PostingRule purchaseReceiptRule{.book = bookReceipt, .unbook = unbookReceipt, .refuseCancel = refuseReceiptCancelUnderRest};
const PostingRule purchaseReturnRule{bookPurchaseReturn, unbookPurchaseReturn};

} // namespace tarv::foundation::posting
