#pragma once
// The line picker of goods-out: the outstanding lines of the audited sales of the target's
// warehouse and customer, staged at their whole rest while the warehouse holds it, and on OK
// into the new goods-out document or the pending one; "整单出库" takes a whole sale into an empty
// new document.

#include "ui/document/goodspicker.h"

namespace tarv::shell {
struct FormContext;
}

namespace tarv::stock {

// Refused, or asked while negative stock is allowed, before a whole sale goes out (%1 the goods).
inline constexpr auto wholeSaleShortRefused = "至少有一种商品库存小于出库数量，\r\n\r\n如：‘%1’不能整单出库！";
inline constexpr auto wholeSaleShortAsked = "至少有一种商品库存小于出库数量，\r\n\r\n如：‘%1’继续出库吗？";

extern const ui::GoodsPickerKind goodsOutPicker;

class TF_Spck_Add : public ui::GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Spck_Add(const shell::FormContext& c);
};

} // namespace tarv::stock
