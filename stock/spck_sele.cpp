/*
 * Describes the goods-out line dialog as data: the document kind, the stock messages, the captions
 * and the source of sales lines, all handed to the shared LineDialog by the constructor.
 */
#include "stock/spck_sele.h"

#include "foundation/documents/goodsout.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "shell/shell.h"

namespace tarv::stock {

const ui::LineDialogKind& goodsOutLineKind()
{
    // Built once, on the first call, so kinds::goodsOut() is not called while this file's globals
    // are initialised.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(商品出库)",
        .kind = &foundation::kinds::goodsOut(),
        .history = {},
        .showLastPrice = false,
        .showTotal = false,
        .quotationsActive = false,
        .shortStockRefused = "出库数量不能大于库存数量！",
        .shortStockAsked = "出库数量大于库存数量，出库后库存会出现负数，继续吗？",
        .sourceLines = &foundation::goodsOutMove,
        .sourceCaptions = {.quantity = "出库数量：",
                           .sourceQuantity = "销售数量：",
                           .moved = "已出库数：",
                           .sourceNumber = "销售单号：",
                           .deliveryDate = "交货日期："},
    };
    return kind;
}

TF_Spck_Sele::TF_Spck_Sele(const shell::FormContext& c) : LineDialog(c.db, c.session, goodsOutLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Spck_Sele"));
}

} // namespace tarv::stock
