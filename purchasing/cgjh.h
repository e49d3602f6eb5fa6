#pragma once
// The purchase receipt window: a new receipt entered line by line and the receipts that wait
// for their audit.

#include "masterdata/documentlines.h"
#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::purchasing {

const ui::DocumentWindowKind& receiptWindowKind();

// The supplier panel's 修改(F9) and 新增(F8) of the purchase windows: the supplier editor, the
// window's chosen supplier kept.
std::function<bool(const QString& number)> supplierEditor(shell::FormRegistry& forms);

using masterdata::addLineHooks;

class TF_Cgjh : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Cgjh(const shell::FormContext& context);

    // "导入订单": lines and header of audited purchase orders.
    void btnCgdImportClick();

    QPushButton* btnCgdImport = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::FormRegistry& forms_;
};

} // namespace tarv::purchasing
