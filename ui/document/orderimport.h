#pragma once
// Audited orders, or single lines of them, taken into the new document of a window: a whole
// order replaces the document's lines and header boxes; chosen lines are added, the header
// following the first line's order. One dialog serves every pair of an order kind and the kind
// it feeds (foundation's OrderSource); an OrderImportKind says its statements, columns and texts:
//
//     auto* dialog = new ui::OrderImport(db, s, purchasing::receiptOrderImportKind(), parent);
//     dialog->importInto(window); // fills the window's boxes and lines
//
// Statements: the order header is `d`, its lines `l`, the warehouse `c`, the partner `g`, the
// goods `s`; the dialog appends its WHERE clause to the list statements.

#include "foundation/db/dbo.h"
#include "ui/document/querytab.h"
#include "ui/formkit.h"

#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace tarv::foundation {
struct DocumentKind;
struct OrderHeader;
struct OrderSource;
} // namespace tarv::foundation

namespace tarv::ui {

class DocumentWindow;
class FormActions;
class Grid;
class KeyBox;
class PeriodBox;

struct OrderImportKind {
    const char* form;   // "TF_Cgjh_ImportDD"
    const char* title;  // "导入采购订单"
    const char* target; // the kind being entered; its order kind comes from its OrderSource

    QueryGrid orders;     // the audited orders
    QueryGrid orderLines; // the current order's lines
    QueryGrid lines;      // order lines one by one, several chosen at once

    const char* ordersSelect;     // up to its WHERE clause
    const char* ordersOrder;      // " ORDER BY …"
    const char* orderLinesSelect; // one order's lines ('?'), complete
    const char* linesSelect;      // up to its WHERE clause
    const char* linesOrder;
    const char* dateColumn;       // "d.j_jhrq"
    const char* statusCondition;  // "d.j_status=1"
    const char* notImported;      // the condition "显示已导入单据" lifts
    const char* warehouseColumn = "d.ck_sn";
    std::vector<const char*> keyFields;   // what the key may match in both modes
    std::vector<const char*> goodsFields; // and in the line mode
    std::vector<const char*> labelFields; // the current order in the label, two spaces apart

    const char* warehouseCaption; // "收货仓库："; nullptr: no warehouse box, every warehouse's orders
    const char* keyCaption;       // "供货商/单据号："
    // Fills the warehouse box, its first item standing for all warehouses.
    std::function<void(QComboBox&, foundation::Db&, const foundation::Session&)> fillWarehouses;
    // A whole order's number goes into the source-number box and the invoice and charge boxes
    // are cleared (a receipt); else those boxes stay as they are (a sale).
    bool wholeOrderTakesNumber = true;
};

class OrderImport : public FormDialog {
    Q_OBJECT
public:
    OrderImport(foundation::Db& db, foundation::Session& s, const OrderImportKind& kind, QWidget* parent = nullptr);
    ~OrderImport() override;

    const OrderImportKind& kind() const { return kind_; }

    // Shown modally over the window, whose boxes and lines it fills; the result code.
    int importInto(DocumentWindow& window);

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
    KeyBox* tKey3 = nullptr;
    PeriodBox* period = nullptr;
    QPushButton* btnSearch = nullptr;
    QCheckBox* chkYdr = nullptr;  // 显示已导入单据
    QCheckBox* chkYssl = nullptr; // 导入单据的原始数量
    QPushButton* btnOK = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnExit = nullptr;
    QStackedWidget* pages = nullptr;
    Grid* cxGridDdView = nullptr;   // orders
    QLabel* lDdInfo = nullptr;
    Grid* cxGridDdspView = nullptr; // the current order's lines
    Grid* cxGridMxView = nullptr;   // order lines
    QMenu* PopupMenu_Mx = nullptr;

private:
    void modeChanged();
    void showOrderLines();
    void takeHeader(const foundation::OrderHeader& h, bool wholeOrder);
    void finish();

    foundation::Db& db_;
    foundation::Session& s_;
    const OrderImportKind& kind_;
    const foundation::DocumentKind& orderKind_;
    foundation::NamedQuery ordersQuery_;
    foundation::NamedQuery orderLinesQuery_;
    foundation::NamedQuery linesQuery_;
    QPointer<DocumentWindow> window_;
    FormActions* actions_ = nullptr;
};

} // namespace tarv::ui
