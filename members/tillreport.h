#pragma once
// What every till report window shares: the period with its date menu, the cashier and handler
// boxes, export, the printed list with its period, and the receipt view. The windows of the
// till's journal, member and cashier statistics, cash in and out and goods statistics stand on
// it, as do the ranking and commission windows.

#include "foundation/db/dbo.h"
#include "members/tillreports.h"
#include "platform/report/report.h"
#include "shell/formregistry.h"
#include "ui/grid/columns.h"
#include "ui/formkit.h"

#include <initializer_list>
#include <vector>

class QComboBox;

namespace tarv::ui {
class Grid;
class PeriodBox;
} // namespace tarv::ui

namespace tarv::members {

inline constexpr auto allCashiersCaption = "所有收银员";
inline constexpr auto allHandlersCaption = "所有经办人";

// Columns and footers of the till lists.
ui::GridColumn tillText(const char* field, const char* caption, int width = 80);
ui::GridColumn tillMoney(const char* field, const char* caption, ui::PriceRight right = ui::PriceRight::None);
ui::GridColumn tillQuantity(const char* field, const char* caption);
ui::GridFooter tillSum(const char* field, ui::ColumnKind kind = ui::ColumnKind::Amount);

// 应收金额 … 找零金额 of a receipt, the voucher under the window's own caption, and their sums.
std::vector<ui::GridColumn> receiptAmountColumns(const char* voucherCaption);
std::vector<ui::GridFooter> receiptAmountSums();

// A row of a window's filter bar or buttons, left aligned.
QWidget* tillRowOf(QWidget* parent, std::initializer_list<QWidget*> widgets);
template <class... W>
QWidget* tillRow(QWidget* parent, W*... widgets)
{
    return tillRowOf(parent, {static_cast<QWidget*>(widgets)...});
}

class TillReport : public ui::FormDialog {
    Q_OBJECT
public:
    explicit TillReport(const shell::FormContext& c);

    // The receipt the till printed, as a preview; nothing for an empty number, and nothing for
    // an operator without 显示商品销售价: the receipt shows its unit prices.
    void viewReceipt(const QString& number);

    // The price rights every till report applies to its receipt view and printed lists.
    bool maySeeSalesPrice() const;
    bool maySeePrices() const; // sales and cost prices both

protected:
    ui::PeriodBox* newPeriod(const char* from, const char* to, const char* menu);
    TillScope scopeOf(const ui::PeriodBox& period) const;
    // The box's operators after "所有收银员" (administrators only), or without an all entry; the
    // first entry chosen.
    void fillCashiers(QComboBox& box, bool withAll = true);
    void fillHandlers(QComboBox& box);
    // Empty for the all entries.
    static QString chosenCashier(const QComboBox& box);
    static QString chosenHandler(const QComboBox& box);

    void open(foundation::NamedQuery& query, const TillStatement& st);
    // Nothing for an empty grid; the save dialog writes the grid as shown.
    static void exportGrid(ui::Grid& grid);
    // The template of report/ over the list, its period in date1 and date2; nothing for an
    // empty list.
    void printList(const char* templateName, const char* dataset, const foundation::NamedQuery& rows, const ui::PeriodBox* period);
    // A receipt view through the grid's current row; nothing for an empty grid.
    void viewCurrentReceipt(const ui::Grid& grid, const char* field = "gl_djh");

    shell::FormRegistry& forms_;
    foundation::Db& db_;
    foundation::Session& s_;
    platform::report::Report frxReport1;
};

} // namespace tarv::members
