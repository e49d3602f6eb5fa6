#pragma once
// The third tab of an order window (purchase or sales order): the audited orders of a period, per
// order with its lines and what the documents made from it delivered, or per line, and the cancel
// of an order's audit. Its statements and columns come from the order kind's descriptor; what is
// a side's own (captions, the price right, the tax and discount rules) is an OrderQueryShape:
//
//     const ui::OrderQueryShape shape{.prefix = "XD", .partyCaption = "客户名称", ...};
//     query = ui::OrderQueryTab::addTo(*this, db, s, shape, "销售订单查询", hooks);

#include "ui/document/querytab.h"

namespace tarv::ui {

class DocumentWindow;
struct DocumentWindowHooks;

struct OrderQueryShape {
    const char* prefix;             // the order kind
    const char* partyCaption;       // the order list's party column: "供货商"
    const char* partyLineCaption;   // the line list's: "供货商名称"
    const char* keyCaption;         // "单据号/备注/供货商信息："
    const char* payableCaption;     // "应付金额"
    const char* paidCaption;        // "实付金额"
    const char* movedCaption;       // what the documents made from it took: "采购数量"
    PriceRight priceRight;          // of its prices and amounts
    SessionRule taxShown;
    SessionRule discountShown;
    SessionRule originalNoShown;
    const char* rightsModule;
    int cancelRight;
    const char* warehouseCaption = "收货仓库：";
};

inline constexpr auto orderCancelQuestion = "您的操作将取消审核当前的单据，确认吗？";
inline constexpr auto orderCancelOnlyDocumentsText = "取消审核操作只能在“单据表”进行。";

// The query tab's descriptor for the shape, built once per shape.
const QueryTabKind& orderQueryKind(const OrderQueryShape& shape);

class OrderQueryTab : public QueryTab {
    Q_OBJECT
public:
    OrderQueryTab(foundation::Db& db, foundation::Session& s, const OrderQueryShape& shape, QWidget* parent = nullptr);

    // A third tab "caption" of the window holding the query: activations reset it, F2 there
    // searches it, the window previews its orders, and audits on the pending tab show up in it.
    static OrderQueryTab* addTo(DocumentWindow& window, foundation::Db& db, foundation::Session& s, const OrderQueryShape& shape,
                                const char* caption, DocumentWindowHooks& hooks);

    // period: tdate31, tdate32, btnMenu
    QComboBox* comCk3 = nullptr;
    KeyBox* tKey3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rMxb = nullptr;
    QWidget* RzPanel_Djb = nullptr;
    Grid* cxGrid31View = nullptr; // Q_Cgd
    QLabel* LMsg = nullptr;
    Grid* cxGrid32View = nullptr; // Q_Cgsp
    QWidget* RzPanel_Mxb = nullptr;
    Grid* cxGrid33View = nullptr; // Q_Cgsp2
    QPushButton* btn_Chakan3 = nullptr;
    QPushButton* btn_Export3 = nullptr;
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_Exit3 = nullptr;
};

} // namespace tarv::ui
