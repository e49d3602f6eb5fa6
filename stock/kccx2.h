#pragma once
// 库存查询 (simple): the quantities on hand per goods of one warehouse or of all, without values.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

class QCheckBox;
class QComboBox;

namespace tarv::ui {
class FormActions;
class GoodsClassPanel;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::stock {

class TF_Kccx2 : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Kccx2(const shell::FormContext& c);
    ~TF_Kccx2() override;

    void FormActivate() override;
    void btnCx1Click();
    void btn_PrinClick();
    void btn_ExportClick();
    void btn_ExitClick();

    QComboBox* comCk = nullptr;
    ui::KeyBox* tsplb = nullptr;
    ui::KeyBox* tkey = nullptr;
    QCheckBox* chk0 = nullptr;
    QCheckBox* chkJy = nullptr;
    ui::Grid* cxGrid1View = nullptr;
    ui::GoodsClassPanel* RzPanel_GClass = nullptr;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Kccx0;
    ui::FormActions* actions_ = nullptr;
    bool suspended_ = false;
};

} // namespace tarv::stock
