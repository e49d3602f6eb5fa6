/*
 * Gives the till report windows their common parts: column and footer builders, filter boxes, and
 * the paths to export, print and receipt view. A window builds its period and boxes here, turns
 * them into a TillScope and plain filter values, and passes the resulting statement to open.
 * Printing and viewing then work from the rows already loaded. The connection, session and form
 * registry are borrowed from the FormContext and must outlive the window.
 */
#include "members/tillreport.h"

#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"
#include "ui/posslip.h"
#include "ui/report.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QToolButton>

namespace tarv::members {

ui::GridColumn tillText(const char* field, const char* caption, int width)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .width = width};
}

ui::GridColumn tillMoney(const char* field, const char* caption, ui::PriceRight right)
{
    // No width is given, so the column keeps the default of GridColumn.
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .priceRight = right, .kind = ui::ColumnKind::Amount};
}

ui::GridColumn tillQuantity(const char* field, const char* caption)
{
    return ui::quantityColumn(field, caption);
}

ui::GridFooter tillSum(const char* field, ui::ColumnKind kind)
{
    return ui::GridFooter::sum(QString::fromLatin1(field), kind);
}

std::vector<ui::GridColumn> receiptAmountColumns(const char* voucherCaption)
{
    return {tillMoney("pos_yfje", "应收金额"), tillMoney("pos_sfje", "实收金额"), tillMoney("pos_mlje", "抹零金额"), tillMoney("pos_xj", "现金"),
            tillMoney("pos_czk", "储值卡"),    tillMoney("pos_yhk", "银行卡"),    tillMoney("pos_djq", voucherCaption), tillMoney("pos_wxje", "微信"),
            tillMoney("pos_zfbje", "支付宝"),  tillMoney("pos_zlje", "找零金额")};
}

std::vector<ui::GridFooter> receiptAmountSums()
{
    std::vector<ui::GridFooter> sums;
    // These fields repeat those of receiptAmountColumns; a payment column added there needs its
    // sum added here.
    for (const char* f : {"pos_yfje", "pos_sfje", "pos_mlje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje", "pos_zlje"})
        sums.push_back(tillSum(f));
    return sums;
}

QWidget* tillRowOf(QWidget* parent, std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding a widget to the layout makes `row` its parent, so the row deletes it. The stretch
    // after the loop takes the spare width and keeps the widgets at the left.
    for (QWidget* w : widgets) layout->addWidget(w);
    layout->addStretch(1);
    return row;
}

TillReport::TillReport(const shell::FormContext& c) : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session) {}

ui::PeriodBox* TillReport::newPeriod(const char* from, const char* to, const char* menu)
{
    // The date is passed as a function, so the box asks the session's clock when it needs the day
    // and not just once at construction.
    auto* p = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    p->tdate1->setObjectName(QLatin1String(from));
    p->tdate2->setObjectName(QLatin1String(to));
    p->btnMenu->setObjectName(QLatin1String(menu));
    return p;
}

TillScope TillReport::scopeOf(const ui::PeriodBox& period) const
{
    return tillScope(s_, period.from(), period.to());
}

void TillReport::fillCashiers(QComboBox& box, bool withAll)
{
    ui::fillOperatorCombo(box, db_, s_, withAll ? QString::fromUtf8(allCashiersCaption) : QString());
    // An empty box is left without a choice, since there is no entry 0 to select.
    if (box.count() > 0) box.setCurrentIndex(0);
}

void TillReport::fillHandlers(QComboBox& box)
{
    ui::fillStaffCombo(box, db_, s_, QStringLiteral("u_xs"), QString::fromUtf8(allHandlersCaption));
    if (box.count() > 0) box.setCurrentIndex(0);
}

QString TillReport::chosenCashier(const QComboBox& box)
{
    // Returns the operator's name as shown, not a code, unlike chosenHandler.
    return box.currentText() == QString::fromUtf8(allCashiersCaption) ? QString() : box.currentText();
}

QString TillReport::chosenHandler(const QComboBox& box)
{
    // The index is tested first, so a box with nothing chosen counts as no filter and
    // chosenComboCode is not asked for a missing entry.
    if (box.currentIndex() < 0 || box.currentText() == QString::fromUtf8(allHandlersCaption)) return {};
    return ui::chosenComboCode(box);
}

void TillReport::open(foundation::NamedQuery& query, const TillStatement& st)
{
    foundation::openQuery(query, st.sql, st.params);
}

void TillReport::exportGrid(ui::Grid& grid)
{
    if (grid.rowCount() > 0) grid.exportToExcel();
}

void TillReport::printList(const char* templateName, const char* dataset, const foundation::NamedQuery& rows, const ui::PeriodBox* period)
{
    // Leaves before the template is loaded, so an empty list opens no preview. `period` may be
    // null, and then date1 and date2 are not set.
    if (rows.rowCount() == 0) return;
    platform::report::Report r;
    r.load(ui::reportFile(QString::fromLatin1(templateName)));
    if (period) {
        r.setVariable(QStringLiteral("date1"), period->from().toString(QStringLiteral("yyyy-MM-dd")));
        r.setVariable(QStringLiteral("date2"), period->to().toString(QStringLiteral("yyyy-MM-dd")));
    }
    // The report gets a pointer to the caller's rows, not a copy, so they must stay open until the
    // preview returns. The datasets are cleared afterwards to drop that pointer.
    r.setDataset(QString::fromLatin1(dataset), &rows);
    ui::previewReport(r);
    r.clearDatasets();
}

void TillReport::viewReceipt(const QString& number)
{
    // The price right is tested here, so viewCurrentReceipt and direct callers are held to the
    // same rule.
    if (!number.isEmpty() && maySeeSalesPrice()) ui::printPosSlip(db_, frxReport1, number);
}

bool TillReport::maySeeSalesPrice() const
{
    return s_.canSeeSalesPrice;
}

bool TillReport::maySeePrices() const
{
    return s_.canSeeSalesPrice && s_.canSeeCostPrice;
}

void TillReport::viewCurrentReceipt(const ui::Grid& grid, const char* field)
{
    if (grid.rowCount() == 0) return;
    // A row with an empty number needs no test here, as viewReceipt ignores it.
    viewReceipt(grid.currentValue(QLatin1String(field)).toString());
}

} // namespace tarv::members
