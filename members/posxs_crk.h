#pragma once
// POS 出入款管理: the cash cashiers put into the drawer or took out of it, and 入款 / 出款 recorded
// from the back office for a cashier chosen in the dialog.

#include "members/tillreport.h"

class QComboBox;
class QLabel;

namespace tarv::ui {
class CurrencyEdit;
class FormActions;
} // namespace tarv::ui

namespace tarv::members {

class TF_Posxs_Crk_Add : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk_Add(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();
    // What the last confirmation saved; empty when nothing was.
    const QString& savedNumber() const { return saved_; }

    QLabel* gldjh = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    QComboBox* comAdmin = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    QString flag_;
    QString saved_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Posxs_Crk : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Crk(const shell::FormContext& c);

    void FormActivate() override;
    void btnSearchClick();
    void btn_RkClick();
    void btn_CkClick();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();

    ui::PeriodBox* period = nullptr;
    QComboBox* comAdmin = nullptr;
    ui::Grid* cxGridView = nullptr;
    foundation::NamedQuery Q_Poscrk;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void addMovement(const char* flag);
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::members
