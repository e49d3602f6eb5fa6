#pragma once
// The confirmation before a pending sale is audited, on the document kinds' shared confirmation:
// the received amount, settlement, account and note the operator may still correct. Opened by
// the pending tab on the selected sale; the caller reopens its list afterwards.
//
//     TF_Spxs_Check& check = forms.get<TF_Spxs_Check>("TF_Spxs_Check");
//     if (check.check(number)) ...;

#include "shell/shell.h"
#include "ui/document/auditconfirmation.h"

namespace tarv::sales {

class TF_Spxs_Check : public ui::AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(const shell::FormContext& c);
};

} // namespace tarv::sales
