#pragma once
// 客户管理: one customer at a time with its contact data, its audited sales and returns with
// their lines, what was due, received and is still owed by the receivables, its note and its
// contact log. The shown customer is s.formCustomerNo, which the contact dialogs and the
// account book read.

#include "masterdata/partneroverview.h"

namespace tarv::crm {

class TF_Khzhgl : public masterdata::PartnerOverview {
    Q_OBJECT
public:
    explicit TF_Khzhgl(const shell::FormContext& c);

    QPushButton*& btnKhgl = btnList;
    QPushButton*& btnKhzw = btnBook; // only while the account book is part of the program
    QLabel*& labYs = labDue;  // 应收金额
    QLabel*& labSs = labPaid; // 实收金额
    QLabel*& labQk = labOwed; // 欠款金额
    ui::Grid*& cxGrid11 = docsView;
    ui::Grid*& cxGrid12 = linesView;
    ui::Grid*& cxGrid21 = contactsView;
    ui::PartnerChooser*& RzPanelKh = panel;
};

} // namespace tarv::crm
