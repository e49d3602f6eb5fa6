#pragma once
// 高级查询 of the purchase query centre: supplier text, period, warehouse, operator and goods
// class in one dialog, and the supplier chooser beside its supplier box. The dialog writes
// nothing; a confirmed search leaves formContext "1" and the class code in formGoodsNo.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/document/queryfilter.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QPushButton;
class QToolButton;

namespace tarv::ui {
class GoodsClassTree;
class KeyBox;
class PartnerChooser;
} // namespace tarv::ui

namespace tarv::purchasing {

using AdvancedFilters = ui::AdvancedFilters;

class TF_Cgth_Zdth_Search : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search(const shell::FormContext& c);

    AdvancedFilters filters() const;

    void btnOKClick();
    void btnCancelClick();
    void btnGhsClick();
    void tsplbClick();
    void btnOk2Click();
    void btnExit2Click();

    ui::KeyBox* tghs = nullptr;
    QToolButton* btnGhs = nullptr;
    QDateEdit* tdate1 = nullptr;
    QDateEdit* tdate2 = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comAdmin = nullptr;
    ui::KeyBox* tsplb = nullptr;
    QFrame* RzPanel_Lb = nullptr;
    ui::GoodsClassTree* DBTreeView = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormActivate();
    void markSelected();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    QString classCode_;
};

// The supplier list beside the search dialog's supplier box: 确定(F5) hands back the name.
class TF_Cgth_Zdth_Search_GhsSele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Zdth_Search_GhsSele(const shell::FormContext& c);

    // The supplier name 确定 chose at the last showing, empty when it was left.
    QString chosenName() const { return chosen_; }
    ui::PartnerChooser* panel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    QString chosen_;
};

} // namespace tarv::purchasing
