/*
 * Lists the till's receipts on one page and their goods lines on another. The pages are
 * independent: each has its own period, filters, query, grid and row of buttons, and the handlers
 * ending in 2 serve the second. FormActivate resets both pages but searches only the first; the
 * second is searched each time it comes to the front. F2 is shared and goes to whichever page is
 * showing. Hiding the window closes both queries, so rows have to be fetched again afterwards.
 */
#include "members/posxs_lsz.h"

#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::members {

namespace {

using ui::GridFooter;
using ui::PriceRight;

// F2 has an entry of its own without a control, because both search buttons advertise it and f2Key
// has to pick between them by page. Escape is bound once, to the first exit button; the second
// exit button shares the handler but needs no key.
const std::vector<ui::FormAction<TF_Posxs_Lsz>> lszActions = {
    {.control = "btnSearch", .run = &TF_Posxs_Lsz::btnSearchClick},
    {.control = "btnSearch2", .run = &TF_Posxs_Lsz::btnSearch2Click},
    {.keys = {Qt::Key_F2}, .run = &TF_Posxs_Lsz::f2Key},
    {.control = "btn_ChaKan", .enabled = &TF_Posxs_Lsz::maySeeSalesPrice, .run = &TF_Posxs_Lsz::btn_ChaKanClick},
    {.control = "btnChakan2", .enabled = &TF_Posxs_Lsz::maySeeSalesPrice, .run = &TF_Posxs_Lsz::btnChakan2Click},
    {.control = "btn_Prin", .run = &TF_Posxs_Lsz::btn_PrinClick},
    {.control = "btn_Prin2", .enabled = &TF_Posxs_Lsz::maySeeSalesPrice, .run = &TF_Posxs_Lsz::btn_Prin2Click},
    {.control = "btn_Export", .run = &TF_Posxs_Lsz::btn_ExportClick},
    {.control = "btn_Export2", .run = &TF_Posxs_Lsz::btn_Export2Click},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Lsz::btn_ExitClick},
    {.control = "btn_Exit2", .run = &TF_Posxs_Lsz::btn_ExitClick},
};

// Each tender has its own money column, so a receipt paid in several ways stays on one row. The
// footer totals in the constructor refer to these field names, and a field renamed here has to be
// renamed there.
const std::vector<ui::GridColumn> journalColumns = {
    tillText("pos_xsrq", "销售日期", 130),
    tillText("gl_djh", "单据号", 120),
    tillText("hy_bh", "会员卡号"),
    tillText("hy_name", "会员名称"),
    tillMoney("pos_sfje", "总金额"),
    tillMoney("pos_xj", "现金"),
    tillMoney("pos_czk", "储值卡"),
    tillMoney("pos_yhk", "银行卡"),
    tillMoney("pos_djq", "兑金券"),
    tillMoney("pos_mlje", "抹零金额"),
    tillMoney("pos_wxje", "微信"),
    tillMoney("pos_zfbje", "支付宝"),
    tillMoney("pos_yhzkje", "优惠金额"),
    tillMoney("pos_zlje", "找零金额"),
    tillText("a_name", "收银员"),
    tillText("u_name", "经办人"),
    tillText("pos_note", "备注", 120),
};

// A row here is one goods line, so a receipt with three lines shows its number three times. Unit
// price, discount rate and total are tied to the sales price right; the quantity is not.
const std::vector<ui::GridColumn> journalLineColumns = {
    tillText("pos_xsrq", "销售时间", 130),
    tillText("gl_djh", "单据号", 120),
    tillText("hy_bh", "会员编号"),
    tillText("hy_name", "会员名称"),
    tillText("g_sn", "商品编号", 90),
    tillText("g_name", "商品名称", 140),
    tillMoney("pos_dj", "单价", PriceRight::SalesPrice),
    {.field = "pos_dzl", .caption = "打折率", .pattern = "0.00", .priceRight = PriceRight::SalesPrice, .kind = ui::ColumnKind::Number},
    tillQuantity("pos_sl", "数量"),
    tillMoney("pos_zje", "总金额", PriceRight::SalesPrice),
    tillText("dw_name", "单位", 50),
    tillText("gg_name", "规格型号"),
};

} // namespace

TF_Posxs_Lsz::TF_Posxs_Lsz(const shell::FormContext& c)
    : TillReport(c), Q_Poslsz(c.db, QStringLiteral("Q_Poslsz"), this), Q_Poslsz2(c.db, QStringLiteral("Q_Poslsz2"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Lsz"));
    setWindowTitle(QStringLiteral("POS销售流水账"));
    cxPage = ui::named(new QTabWidget(this), "cxPage");

    auto* tab1 = ui::named(new QWidget(cxPage), "cxTab1");
    period1 = newPeriod("tdate1", "tdate2", "btnMenu");
    // newPeriod is given no parent, so the box is moved onto its page here. The two boxes carry
    // different object names because both live in the same window.
    period1->setParent(tab1);
    comAdmin = ui::named(new QComboBox(tab1), "comAdmin");
    comUser = ui::named(new QComboBox(tab1), "comUser");
    for (QComboBox* b : {comAdmin, comUser}) b->setMinimumWidth(120);
    cxGridView = ui::newGrid("cxGridView", journalColumns,
                             {GridFooter::count(QStringLiteral("pos_xsrq")), tillSum("pos_sfje"), tillSum("pos_xj"), tillSum("pos_czk"),
                              tillSum("pos_yhk"), tillSum("pos_djq"), tillSum("pos_mlje"), tillSum("pos_yhzkje"), tillSum("pos_wxje"),
                              tillSum("pos_zlje"), tillSum("pos_zfbje")},
                             Q_Poslsz, tab1);
    auto* l1 = new QVBoxLayout(tab1);
    l1->addWidget(tillRow(tab1, ui::caption("查询时间：", tab1), period1, ui::caption("收银员：", tab1), comAdmin, ui::caption("经办人：", tab1),
                             comUser, ui::actionButton("btnSearch", "查询(F2)", tab1)));
    l1->addWidget(tillRow(tab1, ui::actionButton("btn_ChaKan", "查看单据", tab1), ui::actionButton("btn_Prin", "打印", tab1),
                             ui::actionButton("btn_Export", "导出", tab1), ui::actionButton("btn_Exit", "退出", tab1)));
    l1->addWidget(cxGridView, 1);
    cxPage->addTab(tab1, QStringLiteral("单据流水表"));

    auto* tab2 = ui::named(new QWidget(cxPage), "cxTab2");
    period2 = newPeriod("tdate3", "tdate4", "btnMenu2");
    period2->setParent(tab2);
    tkey = ui::named(new ui::KeyBox(tab2), "tkey");
    tkey->setMinimumWidth(160);
    cxGrid12View = ui::newGrid("cxGrid12View", journalLineColumns,
                               {GridFooter::count(QStringLiteral("pos_xsrq")), tillSum("pos_zje"), tillSum("pos_sl", ui::ColumnKind::Quantity)},
                               Q_Poslsz2, tab2);
    auto* l2 = new QVBoxLayout(tab2);
    l2->addWidget(tillRow(tab2, ui::caption("查询时间：", tab2), period2, ui::caption("单据号/会员编号姓名/商品名称编号：", tab2), tkey,
                             ui::actionButton("btnSearch2", "查询(F2)", tab2)));
    l2->addWidget(tillRow(tab2, ui::actionButton("btnChakan2", "查看单据", tab2), ui::actionButton("btn_Prin2", "打印", tab2),
                             ui::actionButton("btn_Export2", "导出", tab2), ui::actionButton("btn_Exit2", "退出", tab2)));
    l2->addWidget(cxGrid12View, 1);
    cxPage->addTab(tab2, QStringLiteral("商品明细表"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage);
    ui::turnPagesByKeys(cxPage);

    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    connect(cxGridView, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid12View, &ui::Grid::activated, this, [this] { btnChakan2Click(); });
    // Connected after both pages were added, so building the window starts no search. Only the
    // second page is searched on arrival; returning to the first keeps the rows it already has.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1 && !activating_) btnSearch2Click();
    });
    actions_ = new ui::FormActions(*this, lszActions);
    resize(1100, 650);
}

TF_Posxs_Lsz::~TF_Posxs_Lsz()
{
    // The queries, being members, are gone before the base class deletes the tab widget. A page
    // change signalled at that point would reach btnSearch2Click with a destroyed query.
    disconnect(cxPage, nullptr, this, nullptr);
}

void TF_Posxs_Lsz::FormActivate()
{
    activating_ = true;
    for (ui::PeriodBox* p : {period1, period2}) p->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    tkey->clear();
    // Starting on the first page means that the second one is entered through a page change, which
    // is what fetches its rows.
    cxPage->setCurrentIndex(0);
    // Both lists have to be filled before the search at the end, because it reads the chosen
    // handler and cashier from them.
    fillHandlers(*comUser);
    fillCashiers(*comAdmin);
    activating_ = false;
    for (ui::Grid* g : {cxGridView, cxGrid12View}) g->applySession(s_);
    btnSearchClick();
    actions_->refresh();
}

void TF_Posxs_Lsz::hideEvent(QHideEvent* event)
{
    // Both queries are closed whichever page was showing, since the hidden page may still hold
    // rows from an earlier visit.
    Q_Poslsz.close();
    Q_Poslsz2.close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Lsz::btnSearchClick()
{
    // Period, cashier and handler are read from the controls at the moment of the search, so
    // changing a combo box has no effect on the list until the next one.
    open(Q_Poslsz, tillJournal(scopeOf(*period1), chosenCashier(*comAdmin), chosenHandler(*comUser)));
}

void TF_Posxs_Lsz::btnSearch2Click()
{
    // One search text serves the receipt number, the member and the goods, as the caption beside
    // the box says. It goes through tillKey before it reaches the query.
    open(Q_Poslsz2, tillJournalLines(scopeOf(*period2), tillKey(tkey->text())));
}

void TF_Posxs_Lsz::f2Key()
{
    // The key follows the page in front, so F2 never refreshes rows that the user cannot see.
    if (cxPage->currentIndex() == 0) btnSearchClick();
    else btnSearch2Click();
}

void TF_Posxs_Lsz::btn_ChaKanClick()
{
    viewCurrentReceipt(*cxGridView);
}

void TF_Posxs_Lsz::btnChakan2Click()
{
    viewCurrentReceipt(*cxGrid12View);
}

void TF_Posxs_Lsz::btn_PrinClick()
{
    // Printing works from the query and is handed this page's period box, whereas the export below
    // works from the grid.
    printList("poslsz", "frxDBDataset3", Q_Poslsz, period1);
}

void TF_Posxs_Lsz::btn_Prin2Click()
{
    // Uses a report and dataset name of its own; query and period must both come from the second
    // page, or the printed dates would not belong to the rows.
    printList("posmxb", "frxDBDataset4", Q_Poslsz2, period2);
}

void TF_Posxs_Lsz::btn_ExportClick()
{
    exportGrid(*cxGridView);
}

void TF_Posxs_Lsz::btn_Export2Click()
{
    exportGrid(*cxGrid12View);
}

void TF_Posxs_Lsz::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
