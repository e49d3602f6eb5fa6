/*
 * Lists the quantity and amount sold per goods, and in a second form the single lines of one
 * goods. The statistics form opens the detail form from its current row: the period and the goods
 * name go straight into the detail's controls, while the goods number travels through formGoodsNo
 * in the session. Every search of the detail form reads that number, so it has to be set before
 * the form runs and kept until it closes.
 */
#include "members/posxs_tj.h"

#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

using ui::PriceRight;

// The button is spelled btn_Chakan here and btn_ChaKan in the table below; each has to match the
// name used in its own form's constructor. Opening the lines needs no right in this table, while
// printing needs the one for sales prices.
const std::vector<ui::FormAction<TF_Posxs_Tj>> tjActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Tj::btnSearchClick},
    {.control = "btn_Chakan", .run = &TF_Posxs_Tj::btn_ChakanClick},
    {.control = "btn_Prin", .enabled = &TF_Posxs_Tj::maySeeSalesPrice, .run = &TF_Posxs_Tj::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Posxs_Tj::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Tj::btn_ExitClick},
};

const std::vector<ui::FormAction<TF_Posxs_Tjmx>> tjmxActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Tjmx::btnSearchClick},
    {.control = "btn_ChaKan", .enabled = &TF_Posxs_Tjmx::maySeeSalesPrice, .run = &TF_Posxs_Tjmx::btn_ChaKanClick},
    {.control = "btn_Export", .run = &TF_Posxs_Tjmx::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Tjmx::btn_ExitClick},
};

// btn_ChakanClick() reads g_sn and gname from the current row to open the detail form, so these
// two names are used beyond the display.
const std::vector<ui::GridColumn> goodsTotalColumns = {
    tillText("g_sn", "商品编号", 100),
    tillText("gname", "商品名称", 200),
    tillQuantity("sl", "数量"),
    tillMoney("zje", "金额", PriceRight::SalesPrice),
};

// The discount rate hangs on the same right as the unit price and the total, so the three appear
// or disappear together.
const std::vector<ui::GridColumn> goodsLineColumns = {
    tillText("pos_xsrq", "开单日期", 130),
    tillText("gl_djh", "单据号", 120),
    tillMoney("pos_dj", "单价", PriceRight::SalesPrice),
    tillText("dw_name", "单位", 50),
    {.field = "pos_dzl", .caption = "打折率", .pattern = "0.00", .priceRight = PriceRight::SalesPrice, .kind = ui::ColumnKind::Number},
    tillQuantity("pos_sl", "数量"),
    tillMoney("pos_zje", "总金额", PriceRight::SalesPrice),
    tillText("a_name", "收银员"),
};

} // namespace

// ---------------------------------------------------------------- 商品销售明细

TF_Posxs_Tjmx::TF_Posxs_Tjmx(const shell::FormContext& c) : TillReport(c), Q_Postjmx(c.db, QStringLiteral("Q_Postjmx"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Tjmx"));
    setWindowTitle(QStringLiteral("商品销售明细"));
    period = newPeriod("tdate1", "tdate2", "btnMenu");
    // Stays empty here; the form that opens this one writes the goods name into it.
    g_name = ui::named(new QLabel(this), "g_name");
    comAdmin = ui::named(new QComboBox(this), "comAdmin");
    comAdmin->setMinimumWidth(120);
    cxGridView = ui::newGrid("cxGridView", goodsLineColumns,
                             {ui::GridFooter::count(QStringLiteral("pos_xsrq"), QStringLiteral("单据数：")),
                              tillSum("pos_sl", ui::ColumnKind::Quantity), tillSum("pos_zje")},
                             Q_Postjmx, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("查询时间：", this), period, ui::caption("商品名称：", this), g_name, ui::caption("收银员：", this),
                              comAdmin, ui::actionButton("btnSearch", "查询(F2)", this)));
    layout->addWidget(tillRow(this, ui::actionButton("btn_ChaKan", "查看单据", this), ui::actionButton("btn_Export", "导出", this),
                              ui::actionButton("btn_Exit", "退出", this)));
    layout->addWidget(cxGridView, 1);
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    connect(cxGridView, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    actions_ = new ui::FormActions(*this, tjmxActions);
    resize(900, 560);
}

// The period is not set here, since the opener has already put its own into the box and a default
// would overwrite it. The cashiers are filled in before the search because the search reads the
// one chosen.
void TF_Posxs_Tjmx::FormActivate()
{
    fillCashiers(*comAdmin);
    cxGridView->applySession(s_);
    btnSearchClick();
}

void TF_Posxs_Tjmx::hideEvent(QHideEvent* event)
{
    Q_Postjmx.close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Tjmx::btnSearchClick()
{
    // The goods number comes from the session and not from a control, so a repeated search with
    // another period or cashier stays on the same goods.
    open(Q_Postjmx, goodsLines(scopeOf(*period), s_.formGoodsNo, chosenCashier(*comAdmin)));
}

void TF_Posxs_Tjmx::btn_ChaKanClick()
{
    viewCurrentReceipt(*cxGridView);
}

void TF_Posxs_Tjmx::btn_ExportClick()
{
    exportGrid(*cxGridView);
}

void TF_Posxs_Tjmx::btn_ExitClick()
{
    close();
}

// ---------------------------------------------------------------- POS 商品销售统计

TF_Posxs_Tj::TF_Posxs_Tj(const shell::FormContext& c) : TillReport(c), Q_Postj(c.db, QStringLiteral("Q_Postj"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Tj"));
    setWindowTitle(QStringLiteral("POS 商品销售统计"));
    period = newPeriod("tdate1", "tdate2", "btnMenu");
    tkey = ui::named(new ui::KeyBox(this), "tkey");
    tkey->setMinimumWidth(160);
    cxGridView = ui::newGrid("cxGridView", goodsTotalColumns,
                             {ui::GridFooter::count(QStringLiteral("g_sn")), tillSum("sl", ui::ColumnKind::Quantity), tillSum("zje")}, Q_Postj,
                             this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("销售日期：", this), period, ui::caption("商品信息：", this), tkey,
                              ui::actionButton("btnSearch", "查询(F2)", this)));
    layout->addWidget(tillRow(this, ui::actionButton("btn_Chakan", "查看明细", this), ui::actionButton("btn_Prin", "打印", this),
                              ui::actionButton("btn_Export", "导出", this), ui::actionButton("btn_Exit", "退出", this)));
    layout->addWidget(cxGridView, 1);
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    connect(cxGridView, &ui::Grid::activated, this, [this] { btn_ChakanClick(); });
    actions_ = new ui::FormActions(*this, tjActions);
    resize(800, 560);
}

// Every activation starts again with this month and no search text. Both are set before the
// search, which reads them.
void TF_Posxs_Tj::FormActivate()
{
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    tkey->clear();
    cxGridView->applySession(s_);
    btnSearchClick();
    actions_->refresh();
}

void TF_Posxs_Tj::btnSearchClick()
{
    open(Q_Postj, goodsStatistics(scopeOf(*period), tillKey(tkey->text())));
}

// Leaves without touching the session when there is no row or the detail form can't be had.
void TF_Posxs_Tj::btn_ChakanClick()
{
    if (cxGridView->rowCount() == 0) return;
    // The row is taken into a local first, so the number and the name below come from the same
    // goods.
    const ui::GridRow row = cxGridView->current();
    auto* detail = forms_.form<TF_Posxs_Tjmx>(QStringLiteral("TF_Posxs_Tjmx"));
    if (!detail) return;
    // Has to be set before exec(), because the detail form searches with it as soon as it is
    // activated.
    s_.formGoodsNo = row.text(QStringLiteral("g_sn"));
    // Copies the dates in the box, so the lines cover the period currently entered here.
    detail->period->setRange({period->from(), period->to()});
    detail->g_name->setText(row.text(QStringLiteral("gname")));
    // Uses the same name as the lookup above, so the form that runs is the one just filled in.
    forms_.exec(QStringLiteral("TF_Posxs_Tjmx"));
    // Cleared only after the detail form has ended, as its searches need the number until then.
    // Left in place, it would still be in the session for whatever reads it next.
    s_.formGoodsNo.clear();
}

void TF_Posxs_Tj::btn_PrinClick()
{
    printList("postj", "frxDBDataset1", Q_Postj, period);
}

void TF_Posxs_Tj::btn_ExportClick()
{
    exportGrid(*cxGridView);
}

void TF_Posxs_Tj::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
