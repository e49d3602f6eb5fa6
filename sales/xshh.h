#pragma once
// The goods exchange window (商品换货): one document of goods given to a customer and goods the
// customer hands back, each line with its own quantity and price out (换出) and back (退回),
// booked as a sale when audited. Tab 1 enters it, tab 2 holds the pending exchanges, tab 3
// queries the audited ones and cancels their audit.

#include "shell/shell.h"
#include "ui/document/documentwindow.h"

class QPushButton;

namespace tarv::ui {
class Grid;
class QueryTab;
struct PendingTabKind;
} // namespace tarv::ui

namespace tarv::sales {

const ui::DocumentWindowKind& salesExchangeWindowKind();
// The pending exchanges: qvd_xshhd headers with status 0 and their qvd_xshhsp lines.
const ui::PendingTabKind& salesExchangePendingKind();

class TF_Xshh : public ui::DocumentWindow {
    Q_OBJECT
public:
    explicit TF_Xshh(const shell::FormContext& c);

    // Tab 3: the query tab; its print and cancel-all are the window's own.
    void btn_Prin3Click();
    void btn_UnChkAllClick();

    QWidget* cxTab3 = nullptr;
    ui::QueryTab* query = nullptr;
    QPushButton* btn_Prin3 = nullptr;
    QPushButton* btn_UnChkAll = nullptr;

private:
    void buildQueryTab();
    void showQueryButtons();

    foundation::Db& db_;
    foundation::Session& s_;
    shell::FormRegistry& forms_;
};

} // namespace tarv::sales
