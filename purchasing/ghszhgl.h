#pragma once
// 供货商管理: one supplier at a time with its contact data, the audited receipts and returns it
// was part of with their lines, what was payable, paid and is still owed, its remark and its
// contact log. The shown supplier is s.formSupplierNo, which the contact dialogs read.

#include "masterdata/partneroverview.h"

namespace tarv::purchasing {

class TF_GhsZhgl : public masterdata::PartnerOverview {
    Q_OBJECT
public:
    explicit TF_GhsZhgl(const shell::FormContext& c);

    QPushButton*& btnGhsgl = btnList;
    QPushButton*& btnGhszw = btnBook;
    QLabel*& labYf = labDue;  // 我方应付
    QLabel*& labSf = labPaid; // 我方实付
    QLabel*& labQk = labOwed; // 我方欠款
    ui::Grid*& cxGrid1View = docsView;     // documents
    ui::Grid*& cxGrid2View = linesView;    // lines of the current document
    ui::Grid*& cxGrid3View = contactsView; // contact log
    ui::PartnerChooser*& RzPanelGhs = panel;
};

} // namespace tarv::purchasing
