#pragma once
// The stocktake window (库存盘点): the goods of one warehouse counted on one day, each beside the
// stock the books held when it was counted; the stocktakes that wait for their audit, which
// books the differences and sets the stock to the count; and the audited ones, queried and
// cancelled, one or every document booked after the last of them.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::ui {
class StockQueryTab;
}

namespace tarv::stock {

const ui::DocumentWindowKind& stocktakeWindowKind();
const ui::PendingTabKind& stocktakePendingKind();

class TF_Kcpd : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Kcpd(const shell::FormContext& c);

    QWidget* cxTab3 = nullptr;
    ui::StockQueryTab* query = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::stock
