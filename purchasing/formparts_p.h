#pragma once
// What several purchasing forms build alike: grids over their queries, labels and menu actions
// under their names, the dates as shown and stored, and the session rules of
// the columns that the purchase lists show or hide.

#include "ui/grid/columns.h"

#include <vector>

class QAbstractItemModel;
class QAction;
class QDate;
class QLabel;
class QMenu;
class QWidget;

namespace tarv::foundation {
struct Session;
}

namespace tarv::ui {
class Grid;
}

namespace tarv::purchasing {

// A grid under its name over `model`, its rows told apart by `key`.
ui::Grid* makeGrid(const char* name, QWidget* parent, std::vector<ui::GridColumn> columns, std::vector<ui::GridFooter> footers,
                   QAbstractItemModel* model, const char* key = "id");

// The quantity total under a column.
ui::GridFooter quantitySum(const char* field);

QAction* namedAction(QMenu* menu, const char* name, const char* text);

// A label that shows a value, at least 140 wide.
QLabel* valueLabel(const char* name, QWidget* parent);

// Asked before the audits of every document listed are cancelled.
inline constexpr auto cancelAllAsk =
    "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），\r\n\r\n"
    "如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！";

// Dates as the forms show and store them.
inline constexpr auto dateFormat = "yyyy-MM-dd";
QString dateText(const QDate& date);

// The operator sees only the warehouses he is bound to: the binding is on and he is no
// administrator.
bool boundToWarehouses(const foundation::Session& s);

// Line discount columns: shown with the cost-price right, and only when the setting says so; an
// empty setting counts as off (unlike ui::costDiscountShown).
bool discountShownWhenSet(const foundation::SystemParameters& s);
bool originalNoShown(const foundation::SystemParameters& s);
bool freightShown(const foundation::SystemParameters& s);
bool contractShown(const foundation::SystemParameters& s);
bool paymentShown(const foundation::SystemParameters& s);

} // namespace tarv::purchasing
