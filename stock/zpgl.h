#pragma once
// 赠品管理: the exchanged gift lines of a period, a new exchange, the deletion of one exchanged
// line with all it booked; and the gift list: which goods members may take for points, at how
// many points a piece (赠品设置, TF_Zpgl_Sele).

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QLabel;
class QLineEdit;
class QTabWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::stock {

class TF_Zpgl : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl(const shell::FormContext& c);

    void FormActivate() override;
    void reject() override;

    void btnSearch1Click();
    void btnDhzpClick();
    void btnDele6Click();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();
    void btnZpAddClick();
    void btnZpModiClick();
    void btnZpDeleClick();
    void tKey3Change();

    bool hasExchanges() const;
    bool exchangeReady() const;
    bool hasAvailable() const;
    bool hasChosen() const;

    QTabWidget* cxTab = nullptr;
    ui::PeriodBox* period = nullptr;
    ui::KeyBox* tgkey = nullptr;
    QLineEdit* tKey = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    QLineEdit* tKey3 = nullptr;
    ui::Grid* cxGrid3View = nullptr;
    ui::Grid* cxGrid4View = nullptr;

private:
    void openExchanges(const foundation::SqlCondition& q);
    void openGoodsLists();
    void editGift(const char* mode, const ui::Grid& list);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Zpgl;
    foundation::NamedQuery Q_GoodsC;
    foundation::NamedQuery Q_Zp;
    foundation::SqlCondition lastSearch_;
    ui::FormActions* actions_ = nullptr;
};

// The goods is the hand-over value formGoodsNo, the mode formMode ("add" puts it on the list).
class TF_Zpgl_Sele : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl_Sele(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();

    std::vector<QLabel*> info;
    QLineEdit* tjf = nullptr;

private:
    shell::FormContext c_;
    QString goods_;
};

} // namespace tarv::stock
