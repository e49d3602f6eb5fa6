#pragma once
// The loss and overflow window (商品报损/报溢): goods written off at the warehouse's cost, or
// goods found and booked in at it, one kind at a time, switched while the document has no
// lines; the documents of both kinds that wait for their audit; and the audited ones, queried
// three ways and cancelled.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"
#include "ui/document/stockquery.h"

namespace tarv::stock {

const ui::DocumentWindowKind& damageWindowKind();
const ui::PendingTabKind& damagePendingKind();

class TF_Bsby : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Bsby(const shell::FormContext& c);

    // The business analysis hands over "yyfx": the window opens on its pending documents.
    void FormActivate() override;

    QWidget* cxTab3 = nullptr;
    ui::StockQueryTab* query = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::stock
