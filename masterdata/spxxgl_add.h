#pragma once
// 增加商品: a new goods, opened from the goods list window (增加, 粘贴) and from the purchase
// windows, to which it hands the new number back.

#include "masterdata/goodseditor.h"

namespace tarv::masterdata {

class TF_Spxxgl_Add : public GoodsEditor {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(const shell::FormContext& c);

    // Reads formDocKind and formContext (the id of the goods to copy), shows the dialog modally
    // and returns the number saved last (empty when none). For "cgjh" the dialog closes after the
    // save with formGoodsNo and runMode set; for "spxxgl" it stays open for the next goods.
    QString addGoods();

    // The activation set-up; false when the dialog cannot open (no class, no warehouse).
    bool FormActivate();
};

} // namespace tarv::masterdata
