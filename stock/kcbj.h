#pragma once
// 库存报警查询: the goods below their minimum stock over all warehouses or in one, the purchase
// and sales movements of the goods under the cursor, and the change of a goods' minimum.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::stock {

class TF_Kcbj : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj(const shell::FormContext& c);
    ~TF_Kcbj() override;

    void FormActivate() override;

    void btnCxClick();
    void btnModi1Click();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();
    void btnSearch1Click();

    ui::KeyBox* tkey = nullptr;
    QComboBox* comCk = nullptr;
    ui::Grid* alarmGrid = nullptr;
    QLabel* khmsg = nullptr;
    ui::PeriodBox* period = nullptr;
    QWidget* movementPanel = nullptr;
    ui::Grid* movementGrid = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void openAlarms(const foundation::SqlCondition& q);

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
    foundation::NamedQuery Q_Goods5;
    foundation::NamedQuery Q_Jhxsmx;
    foundation::SqlCondition lastAlarms_;
    ui::FormActions* actions_ = nullptr;
    bool alarmLoading = false;
};

class TF_Kcbj_Modi : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj_Modi(const shell::FormContext& c);

    void FormActivate() override;
    void btnOKClick();
    void btnCancelClick();

    std::vector<QLabel*> info;
    QLineEdit* tsl = nullptr;

private:
    shell::FormContext c_;
    QString goods_;
};

} // namespace tarv::stock
