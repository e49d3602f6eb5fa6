/*
 * Works out the sales commission of the employees for a period and lists it. Every search first
 * lets computeTillCommission() produce the rows for the current operator and then opens the grid's
 * query on the rows of that same operator name, so the two calls must keep their order and agree
 * on the name. FormActivate() fills the period and the employee box before it runs the first
 * search, because the search reads both.
 */
#include "members/posxs_tc.h"

#include "members/tillcommission.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/xlsxexport.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QHideEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

const std::vector<ui::FormAction<TF_Posxs_Tc>> tcActions = {
    {.control = "btnSearch2", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Tc::btnSearch2Click},
    {.control = "btn_Export2", .run = &TF_Posxs_Tc::btn_Export2Click},
    {.control = "btn_Exit2", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Tc::btn_Exit2Click},
};

// Takes the column by value and returns the changed copy, so it can wrap a helper call inside the
// table below. The column stays defined and is merely not visible.
ui::GridColumn hidden(ui::GridColumn c)
{
    c.visible = false;
    return c;
}

// The field names say little about their contents here; the captions do, as with hz_kc for the
// sales amount. The rate is shown with four decimals, so 0.0125 appears in full.
const std::vector<ui::GridColumn> commissionColumns = {
    tillText("g_sn", "业务员编号", 90),
    tillText("hz_txt1", "业务员姓名", 90),
    tillText("hz_txt2", "统计类别", 150),
    tillMoney("hz_kc", "销售金额"),
    tillMoney("hz_kczje", "可提成金额"),
    hidden(tillMoney("hz_rksl", "销售毛利")),
    hidden(tillMoney("hz_rkzje", "可提成毛利")),
    tillQuantity("hz_cksl", "提成数量"),
    hidden(tillMoney("hz_glkc", "最低提成毛利")),
    {.field = QStringLiteral("hz_glkczje"), .caption = QStringLiteral("提成比例"), .pattern = QStringLiteral("0.0000"), .kind = ui::ColumnKind::Number},
    tillMoney("hz_ckzje", "提成金额"),
};

} // namespace

TF_Posxs_Tc::TF_Posxs_Tc(const shell::FormContext& c) : TillReport(c), Q_Xstj5(c.db, QStringLiteral("Q_Xstj5"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Tc"));
    setWindowTitle(QStringLiteral("POS销售提成"));
    period = newPeriod("tdate3", "tdate4", "btnMenu1");
    comUser1 = ui::named(new QComboBox(this), "comUser1");
    comUser1->setMinimumWidth(120);
    comTcfs = ui::named(new QComboBox(this), "comTcfs");
    // The position of an entry is handed on as the commission kind, so the third entry means kind
    // 2 and the order of this list carries meaning.
    comTcfs->addItems(tillCommissionKinds());
    comTcfs->setCurrentIndex(0);
    // The rate and the lowest commissionable profit get no sum, as adding them over rows would
    // give no useful figure.
    cxGrid4View = ui::newGrid("cxGrid4View", commissionColumns,
                              {ui::GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("记录数:")), tillSum("hz_kc"), tillSum("hz_kczje"),
                               tillSum("hz_rksl"), tillSum("hz_rkzje"), tillSum("hz_cksl", ui::ColumnKind::Quantity), tillSum("hz_ckzje")},
                              Q_Xstj5, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("查询日期：", this), period, ui::caption("业务员名称：", this), comUser1, comTcfs,
                              ui::actionButton("btnSearch2", "统计(F2)", this)));
    layout->addWidget(tillRow(this, ui::actionButton("btn_Export2", "导出", this), ui::actionButton("btn_Exit2", "退出", this)));
    layout->addWidget(cxGrid4View, 1);
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    actions_ = new ui::FormActions(*this, tcActions);
    resize(900, 560);
}

// The kind box is left alone, so the last kind chosen holds when the form is activated again,
// while period and employee start afresh.
void TF_Posxs_Tc::FormActivate()
{
    s_.formCustomerNo.clear();
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    ui::fillStaffCombo(*comUser1, db_, s_, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
    if (comUser1->count() > 0) comUser1->setCurrentIndex(0);
    btnSearch2Click();
    s_.formKey.clear();
    cxGrid4View->applySession(s_);
}

void TF_Posxs_Tc::hideEvent(QHideEvent* event)
{
    Q_Xstj5.close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Tc::btnSearch2Click()
{
    // No selection and the entry for all employees both end as an empty code, which names no
    // single employee.
    QString employee = comUser1->currentIndex() < 0 ? QString() : ui::chosenComboCode(*comUser1);
    if (employee == QLatin1String(ui::allItemKey)) employee.clear();
    // With nothing selected the index is -1, which max() turns into kind 0, the first entry.
    computeTillCommission(db_, {.scope = scopeOf(*period), .employee = employee, .kind = std::max(0, comTcfs->currentIndex()),
                                .operatorName = s_.operatorName});
    open(Q_Xstj5, tillCommissionRows(s_.operatorName));
}

// Unlike the other lists, an empty commission list is written too.
void TF_Posxs_Tc::btn_Export2Click()
{
    ui::exportToExcelEvenEmpty(*cxGrid4View);
}

void TF_Posxs_Tc::btn_Exit2Click()
{
    close();
}

} // namespace tarv::members
