#include "purchasing/cgjh_add.h"

namespace tarv::purchasing {

const ui::GoodsPickerKind receiptPicker = {
    .formName = "TF_Cgjh_Add",
    .caption = "增加商品(采购进货)",
    .documentPrefix = "CJ",
    .auditedGoods = "SELECT l.g_sn FROM qvd_jhsp l JOIN qvd_jhd h ON h.j_sn=l.j_sn WHERE h.j_status=1 AND h.ghs_sn=?",
    .auditedInWarehouse = " AND h.ck_sn=?",
    .editableInPlace = true,
};

TF_Cgjh_Add::TF_Cgjh_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, receiptPicker, c.parent)
{
}

} // namespace tarv::purchasing
