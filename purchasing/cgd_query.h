#pragma once
// The order window's third tab: audited purchase orders of a period, per document with its lines
// or per line, with the quantities received so far, and the cancel of an order's audit.

#include "ui/document/querytab.h"

namespace tarv::purchasing {

inline constexpr auto orderCancelQuestion = "您的操作将取消审核当前的单据，确认吗？";
inline constexpr auto orderCancelOnlyDocumentsText = "取消审核操作只能在“单据表”进行。";

const ui::QueryTabKind& orderQueryKind();

class OrderQueryTab : public ui::QueryTab {
    Q_OBJECT
public:
    OrderQueryTab(foundation::Db& db, foundation::Session& s, QWidget* parent = nullptr);

    // period: tdate31, tdate32, btnMenu
    QComboBox* comCk3 = nullptr;
    ui::KeyBox* tKey3 = nullptr;
    QPushButton* btnSearch3 = nullptr;
    QRadioButton* rDjb = nullptr;
    QRadioButton* rMxb = nullptr;
    QWidget* RzPanel_Djb = nullptr;
    ui::Grid* cxGrid31View = nullptr; // Q_Cgd
    QLabel* LMsg = nullptr;
    ui::Grid* cxGrid32View = nullptr; // Q_Cgsp
    QWidget* RzPanel_Mxb = nullptr;
    ui::Grid* cxGrid33View = nullptr; // Q_Cgsp2
    QPushButton* btn_Chakan3 = nullptr;
    QPushButton* btn_Export3 = nullptr;
    QPushButton* btn_UnChk = nullptr;
    QPushButton* btn_Exit3 = nullptr;
};

} // namespace tarv::purchasing
