/*
 * Sets up the shared line dialog for a sales line and connects its price field to the choice of a
 * sale price level. The constructor needs the base built first, since it renames the base's
 * widgets.
 */
#include "sales/spxs_sele.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "masterdata/masterdata.h"
#include "ui/currencyedit.h"

#include <QLabel>

namespace tarv::sales {

const ui::LineDialogKind& salesLineKind()
{
    static const foundation::DocumentKind& sale = foundation::kinds::sale();
    static const ui::LineDialogKind kind{
        .caption = "商品信息(商品销售)",
        .kind = &sale,
        .history = ui::lineHistoryOf(sale, "客户消费该商品记录", "销售日期", "销售单价"),
        .priceCaption = "单价：",
        .showLastPrice = false,
        .refuseMinusInQuantity = false,
        .zeroQuantityText = "数量不能为0，重新输入！",
        .salesLine = true,
        .historyRows = 20,
    };
    return kind;
}

// The callback keeps the formContext pointer, so pass a string that outlives the dialog, such as a
// literal. The session carries that context only while the chooser runs and is cleared afterwards.
void offerSalePriceLevels(ui::LineDialog& dialog, const shell::FormContext& c, const char* formContext)
{
    dialog.lsn->setObjectName(QStringLiteral("gsn"));
    dialog.lname->setObjectName(QStringLiteral("gname"));
    dialog.tdj->setObjectName(QStringLiteral("tgsj"));
    dialog.offerPriceLevels([&forms = c.forms, &s = c.session, formContext] {
        s.formContext = QString::fromLatin1(formContext);
        masterdata::chooseSalePriceLevel(forms);
        s.formContext.clear();
    });
}

TF_Spxs_Sele::TF_Spxs_Sele(const shell::FormContext& c)
    : LineDialog(c.db, c.session, salesLineKind(), c.parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele"));
    offerSalePriceLevels(*this, c, "spxs");
}

} // namespace tarv::sales
