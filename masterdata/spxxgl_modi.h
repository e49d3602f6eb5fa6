#pragma once
// 修改商品: an existing goods, opened by the goods list window for its current row.

#include "masterdata/goodseditor.h"

namespace tarv::masterdata {

class TF_Spxxgl_Modi : public GoodsEditor {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(const shell::FormContext& c);

    // Loads the goods, shows the dialog modally; true when the goods was saved.
    bool modifyGoods(const QString& goodsNo);

    // The activation set-up for the goods; false when it is gone or the form cannot open.
    bool FormActivate(const QString& goodsNo);
};

} // namespace tarv::masterdata
