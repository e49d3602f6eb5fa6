#pragma once
// 客户信息 and its dialogs: the partner windows over the customer record.

#include "masterdata/partnerlist.h"

namespace tarv::masterdata {

class TF_Khgl : public PartnerListWindow {
    Q_OBJECT
public:
    explicit TF_Khgl(const shell::FormContext& c) : PartnerListWindow(c, customerKind) {}
};

// The sales windows show it with formContext "xs" and take the customer when it reads "xs9".
class TF_Khgl_Add : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Add(const shell::FormContext& c) : PartnerEditor(c, customerKind, Mode::Add) {}
};

// Opened by name it edits the customer formCustomerNo; modifyPartner(number) names it directly.
class TF_Khgl_Modi : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Khgl_Modi(const shell::FormContext& c) : PartnerEditor(c, customerKind, Mode::Modify) {}
};

class TF_Khgl_Search : public PartnerSearchDialog {
    Q_OBJECT
public:
    explicit TF_Khgl_Search(const shell::FormContext& c) : PartnerSearchDialog(c, customerKind) {}
};

} // namespace tarv::masterdata
