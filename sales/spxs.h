#pragma once
// The sales document window (商品销售): a new sale entered line by line for one customer, and the
// sales that wait for their audit.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

namespace tarv::sales {

const ui::DocumentWindowKind& salesWindowKind();

// The customer panel's editor of the sales windows: formContext "xs" while it is open, and "xs9"
// left for the window when a customer was added, which it then takes.
std::function<bool(const QString& number)> salesCustomerEditor(shell::FormRegistry& forms);

class TF_Spxs : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Spxs(const shell::FormContext& context);

    // "导入订单": audited sales orders into the new sale.
    void btnCgdImportClick();
    // "微信收款(F6)": the received amount charged through the payment dialog, which hands back
    // only what the service confirmed.
    void btnWxskClick();

    QPushButton* btnCgdImport = nullptr;
    QPushButton* btnWxsk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    shell::FormRegistry& forms_;
};

} // namespace tarv::sales
