#pragma once
// The stock transfer window (库存调拨): goods go from the out-warehouse to the in-warehouse, at
// cost or at a preset price, entered by picker, barcode or spreadsheet; the transfers that wait
// for their audit; and the audited ones, queried three ways and cancelled.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/stockquery.h"

namespace tarv::stock {

const ui::DocumentWindowKind& transferWindowKind();
const ui::PendingTabKind& transferPendingKind();
const ui::StockQueryShape& transferQueryShape();

class TF_Kcdb : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Kcdb(const shell::FormContext& c);

    QWidget* cxTab3 = nullptr;
    ui::StockQueryTab* query = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::stock
