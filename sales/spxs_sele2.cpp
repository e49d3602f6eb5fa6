/*
 * Sets up the line dialog for gift lines as a description that differs from other line dialogs in
 * its switches and texts. TF_Spxs_Sele2 hands that description to the LineDialog base and adds
 * nothing but its own object name.
 */
#include "sales/spxs_sele2.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"

namespace tarv::sales {

const ui::LineDialogKind& giftLineKind()
{
    // The lambda below captures nothing and can still read `sale`, because both are static. The
    // description keeps a pointer to this kind, so the reference must outlast it.
    static const foundation::DocumentKind& sale = foundation::kinds::sale();
    static const ui::LineDialogKind kind = [] {
        // The goods' last lines on any sale, pending ones too, the newest first.
        ui::LineHistory history = ui::lineHistoryOf(sale, "客户消费该商品记录", "销售日期", "销售单价", false);
        history.pendingToo = true;
        return ui::LineDialogKind{
            .caption = "商品信息(商品赠送)",
            .kind = &sale,
            .history = history,
            .priceCaption = "单价：",
            .showLastPrice = false,
            .showTotal = false,
            .quotationsActive = false,
            .refuseMinusInQuantity = false,
            .zeroQuantityText = "数量必须大于0，重新输入！",
            .negativeQuantityRefused = true,
            .salesLine = true,
            .saleChecks = false,
            .giftLine = true,
            .shortStockRefused = "库存数量小于出库数量，不能出库！",
        };
    }();
    // The description is built on the first call, and later calls return the same object.
    return kind;
}

TF_Spxs_Sele2::TF_Spxs_Sele2(const shell::FormContext& c)
    : LineDialog(c.db, c.session, giftLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele2"));
}

} // namespace tarv::sales
