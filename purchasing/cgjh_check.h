#pragma once
// The confirmations before a pending purchase receipt or return is audited, on the document
// kinds' shared confirmation. Opened by the pending tab on the selected document; the caller
// reopens its list afterwards.
//
//     TF_Cgjh_Check& check = forms.get<TF_Cgjh_Check>("TF_Cgjh_Check");
//     if (check.check(number)) ...;

#include "shell/shell.h"
#include "ui/document/auditconfirmation.h"

namespace tarv::purchasing {

using AuditConfirmation = ui::AuditConfirmation;

class TF_Cgjh_Check : public ui::AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(const shell::FormContext& c);
};

class TF_Cgth_Check : public ui::AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(const shell::FormContext& c);
};

} // namespace tarv::purchasing
