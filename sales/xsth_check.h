#pragma once
// The confirmation before a pending customer return is audited, on the document kinds' shared
// confirmation: the refund, account and note the operator may still correct; the rest always
// goes to the customer's account. Opened by the pending tab on the selected return.

#include "shell/shell.h"
#include "ui/document/auditconfirmation.h"

namespace tarv::sales {

class TF_Xsth_Check : public ui::AuditConfirmation {
    Q_OBJECT
public:
    explicit TF_Xsth_Check(const shell::FormContext& c);
};

} // namespace tarv::sales
