#pragma once
// 重新计算应收款 / 重新计算应付款: the running balances of the partner picked in the ledger form, or
// of every partner of the side, from the ledger's from date, in one transaction under a progress
// dialog. formMode is "1" afterwards when something was recomputed.

#include "shell/shell.h"
#include "ui/formkit.h"

class QLabel;
class QPushButton;

namespace tarv::ui {
class FormActions;
}

namespace tarv::finance {

struct LedgerSide;

// What the ledger form hands over before showing the dialog.
struct RecomputeScope {
    QString partnerName; // the name box, trimmed; empty: every partner
    QString partner;     // its number
    QString fromDate;    // yyyy-MM-dd
};

class PartnerRecomputeDialog : public ui::FormDialog {
    Q_OBJECT
public:
    PartnerRecomputeDialog(const shell::FormContext& c, const LedgerSide& side, const char* formClass, const char* caption,
                           const char* explanation, const char* question);

    void setScope(const RecomputeScope& scope) { scope_ = scope; }
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QLabel* ghsname = nullptr;
    QLabel* ksrq = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

private:
    const LedgerSide& side_;
    foundation::Db& db_;
    foundation::Session& s_;
    const char* question_;
    RecomputeScope scope_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Yskgl_Js : public PartnerRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Yskgl_Js(const shell::FormContext& c);
};

class TF_Yfkgl_Js : public PartnerRecomputeDialog {
    Q_OBJECT
public:
    explicit TF_Yfkgl_Js(const shell::FormContext& c);
};

} // namespace tarv::finance
