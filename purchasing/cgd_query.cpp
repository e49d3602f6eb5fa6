/*
 * Supplies the shared query tab with the captions, visibility tests and cancel right for audited
 * purchase orders.
 */
#include "purchasing/cgd_query.h"

#include "purchasing/formparts_p.h"

namespace tarv::purchasing {

// The order window's constructor passes this to addTo; the tests are function pointers, not
// results fixed here.
const ui::OrderQueryShape orderQueryShape{
    .prefix = "CD",
    .partyCaption = "供货商",
    .partyLineCaption = "供货商名称",
    .keyCaption = "单据号/备注/供货商信息：",
    .payableCaption = "应付金额",
    .paidCaption = "实付金额",
    .movedCaption = "采购数量",
    .priceRight = ui::PriceRight::CostPrice,
    .taxShown = &ui::costTaxShown,
    .discountShown = &discountShownWhenSet,
    .originalNoShown = &originalNoShown,
    .rightsModule = "cggl",
    .cancelRight = 15,
};

} // namespace tarv::purchasing
