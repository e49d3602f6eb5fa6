/*
 * Shows what members bought at the till on two pages: receipts with the goods lines of the current
 * one, and ledger rows with the margin. btnSearch1Click is where the filters meet: a chosen
 * period, a page change, a document kind from the filter menu and the search button all end there,
 * and it queries just the page in front. On the receipts page the current row drives a second
 * query through setHyxfsp, which fills the lower panel. FormActivate resets the filters with
 * activating_ raised, so that the resets start no searches of their own, and then runs a single
 * search. Hiding the window closes the three queries.
 */
#include "members/posxs_hy.h"

#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarv::members {

namespace {

using ui::GridFooter;
using ui::PriceRight;

// Each entry ties an object name given in the constructor to its handler, so renaming a button
// there means renaming it here as well. The filter menu's three actions are bound by name in the
// same way as the buttons.
const std::vector<ui::FormAction<TF_Posxs_Hy>> hyActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Posxs_Hy::btnSearch1Click},
    {.control = "btn_ChaKan", .enabled = &TF_Posxs_Hy::maySeeSalesPrice, .run = &TF_Posxs_Hy::btn_ChaKanClick},
    {.control = "btnAllDJ", .run = &TF_Posxs_Hy::btnAllDJClick},
    {.control = "btnJbd", .run = &TF_Posxs_Hy::btnJbdClick},
    {.control = "btnFld", .run = &TF_Posxs_Hy::btnFldClick},
    {.control = "btn_Export", .run = &TF_Posxs_Hy::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Posxs_Hy::btn_ExitClick},
};

// Built in a function rather than as a constant list because the amount columns come from a shared
// helper and have to land between the member's details and the points. Columns appear in the order
// they are pushed.
std::vector<ui::GridColumn> memberReceiptColumns()
{
    std::vector<ui::GridColumn> c = {tillText("gl_djh", "单据号", 120), tillText("pos_xsrq", "单据日期", 130), tillText("dlx", "单据类型"),
                                     tillText("hy_bh", "会员编号"),      tillText("hy_name", "会员名称"),       tillText("hy_mobile", "手机", 100),
                                     tillText("hl_name", "会员级别")};
    for (ui::GridColumn& amount : receiptAmountColumns("医保卡")) c.push_back(std::move(amount));
    c.push_back({.field = "pos_bcjf", .caption = "本次积分", .pattern = "0", .kind = ui::ColumnKind::Number});
    c.push_back(tillText("a_name", "操作员"));
    return c;
}

// Starts from the shared amount totals, so these should stay in step with the amount columns that
// memberReceiptColumns takes from the matching helper. The receipt count hangs on the document
// number column and the points total on pos_bcjf.
std::vector<ui::GridFooter> memberReceiptFooters()
{
    std::vector<ui::GridFooter> f = receiptAmountSums();
    f.push_back(GridFooter::count(QStringLiteral("gl_djh"), QStringLiteral("单据数：")));
    f.push_back(GridFooter::sum(QStringLiteral("pos_bcjf"), QStringLiteral("0")));
    return f;
}

const std::vector<ui::GridColumn> memberLineColumns = {
    tillText("g_sn", "商品编号", 90),
    tillText("g_name", "商品名称", 140),
    tillText("gg_name", "规格型号"),
    tillText("dw_name", "单位", 50),
    tillMoney("pos_dj", "单价", PriceRight::SalesPrice),
    {.field = "pos_dzl", .caption = "打折率", .pattern = "0.00", .priceRight = PriceRight::SalesPrice, .kind = ui::ColumnKind::Number},
    tillQuantity("pos_sl", "数量"),
    tillMoney("pos_zje", "总金额", PriceRight::SalesPrice),
};

// Unit price and total are tied to the sales price right, while profit and its rate ask for
// PriceRight::Both. Moving the margin columns to the weaker right would show them to users who may
// see sales prices only.
const std::vector<ui::GridColumn> memberLedgerColumns = {
    tillText("gl_djh", "单据号", 120),
    tillText("gl_kdrq", "开单日期", 90),
    tillText("g_sn", "商品编号", 90),
    tillText("g_name", "商品名称", 140),
    tillText("gg_name", "规格型号"),
    tillText("dw_name", "单位", 50),
    tillMoney("gl_dj", "销售单价", PriceRight::SalesPrice),
    tillQuantity("gl_sl", "销售数量"),
    tillMoney("gl_zje", "总金额", PriceRight::SalesPrice),
    tillMoney("gl_lr", "毛利", PriceRight::Both),
    {.field = "lrl", .caption = "毛利率(%)", .pattern = "0.00", .priceRight = PriceRight::Both, .kind = ui::ColumnKind::Number},
    tillText("hy_bh", "会员编号"),
    tillText("hy_name", "会员名称"),
    tillText("hy_mobile", "手机", 100),
    tillText("hl_name", "会员类别"),
    tillText("u_name", "经办人"),
    tillText("a_name", "操作员"),
    tillText("ck_name", "仓库名称", 100),
};

} // namespace

// The queries are constructed in the initialiser list because each grid is bound to its query as
// it is created. Signals are connected only after both pages have been added, since QTabWidget
// reports a current page change when it gets its first tab, and that would search before the
// window is complete.
TF_Posxs_Hy::TF_Posxs_Hy(const shell::FormContext& c)
    : TillReport(c), Q_Hyxftj(c.db, QStringLiteral("Q_Hyxftj"), this), Q_Hyxftj1(c.db, QStringLiteral("Q_Hyxftj1"), this),
      Q_Hyxftj2(c.db, QStringLiteral("Q_Hyxftj2"), this)
{
    setObjectName(QStringLiteral("TF_Posxs_Hy"));
    setWindowTitle(QStringLiteral("会员消费统计"));
    period = newPeriod("tdate1", "tdate2", "btnMenu");
    tchkKey = ui::named(new ui::KeyBox(this), "tchkKey");
    comLb = ui::named(new QComboBox(this), "comLb");
    comLb->setMinimumWidth(110);
    auto* btnGuoLv = ui::actionButton("btn_GuoLv", "数据过滤", this);
    PopupMenu_Filter = ui::named(new QMenu(this), "PopupMenu_Filter");
    ui::menuAction(PopupMenu_Filter, "btnAllDJ", "所有单据(&X)");
    ui::menuAction(PopupMenu_Filter, "btnJbd", "商品销售单(&Y)");
    ui::menuAction(PopupMenu_Filter, "btnFld", "销售退货单(&Z)");
    btnGuoLv->setMenu(PopupMenu_Filter);

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    auto* tab1 = ui::named(new QWidget(cxPage), "cxTab1");
    cxGridView = ui::newGrid("cxGridView", memberReceiptColumns(), memberReceiptFooters(), Q_Hyxftj, tab1);
    RzPanel_Bott = ui::named(new QWidget(tab1), "RzPanel_Bott");
    lMsg = ui::named(new QLabel(RzPanel_Bott), "lMsg");
    cxGrid12View = ui::newGrid("cxGrid12View", memberLineColumns,
                               {GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品数：")), GridFooter::count(QStringLiteral("g_name"), {}),
                                tillSum("pos_sl", ui::ColumnKind::Quantity), tillSum("pos_zje")},
                               Q_Hyxftj1, RzPanel_Bott);
    auto* bottom = new QVBoxLayout(RzPanel_Bott);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(tillRow(RzPanel_Bott, ui::caption("单据的详细信息：", RzPanel_Bott), lMsg));
    bottom->addWidget(cxGrid12View);
    bottom->addStretch(1);
    auto* l1 = new QVBoxLayout(tab1);
    l1->addWidget(cxGridView, 1);
    l1->addWidget(RzPanel_Bott);
    cxPage->addTab(tab1, QStringLiteral("销售单据表"));
    auto* tab2 = ui::named(new QWidget(cxPage), "cxTab2");
    cxGrid2View = ui::newGrid("cxGrid2View", memberLedgerColumns,
                              {GridFooter::count(QStringLiteral("gl_djh")), tillSum("gl_sl", ui::ColumnKind::Quantity), tillSum("gl_zje"),
                               tillSum("gl_lr")},
                              Q_Hyxftj2, tab2);
    (new QVBoxLayout(tab2))->addWidget(cxGrid2View);
    cxPage->addTab(tab2, QStringLiteral("销售商品汇总"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tillRow(this, ui::caption("查询日期：", this), period, ui::caption("会员编号/名称/手机：", this), tchkKey,
                              ui::caption("会员级别：", this), comLb, ui::actionButton("btnSearch1", "查询(F2)", this)));
    layout->addWidget(tillRow(this, ui::actionButton("btn_ChaKan", "查看单据", this), btnGuoLv, ui::actionButton("btn_Export", "导出", this),
                              ui::actionButton("btn_Exit", "退出", this)));
    layout->addWidget(cxPage, 1);
    ui::turnPagesByKeys(cxPage);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearch1Click(); });
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { btnSearch1Click(); });
    // Moving through the receipts reloads the goods lines below, so each row change costs one
    // query.
    connect(cxGridView, &ui::Grid::currentRowChanged, this, [this] { setHyxfsp(); });
    connect(cxGridView, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    actions_ = new ui::FormActions(*this, hyActions);
    resize(1100, 650);
}

TF_Posxs_Hy::~TF_Posxs_Hy()
{
    // The members of this class are destroyed before the base class deletes the child widgets. A
    // page or row change signalled while those widgets go down would otherwise run a search on
    // queries that no longer exist.
    disconnect(cxPage, nullptr, this, nullptr);
    disconnect(cxGridView, nullptr, this, nullptr);
}

int TF_Posxs_Hy::bottomPanelHeight(int windowHeight)
{
    // Up to a window height of 650 the panel is fixed at 205. Above that it gets half of what is
    // left after 260, less 30, in whole pixels: a height of 800 gives 540 / 2 - 30 = 240.
    return windowHeight <= 650 ? 205 : (windowHeight - 260) / 2 - 30;
}

void TF_Posxs_Hy::resizeEvent(QResizeEvent* event)
{
    TillReport::resizeEvent(event);
    const int panel = bottomPanelHeight(height());
    RzPanel_Bott->setFixedHeight(panel);
    // The 36 pixels held back leave room for the caption row above the lines: a panel of 205 gives
    // the grid 169.
    cxGrid12View->setFixedHeight(std::max(0, panel - 36));
}

void TF_Posxs_Hy::FormActivate()
{
    // Going back to the first page fires currentChanged, which would search with the filters half
    // reset. The document kind is not reset here and goes on filtering.
    activating_ = true;
    cxPage->setCurrentIndex(0);
    ui::fillCodeCombo(*comLb, db_, QStringLiteral("qvd_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"),
                      QStringLiteral("所有级别"));
    if (comLb->count() > 0) comLb->setCurrentIndex(0);
    tchkKey->clear();
    period->setRange(ui::periodRange(ui::Period::ThisMonth, s_.clock.date()));
    // The flag has to fall before the search below, which returns at once while it is set.
    activating_ = false;
    for (ui::Grid* g : {cxGridView, cxGrid12View, cxGrid2View}) g->applySession(s_);
    btnSearch1Click();
    actions_->refresh();
}

void TF_Posxs_Hy::hideEvent(QHideEvent* event)
{
    for (foundation::NamedQuery* q : {&Q_Hyxftj, &Q_Hyxftj1, &Q_Hyxftj2}) q->close();
    TillReport::hideEvent(event);
}

void TF_Posxs_Hy::btnSearch1Click()
{
    if (activating_) return;
    // A combo box without a current entry has index -1, in which case an empty class code is
    // passed on instead of asking for the chosen one.
    const QString classSn = comLb->currentIndex() < 0 ? QString() : ui::chosenComboCode(*comLb);
    const QString key = tillKey(tchkKey->text());
    if (cxPage->currentIndex() == 0) {
        lMsg->clear();
        open(Q_Hyxftj, memberReceipts(scopeOf(*period), classSn, kind_, key));
        if (cxGridView->rowCount() > 0) cxGridView->setCurrentRow(0);
        // Called directly as well as through the row signal, because a search that finds nothing
        // must still close the lines of the receipt shown before.
        setHyxfsp();
    } else {
        open(Q_Hyxftj2, memberLedgerRows(scopeOf(*period), classSn, kind_, key));
    }
}

void TF_Posxs_Hy::setHyxfsp()
{
    // Without a current receipt there is no number to look up, so the lines query is closed and
    // the lower grid is left without rows.
    if (cxGridView->rowCount() == 0 || cxGridView->currentRow() < 0) {
        Q_Hyxftj1.close();
        return;
    }
    const ui::GridRow row = cxGridView->current();
    lMsg->setText(row.text(QStringLiteral("gl_djh")) + QStringLiteral("  ") + row.text(QStringLiteral("dlx")));
    open(Q_Hyxftj1, memberReceiptLines(row.text(QStringLiteral("gl_djh"))));
}

void TF_Posxs_Hy::chooseKind(const char* kind)
{
    // The kind is stored, not just passed along, so it applies to later searches on either page
    // until another menu entry is chosen.
    kind_ = QLatin1String(kind);
    btnSearch1Click();
}

void TF_Posxs_Hy::btnAllDJClick()
{
    chooseKind("");
}

void TF_Posxs_Hy::btnJbdClick()
{
    chooseKind(foundation::kinds::sale().prefix);
}

void TF_Posxs_Hy::btnFldClick()
{
    chooseKind(foundation::kinds::customerReturn().prefix);
}

void TF_Posxs_Hy::btn_ChaKanClick()
{
    // Opening by button and by activating a row in either grid both arrive here, so the page in
    // front decides which grid's current row is viewed.
    viewCurrentReceipt(cxPage->currentIndex() == 0 ? *cxGridView : *cxGrid2View);
}

void TF_Posxs_Hy::btn_ExportClick()
{
    exportGrid(cxPage->currentIndex() == 0 ? *cxGridView : *cxGrid2View);
}

void TF_Posxs_Hy::btn_ExitClick()
{
    close();
}

} // namespace tarv::members
