/*
 * Reports what the cashiers took over a span of dates and times, either as the single lines sold
 * or as one total per cashier with the current cashier's receipts underneath. summaryShown() holds
 * the choice between the two, and searching, viewing, printing and exporting ask it so that they
 * work on the panel in front. A search opens the query of that mode; in the summary it goes on to
 * setSyyDetail(), which also runs when another summary row becomes current. FormActivate() sets
 * the filters before the first search, and hiding the form closes the three queries.
 */
#include "members/posxs_sytj.h"

#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

using ui::GridFooter;
using ui::PriceRight;

// The control strings repeat the names given to the buttons in the constructor, so renaming a
// button means changing both. mayPrint() depends on the mode shown, which is why showMode()
// refreshes these actions.
const std::vector<ui::FormAction<TF_Posxs_Sytj>> sytjActions = {
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Sytj::btnSearchClick},
    {.control = "btn_ChaKan", .enabled = &TF_Posxs_Sytj::maySeeSalesPrice, .run = &TF_Posxs_Sytj::btn_ChaKanClick},
    {.control = "btn_Prin", .enabled = &TF_Posxs_Sytj::mayPrint, .run = &TF_Posxs_Sytj::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Posxs_Sytj::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Sytj::btn_ExitClick},
};

bool lineDiscountShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.lineDiscountEnabled);
}

// Cost, total cost and profit hang on the cost price right, unit price and total on the sales
// price right, so a user may hold one without the other. mayPrint() has to match this split for
// the detail.
const std::vector<ui::GridColumn> cashierLineColumns = {
    tillText("pos_xsrq", "销售时间", 130),
    tillText("gl_djh", "单据号", 120),
    tillText("hy_bh", "会员卡号"),
    tillText("hy_name", "会员姓名"),
    tillText("g_sn", "商品编号", 90),
    tillText("g_name", "商品名称", 140),
    tillText("dw_name", "单位", 50),
    tillText("gg_name", "规格型号"),
    tillMoney("pos_dj", "单价", PriceRight::SalesPrice),
    tillMoney("pos_cbj", "成本价", PriceRight::CostPrice),
    {.field = "pos_dzl", .caption = "打折率", .pattern = "0.00", .kind = ui::ColumnKind::Number, .shown = &lineDiscountShown},
    tillQuantity("pos_sl", "数量"),
    tillMoney("pos_zcb", "总成本", PriceRight::CostPrice),
    tillMoney("pos_zje", "总金额", PriceRight::SalesPrice),
    tillMoney("lr", "毛利", PriceRight::CostPrice),
    tillText("a_name", "收银员"),
    tillText("u_name", "导购"),
};

// setSyyDetail() reads a_name from the current row to pick the receipts, so the field name must
// stay the same in both places.
const std::vector<ui::GridColumn> cashierSummaryColumns = {
    tillText("sn", "收银员编号"),
    tillText("a_name", "收银员名称", 120),
    tillMoney("yfje", "应收金额"),
    tillMoney("sfje", "实收金额"),
};

std::vector<ui::GridColumn> cashierReceiptColumns()
{
    std::vector<ui::GridColumn> c = {tillText("gl_djh", "单据号", 120), tillText("pos_xsrq", "开单日期", 130)};
    for (ui::GridColumn& amount : receiptAmountColumns("代金券")) c.push_back(std::move(amount));
    // The elements of a braced list are const, so each is copied into the loop variable first and
    // that copy is moved into the vector.
    for (ui::GridColumn text : {tillText("pos_note", "备注", 120), tillText("hy_bh", "会员卡号"), tillText("hy_name", "会员名称")}) c.push_back(std::move(text));
    return c;
}

std::vector<ui::GridFooter> cashierReceiptFooters()
{
    std::vector<ui::GridFooter> f = receiptAmountSums();
    f.push_back(GridFooter::count(QStringLiteral("gl_djh")));
    return f;
}

// Both parts are zero-padded and run from year to second, so comparing stamps as text orders them
// by time. Five past eight in the morning ends the stamp with "08:05:00".
QString periodStamp(const QDate& d, const QTime& t)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

// Seconds are shown because the default end of the period, 23:59:59, would otherwise hide part of
// its value.
QTimeEdit* periodTimeBox(const char* name, QWidget* parent)
{
    auto* t = ui::named(new ui::TimeEdit(parent), name);
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

} // namespace

TF_Posxs_Sytj::TF_Posxs_Sytj(const shell::FormContext& c)
    : TillReport(c), Q_Nzjs(c.db, QStringLiteral("Q_Nzjs"), this), Q_Possytj(c.db, QStringLiteral("Q_Possytj"), this),
      Q_Possytj1(c.db, QStringLiteral("Q_Possytj1"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Sytj"));
    setWindowTitle(QStringLiteral("收银员收银统计"));
    period = newPeriod("tdate1", "tdate2", "btnMenu");
    ttime1 = periodTimeBox("ttime1", this);
    ttime2 = periodTimeBox("ttime2", this);
    comAdmin = ui::named(new QComboBox(this), "comAdmin");
    comAdmin->setMinimumWidth(120);
    rMxb = ui::named(new QRadioButton(QStringLiteral("明细表"), this), "rMxb");
    rHzb = ui::named(new QRadioButton(QStringLiteral("汇总表"), this), "rHzb");

    RzPanel_Mxb = ui::named(new QWidget(this), "RzPanel_Mxb");
    cxGrid2View = ui::newGrid("cxGrid2View", cashierLineColumns,
                              {GridFooter::count(QStringLiteral("pos_xsrq")), tillSum("pos_zje"), tillSum("pos_sl", ui::ColumnKind::Quantity),
                               tillSum("lr"), tillSum("pos_zcb")},
                              Q_Nzjs, RzPanel_Mxb);
    auto* mxb = new QVBoxLayout(RzPanel_Mxb);
    mxb->setContentsMargins(0, 0, 0, 0);
    mxb->addWidget(cxGrid2View);

    RzPanel_Hzb = ui::named(new QWidget(this), "RzPanel_Hzb");
    cxGridView = ui::newGrid("cxGridView", cashierSummaryColumns, {GridFooter::count(QStringLiteral("sn")), tillSum("yfje"), tillSum("sfje")}, Q_Possytj,
                             RzPanel_Hzb);
    auto* bottom = ui::named(new QWidget(RzPanel_Hzb), "RzPanel_Bott1");
    lMsg = ui::named(new QLabel(bottom), "lMsg");
    cxGrid12View = ui::newGrid("cxGrid12View", cashierReceiptColumns(), cashierReceiptFooters(), Q_Possytj1, bottom);
    auto* bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(tillRow(bottom, ui::caption("收银员收银明细：", bottom), lMsg));
    bl->addWidget(cxGrid12View);
    auto* hzb = new QVBoxLayout(RzPanel_Hzb);
    hzb->setContentsMargins(0, 0, 0, 0);
    hzb->addWidget(cxGridView, 1);
    hzb->addWidget(bottom, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("查询时间：", this), period, ttime1, ui::caption("至：", this), ttime2, ui::caption("收银员：", this),
                              comAdmin, ui::actionButton("btnSearch", "查询(F2)", this), rMxb, rHzb));
    layout->addWidget(tillRow(this, ui::actionButton("btn_ChaKan", "查看单据", this), ui::actionButton("btn_Prin", "打印", this),
                              ui::actionButton("btn_Export", "导出", this), ui::actionButton("btn_Exit", "退出", this)));
    // Both panels take the same stretch; showMode() hides one of them, and the other gets the
    // whole space.
    layout->addWidget(RzPanel_Mxb, 1);
    layout->addWidget(RzPanel_Hzb, 1);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    // The two radio buttons exclude each other, so a change in either direction toggles rHzb once.
    // Listening to this one alone gives a single search per change, and activating_ holds that
    // search back while FormActivate() is still setting the filters.
    connect(rHzb, &QRadioButton::toggled, this, [this] {
        showMode();
        if (!activating_) btnSearchClick();
    });
    // Another cashier chosen in the summary shows that cashier's receipts.
    connect(cxGridView, &ui::Grid::currentRowChanged, this, [this] { setSyyDetail(); });
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid12View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    actions_ = new ui::FormActions(*this, sytjActions);
    resize(1100, 650);
}

// The child widgets are deleted by the base class after this class's queries are gone. Cutting
// these connections first keeps a late toggle or row change from running a lambda that uses a
// destroyed query.
TF_Posxs_Sytj::~TF_Posxs_Sytj()
{
    disconnect(rHzb, nullptr, this, nullptr);
    disconnect(cxGridView, nullptr, this, nullptr);
}

void TF_Posxs_Sytj::FormActivate()
{
    activating_ = true;
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    ttime1->setTime(QTime(0, 0, 0));
    ttime2->setTime(QTime(23, 59, 59));
    lMsg->clear();
    fillCashiers(*comAdmin);
    rMxb->setChecked(true);
    // Called directly because setChecked() on a button that is already checked emits nothing, and
    // on the first activation rHzb was not checked before, so its toggled signal stays silent too.
    showMode();
    activating_ = false;
    for (ui::Grid* g : {cxGrid2View, cxGridView, cxGrid12View}) g->applySession(s_);
    btnSearchClick();
    actions_->refresh();
}

void TF_Posxs_Sytj::hideEvent(QHideEvent* event)
{
    for (foundation::NamedQuery* q : {&Q_Nzjs, &Q_Possytj, &Q_Possytj1}) q->close();
    TillReport::hideEvent(event);
}

// Keeps exactly one panel visible and lets the print right be judged again for the new mode.
void TF_Posxs_Sytj::showMode()
{
    RzPanel_Hzb->setVisible(summaryShown());
    RzPanel_Mxb->setVisible(!summaryShown());
    if (actions_) actions_->refresh();
}

// The detail prints cost and profit beside the prices; the summary only what was taken.
bool TF_Posxs_Sytj::mayPrint() const
{
    return summaryShown() ? maySeeSalesPrice() : maySeePrices();
}

bool TF_Posxs_Sytj::summaryShown() const
{
    return rHzb->isChecked();
}

// The times belong to the two ends of the span, not to each day: the 1st to the 3rd with 08:00:00
// and 12:00:00 runs from the morning of the 1st to noon on the 3rd. They replace the bounds that
// scopeOf() took from the dates alone.
TillScope TF_Posxs_Sytj::scope() const
{
    TillScope sc = scopeOf(*period);
    sc.from = periodStamp(period->from(), ttime1->time());
    sc.to = periodStamp(period->to(), ttime2->time());
    return sc;
}

void TF_Posxs_Sytj::btnSearchClick()
{
    const QString cashier = chosenCashier(*comAdmin);
    // Only the query of the mode in front is opened. The other one catches up when the mode is
    // switched, since that searches again.
    if (!summaryShown()) {
        open(Q_Nzjs, cashierLines(scope(), cashier));
        return;
    }
    open(Q_Possytj, cashierSummary(scope(), cashier));
    if (cxGridView->rowCount() > 0) cxGridView->setCurrentRow(0);
    // Called even though a row was just made current: the grid may have reported no change, and
    // with no rows at all the old receipts still have to go.
    setSyyDetail();
}

void TF_Posxs_Sytj::setSyyDetail()
{
    // Without a current cashier the receipts and the name are cleared, so those of an earlier
    // search don't stay under an empty summary.
    if (cxGridView->rowCount() == 0 || cxGridView->currentRow() < 0) {
        Q_Possytj1.close();
        lMsg->clear();
        return;
    }
    const QString name = cxGridView->current().text(QStringLiteral("a_name"));
    lMsg->setText(name);
    open(Q_Possytj1, cashierReceipts(scope(), name));
}

void TF_Posxs_Sytj::btn_ChaKanClick()
{
    // The summary's totals carry no receipt number, so there the receipt comes from the lower
    // grid.
    viewCurrentReceipt(summaryShown() ? *cxGrid12View : *cxGrid2View);
}

void TF_Posxs_Sytj::btn_PrinClick()
{
    if (!mayPrint()) return;
    // The summary prints the totals per cashier, not the receipts below them. Report name, dataset
    // name and query belong together in each branch.
    if (summaryShown()) printList("possytj1", "frxDBDataset2", Q_Possytj, nullptr);
    else printList("possytj2", "frxDBDataset3", Q_Nzjs, nullptr);
}

void TF_Posxs_Sytj::btn_ExportClick()
{
    exportGrid(summaryShown() ? *cxGridView : *cxGrid2View);
}

void TF_Posxs_Sytj::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
