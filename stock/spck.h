#pragma once
// The goods-out window (商品出库): with goods-out a step of its own, the goods of audited sales
// leave the warehouse here by goods-out documents. Tab 1 enters a new document (barcode, picker,
// whole sales), tab 2 lists the pending ones, tab 3 the audited ones with the cancel of their
// audit, tab 4 the sales still to ship, where a sale goes out whole or its rest is cancelled:
// the move window over sales lines.

#include "ui/document/movewindow.h"

namespace tarv::shell {
struct FormContext;
}

namespace tarv::stock {

const ui::DocumentWindowKind& goodsOutWindowKind();
const ui::MoveWindowKind& goodsOutMoveKind();

class TF_Spck : public ui::MoveWindow {
    Q_OBJECT
public:
    explicit TF_Spck(const shell::FormContext& c);
};

} // namespace tarv::stock
