/*
 * Sets up the shared line dialog for goods-in, where a line is a quantity received against a
 * receipt line, so history, last price, total and quotations are left out.
 */
#include "purchasing/cgrk_sele.h"

#include "foundation/documents/goodsin.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::purchasing {

const ui::LineDialogKind& goodsInLineKind()
{
    // Uses the same goodsInMove as the picker, so both work on the same kind of source line.
    static const ui::LineDialogKind kind{
        .caption = "商品信息(商品入库)",
        .kind = &foundation::kinds::goodsIn(),
        .history = {},
        .showLastPrice = false,
        .showTotal = false,
        .quotationsActive = false,
        .sourceLines = &foundation::goodsInMove,
        .sourceCaptions = {.quantity = "入库数量：",
                           .sourceQuantity = "进货数量：",
                           .moved = "已入库数：",
                           .sourceNumber = "进货单号：",
                           .deliveryDate = "交货日期："},
    };
    return kind;
}

TF_Cgrk_Sele::TF_Cgrk_Sele(const shell::FormContext& c) : LineDialog(c.db, c.session, goodsInLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Cgrk_Sele"));
}

} // namespace tarv::purchasing
