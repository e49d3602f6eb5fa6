/*
 * Declares five stock repair dialogs of one shape. Each is built from a shell::FormContext that it
 * keeps in c_, overrides FormActivate, and pairs its working button with one that exits or
 * cancels. TF_kccx_Hd differs in that it also searches, holds a grid and a query, and can hand its
 * listed rows on through listedRows, so a search has to come before a synchronisation that works
 * on those rows.
 */
#pragma once
// The stock query's repair tools: the stock check with its recomputation and synchronisation,
// the average-cost change and the batch correction. The work is foundation/posting/stockrepair;
// these dialogs ask, run it under a progress dialog that can stop it, and report.

#include "foundation/db/dbo.h"
#include "shell/formregistry.h"
#include "ui/formkit.h"

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace tarv::foundation {
// An incomplete type is enough to declare a function returning a vector of it, but code that calls
// listedRows or reads a row needs the full definition.
struct StockCheckRow;
}
namespace tarv::ui {
class CurrencyEdit;
class FormActions;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::stock {

class TF_kccx_Hd : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(const shell::FormContext& c);
    void FormActivate() override;

    void btnSearch1Click();
    void btn_CxjsClick();
    void btnKchdClick();
    void btn_ExportClick();
    void btn_ExitClick();
    bool hasRows() const;
    // The rows listed by the last search, for the synchronisation.
    std::vector<foundation::StockCheckRow> listedRows() const;

    // The widget pointers start null, so nothing may use them until they have been assigned.
    ui::KeyBox* tKey = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton *btnSearch1 = nullptr, *btn_Cxjs = nullptr, *btnKchd = nullptr, *btn_Export = nullptr, *btn_Exit = nullptr;
    ui::Grid* cxGrid1View = nullptr;

private:
    shell::FormContext c_;
    // Held by value like c_, so both types must be complete here, unlike the pointer-only classes
    // declared above.
    foundation::NamedQuery Q_GhsDjFk;
    ui::FormActions* actions_ = nullptr;
};

class TF_Kccx_Js : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(const shell::FormContext& c);
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QDateEdit* tdate1 = nullptr;
    QComboBox* comCk = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

private:
    shell::FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Kccx_Tb : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Tb(const shell::FormContext& c);
    void FormActivate() override;
    void btnSaveClick();
    void btnExitClick();

    QComboBox* comKctb = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

private:
    shell::FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Kccx_Jj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(const shell::FormContext& c);
    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();

    QLabel *gsn = nullptr, *gname = nullptr, *gkc = nullptr, *gbz = nullptr, *RSN = nullptr;
    ui::CurrencyEdit* txjj = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    shell::FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

class TF_Kccx_Dphd : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Dphd(const shell::FormContext& c);
    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();

    // The labels are told apart by position alone, so inserting or moving one shifts the index of
    // those after it.
    std::vector<QLabel*> info; // 商品编号 … 保质期
    ui::CurrencyEdit* tsl = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    shell::FormContext c_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::stock
