#include "purchasing/cgd_add.h"

namespace tarv::purchasing {

const ui::GoodsPickerKind orderPicker = {
    .formName = "TF_Cgd_Add",
    .caption = "增加商品(采购订单)",
    .documentPrefix = "CD",
    .auditedGoods = "SELECT l.g_sn FROM qvd_cgsp l JOIN qvd_cgd h ON h.gl_djh=l.gl_djh WHERE h.j_status=1 AND h.ghs_sn=?",
    .auditedInWarehouse = " AND h.ck_sn=?",
    .editableInPlace = false,
};

TF_Cgd_Add::TF_Cgd_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, orderPicker, c.parent)
{
}

} // namespace tarv::purchasing
