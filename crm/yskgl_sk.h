#pragma once
// 单据收款: receives what is still owed on one audited sale or exchange, or pays out the refund
// still due on one audited customer return (masterdata/docpaymentdialog.h tells the hand-over).

#include "masterdata/docpaymentdialog.h"

namespace tarv::crm {

class TF_Yskgl_Sk : public masterdata::DocPaymentDialog {
    Q_OBJECT
public:
    explicit TF_Yskgl_Sk(const shell::FormContext& c);
};

} // namespace tarv::crm
