#pragma once
// The line dialog of goods-out: one outstanding sales line with what was sold, what went out
// already and the warehouse's stock, and the quantity to issue with its delivery date.

#include "ui/document/linedialog.h"

namespace tarv::shell {
struct FormContext;
}

namespace tarv::stock {

const ui::LineDialogKind& goodsOutLineKind();

class TF_Spck_Sele : public ui::LineDialog {
    Q_OBJECT
public:
    explicit TF_Spck_Sele(const shell::FormContext& c);
};

} // namespace tarv::stock
