/*
 * Declares a two-page till window in which each page owns a period, filters, a grid and a query,
 * so that a search on one leaves the other's rows alone.
 */
#pragma once
// POS销售流水账: the till's receipts with one column per tender, and their goods lines.

#include "members/tillreport.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace tarv::ui {
class FormActions;
}

namespace tarv::members {

class TF_Posxs_Lsz : public TillReport {
    Q_OBJECT
public:
    explicit TF_Posxs_Lsz(const shell::FormContext& c);
    ~TF_Posxs_Lsz() override;

    void FormActivate() override;
    void btnSearchClick();
    void btnSearch2Click();
    // Searches the page in front, since both pages offer F2.
    void f2Key();
    void btn_ChaKanClick();
    void btnChakan2Click();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_ExportClick();
    void btn_Export2Click();
    void btn_ExitClick();

    QTabWidget* cxPage = nullptr;
    ui::PeriodBox* period1 = nullptr; // tdate1, tdate2, btnMenu
    ui::PeriodBox* period2 = nullptr; // tdate3, tdate4, btnMenu2
    QComboBox* comAdmin = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tkey = nullptr;
    ui::Grid* cxGridView = nullptr;
    ui::Grid* cxGrid12View = nullptr;
    foundation::NamedQuery Q_Poslsz;
    foundation::NamedQuery Q_Poslsz2;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ui::FormActions* actions_ = nullptr;
    // Raised while FormActivate resets the controls, so that a change to the second page in that
    // time starts no search.
    bool activating_ = false;
};

} // namespace tarv::members
