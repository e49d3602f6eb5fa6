#pragma once
// The goods-in window: with goods-in a step of its own, the goods of audited receipts are
// received here by goods-in documents. Tab 1 enters a new document (barcode, picker, whole
// receipts), tab 2 lists the pending ones with their lines, tab 3 the audited ones (documents,
// per goods, lines) with the cancel of their audit, tab 4 the receipts still to receive, where a
// receipt is received whole or its rest cancelled: the move window over receipt lines.

#include "ui/document/movewindow.h"

namespace tarv::purchasing {

const ui::DocumentWindowKind& goodsInWindowKind();

class TF_Cgrk : public ui::MoveWindow {
    Q_OBJECT
public:
    explicit TF_Cgrk(const shell::FormContext& c);
};

} // namespace tarv::purchasing
