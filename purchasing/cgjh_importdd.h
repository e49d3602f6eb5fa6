#pragma once
// "导入采购订单": audited purchase orders, or single lines of them, taken into the new receipt of
// the receipt window. A whole order replaces the receipt's lines and header boxes; chosen lines
// are added, the header following the first line's order.

#include "foundation/db/dbo.h"
#include "shell/shell.h"
#include "ui/formkit.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::foundation {
struct OrderHeader;
}

namespace tarv::ui {
class DocumentWindow;
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::purchasing {

class TF_Cgjh_ImportDD : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_ImportDD(const shell::FormContext& c);
    ~TF_Cgjh_ImportDD() override;

    // Shown modally over the receipt window, whose boxes and lines it fills; the result code.
    int importInto(ui::DocumentWindow& window);

    void FormActivate() override;
    void search();          // 查询(F2)
    void btnOKClick();      // 确定
    void addSelected();     // 添加选中商品(&Z)
    void btnExportClick();  // 导出
    void btnExitClick();    // 退出

    bool lineMode() const;
    bool hasLines() const;

    QRadioButton* rDjb = nullptr; // 单据表
    QRadioButton* rMxb = nullptr; // 明细表
    QComboBox* comCk3 = nullptr;
    ui::KeyBox* tKey3 = nullptr;
    ui::PeriodBox* period = nullptr;
    QPushButton* btnSearch = nullptr;
    QCheckBox* chkYdr = nullptr;  // 显示已导入单据
    QCheckBox* chkYssl = nullptr; // 导入单据的原始数量
    QPushButton* btnOK = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    QStackedWidget* pages = nullptr;
    ui::Grid* cxGridDdView = nullptr;   // orders
    QLabel* lDdInfo = nullptr;
    ui::Grid* cxGridDdspView = nullptr; // the current order's lines
    ui::Grid* cxGridMxView = nullptr;   // order lines
    QMenu* PopupMenu_Mx = nullptr;

private:
    void modeChanged();
    void showOrderLines();
    void takeHeader(const foundation::OrderHeader& h, bool wholeOrder);
    void finish();

    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Cgd3;
    foundation::NamedQuery Q_Cgsp3;
    foundation::NamedQuery Q_Zjjh;
    QPointer<ui::DocumentWindow> window_;
    ui::FormActions* actions_ = nullptr;
};

} // namespace tarv::purchasing
