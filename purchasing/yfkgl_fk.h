#pragma once
// 单据付款: pays what is still owed on one audited purchase receipt or collects the refund still
// due on one audited return (masterdata/docpaymentdialog.h tells the hand-over). The dialog also
// sets s.formSupplierNo to the document's supplier.

#include "masterdata/docpaymentdialog.h"

namespace tarv::purchasing {

class TF_Yfkgl_Fk : public masterdata::DocPaymentDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Fk(const shell::FormContext& c);

    ui::CurrencyEdit* tfkje = nullptr; // 付款金额
    QDateEdit* dateFk = nullptr;
};

} // namespace tarv::purchasing
