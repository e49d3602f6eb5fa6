#pragma once
// 供货商信息 and its dialogs: the partner windows over the supplier record, the short-code
// dialog both lists share, and the copy of a customer into a new supplier.

#include "masterdata/partnerlist.h"

namespace tarv::masterdata {

class TF_Ghsgl : public PartnerListWindow {
    Q_OBJECT
public:
    explicit TF_Ghsgl(const shell::FormContext& c) : PartnerListWindow(c, supplierKind) {}
};

class TF_Ghsgl_Add : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Add(const shell::FormContext& c) : PartnerEditor(c, supplierKind, Mode::Add) {}
};

// Opened by name it edits the supplier formSupplierNo; modifyPartner(number) names it directly.
class TF_Ghsgl_Modi : public PartnerEditor {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Modi(const shell::FormContext& c) : PartnerEditor(c, supplierKind, Mode::Modify) {}
};

class TF_Ghsgl_Search : public PartnerSearchDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Search(const shell::FormContext& c) : PartnerSearchDialog(c, supplierKind) {}
};

class TF_Ghsgl_Jm : public PartnerShortCodeDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Jm(const shell::FormContext& c) : PartnerShortCodeDialog(c) {}
};

// 复制客户资料到供货商信息: the customers, filtered as typed; 确定 makes the current one a supplier.
class TF_Ghsgl_Copy : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Copy(const shell::FormContext& c);

    void btnOKClick();
    void btnExitClick();
    // The supplier number the last 确定 made, empty when none.
    QString copied() const { return copied_; }

    ui::KeyBox* tkey = nullptr;
    ui::Grid* cxGrid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void filter();

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Khxx;
    QString copied_;
};

} // namespace tarv::masterdata
