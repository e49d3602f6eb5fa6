/*
 * Runs a stock enquiry dialog with three pages: current stock, batches and stock at a past date.
 * On each page the filter controls are turned into a statement, openQuery loads it into that
 * page's NamedQuery, the grid shows the query, and actions_ is refreshed because some buttons
 * depend on the rows. One goods class panel serves all three pages, so its choice is routed by the
 * page in front. suspended_ mutes the change handlers while code sets the controls, and
 * FormActivate must fill the combos before the first search. Child dialogs are opened through
 * forms_ and exchange data through the session or the shared stockRowHandover().
 */
#include "stock/kccx.h"

#include "foundation/services/oplog.h"
#include "foundation/services/rights.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_handover.h"
#include "stock/kccx_query.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// Setting the layout file, defining the layout and restoring it all use this name; if they
// differed, a saved layout would not be found again.
constexpr auto layoutName = "kccx";

// Ties buttons and keys to methods by object name, so each control string must equal the name
// given to button() on the pages. Rights are a module with right numbers; enabled names a
// predicate to check as well. The three exit buttons and Escape share btn_ExitClick.
const std::vector<ui::FormAction<TF_Kccx>> kccxActions = {
    {.control = "btnCx1", .run = &TF_Kccx::btnCx1Click},
    {.control = "btn_All", .run = &TF_Kccx::btn_AllClick},
    {.control = "btn_Cz", .run = &TF_Kccx::btn_CzClick},
    // The goods statistics it opens are not there yet.
    {.control = "btn_Ckmx", .enabled = &TF_Kccx::never, .run = &TF_Kccx::btn_CkmxClick},
    {.control = "btn_Kcpc", .enabled = &TF_Kccx::hasStockRows, .run = &TF_Kccx::btn_KcpcClick},
    {.control = "btnKchd", .module = "kcgl", .rights = {16}, .run = &TF_Kccx::btnKchdClick},
    {.control = "btn_Xgjj", .module = "kcgl", .rights = {17}, .run = &TF_Kccx::btn_XgjjClick},
    {.control = "btn_Prin", .enabled = &TF_Kccx::printAllowed, .run = &TF_Kccx::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Kccx::btn_ExportClick},
    {.control = "btn_Exit", .run = &TF_Kccx::btn_ExitClick},
    {.control = "btnSearch1", .run = &TF_Kccx::btnSearch1Click},
    {.control = "btnDele0", .run = &TF_Kccx::btnDele0Click},
    {.control = "btnDphd", .module = "kcgl", .rights = {16}, .enabled = &TF_Kccx::hasBatchRows, .run = &TF_Kccx::btnDphdClick},
    {.control = "btnPrin1", .enabled = &TF_Kccx::batchPrintAllowed, .run = &TF_Kccx::btnPrin1Click},
    {.control = "btnExport1", .run = &TF_Kccx::btnExport1Click},
    {.control = "btnExit1", .run = &TF_Kccx::btn_ExitClick},
    {.control = "btnSearch3", .run = &TF_Kccx::btnSearch3Click},
    {.control = "btnExport3", .run = &TF_Kccx::btnExport3Click},
    {.control = "btnExit3", .run = &TF_Kccx::btn_ExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Kccx::searchShownPage},
    {.keys = {Qt::Key_Escape}, .run = &TF_Kccx::btn_ExitClick},
};

// Either switch is enough to show the book stock column; it is hidden only when both are off.
bool bookStockShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.stockInEnabled) || foundation::isOn(s.stockOutEnabled);
}

// Governs the second unit's name, its quantity and the conversion factor together, so the three
// columns appear or vanish as a group.
bool auxUnitShown(const foundation::SystemParameters& s)
{
    return foundation::isOn(s.showFirstAuxUnitQty);
}

// The field names have to match the result columns of stockListStatement. Columns showing money
// carry the price right they need: g_scjj, cbjj and kczje the cost price, g_sj and xszje the sales
// price. Because both kinds occur here, printAllowed asks for both rights.
const std::vector<GridColumn> stockColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gc_name", .caption = "商品类别"},
    {.field = "kcsl", .caption = "当前库存", .kind = ColumnKind::Quantity},
    {.field = "kczsl", .caption = "帐面库存", .kind = ColumnKind::Quantity, .shown = bookStockShown},
    {.field = "xssl", .caption = "销售总数", .kind = ColumnKind::Quantity},
    {.field = "g_scjj", .caption = "上次进价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "cbjj", .caption = "成本均价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "g_sj", .caption = "预设售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
    {.field = "xszje", .caption = "售价总值", .width = 90, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
    {.field = "kczje", .caption = "库存总值", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "商品规格"},
    {.field = "g_sccs", .caption = "生产厂商", .width = 120},
    {.field = "g_jy", .caption = "禁用", .width = 40},
    {.field = "dw_name2", .caption = "单位2", .width = 50, .shown = auxUnitShown},
    {.field = "fzkc", .caption = "单位2库存", .kind = ColumnKind::Quantity, .shown = auxUnitShown},
    {.field = "g_zhxs", .caption = "转换系数", .shown = auxUnitShown},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

// Rows are single batches, identified by an id that the query delivers but no column shows. The
// two money columns both need the cost price right, which is the one batchPrintAllowed tests.
const std::vector<GridColumn> batchColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gc_name", .caption = "商品类别"},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "商品规格"},
    {.field = "g_sccs", .caption = "生产厂商", .width = 120},
    {.field = "t_scrq", .caption = "生产日期", .width = 90},
    {.field = "t_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
    {.field = "kc_cbj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "zje", .caption = "总值", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
    {.field = "ck_name", .caption = "所在仓库"},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

// Both money columns here, the average price and the stock value, need the cost price right; sales
// prices do not occur on this page.
const std::vector<GridColumn> historyColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gc_name", .caption = "商品类别"},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "gl_pjjj", .caption = "商品均价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "gl_kc", .caption = "库存数量", .kind = ColumnKind::Quantity},
    {.field = "gl_kczje", .caption = "库存总值", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
};

// The menu owns the action; the returned pointer is for connecting it and, for two entries, for
// changing it later.
QAction* namedAction(QMenu* menu, const char* name, const char* caption)
{
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The name is what the control entries in kccxActions refer to, so renaming a button means
// changing both places.
QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    return ui::actionButton(name, caption, parent);
}

ui::KeyBox* keyBox(const char* name, QWidget* parent)
{
    return ui::named(new ui::KeyBox(parent), name);
}

// The returned row has no owner until the caller adds it to another layout. The box takes all the
// spare width, while the label keeps its natural size.
QHBoxLayout* labelled(const char* caption, QWidget* box, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box, 1);
    return row;
}

} // namespace

// The order matters: the pages create the grids and key boxes that the menu and the class panel
// use, and the signals are connected after that. No data is read here; the combos stay empty until
// FormActivate.
TF_Kccx::TF_Kccx(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Kccx1(c.db, QStringLiteral("Q_Kccx1")),
      Q_Tkc(c.db, QStringLiteral("Q_Tkc")), Q_Kccx2(c.db, QStringLiteral("Q_Kccx2"))
{
    setObjectName(QStringLiteral("TF_Kccx"));
    setWindowTitle(QStringLiteral("当前库存查询"));
    resize(1100, 640);

    cxPage = ui::named(new QTabWidget(this), "cxPage");
    cxTab1 = buildStockPage();
    cxTab2 = buildBatchPage();
    cxTab3 = buildHistoryPage();
    cxPage->addTab(cxTab1, QStringLiteral("库存变动情况"));
    cxPage->addTab(cxTab2, QStringLiteral("商品变动情况"));
    cxPage->addTab(cxTab3, QStringLiteral("历史库存查询"));
    ui::turnPagesByKeys(cxPage);
    (new QVBoxLayout(this))->addWidget(cxPage);
    // Needs cxGrid1View, to which it attaches the menu.
    buildMenu();

    // A single panel is attached to the class boxes of all three pages, so its chosen signal does
    // not tell which page asked; classChosen works that out.
    RzPanel_GClass = new ui::GoodsClassPanel(this);
    connect(RzPanel_GClass, &ui::GoodsClassPanel::chosen, this, &TF_Kccx::classChosen);
    for (ui::KeyBox* box : {tsplb, tsplb2, tsplb3}) RzPanel_GClass->attach(box);

    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged and would run cxPageChange too early.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Kccx::cxPageChange);
    // currentIndexChanged also fires when code fills the combo or sets its index, hence the
    // suspended_ test; without it, opening the form would start a search for every such change.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(chk0, &QCheckBox::clicked, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(chkJy, &QCheckBox::clicked, this, [this] { if (!suspended_) btnCx1Click(); });
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] { if (!suspended_) btnSearch1Click(); });
    connect(comCk3, &QComboBox::currentIndexChanged, this, [this] { if (!suspended_) btnSearch3Click(); });
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Kccx::btnCx1Click);
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_CkmxClick(); });

    // Comes last because the table refers to buttons that the page builders have just created.
    actions_ = new ui::FormActions(*this, kccxActions, db_, s_);
}

TF_Kccx::~TF_Kccx() = default;

QWidget* TF_Kccx::buildStockPage()
{
    auto* page = ui::named(new QWidget(cxPage), "cxTab1");
    comCk = ui::named(new QComboBox(page), "comCk");
    tsplb = keyBox("tsplb", page);
    tkey = keyBox("tkey", page);
    chk0 = ui::named(new QCheckBox(QStringLiteral("不显示库存为零的商品"), page), "chk0");
    chkJy = ui::named(new QCheckBox(QStringLiteral("显示禁用商品"), page), "chkJy");

    cxGrid1View = ui::named(new ui::Grid(page), "cxGrid1View");
    cxGrid1View->setColumns(stockColumns);
    // The caption stands under g_sn and the count itself under the neighbouring g_name, so
    // together they read as one label. Sums for kczsl and fzkc are registered even when the system
    // parameters hide those columns.
    cxGrid1View->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("记录数：")),
                             GridFooter::count(QStringLiteral("g_name"), {}),
                             GridFooter::sum(QStringLiteral("kcsl"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("xssl"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("xszje"), ColumnKind::Total),
                             GridFooter::sum(QStringLiteral("kczje"), ColumnKind::Total),
                             GridFooter::sum(QStringLiteral("kczsl"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("fzkc"), ColumnKind::Quantity)});
    cxGrid1View->setKeyField(QStringLiteral("g_sn"));
    cxGrid1View->setLayoutFile(ui::gridLayoutFile(QString::fromLatin1(layoutName)));
    cxGrid1View->setModel(&Q_Kccx1);
    // Goods below their minimum stock stand out.
    cxGrid1View->setRowColour([](const ui::GridRow& r) {
        // The comparison is strict: with a minimum of 5, a stock of 4 is red and a stock of 5
        // keeps the normal colour, which the invalid QColor() stands for. g_zdkc is not a grid
        // column, so stockListStatement must keep selecting it.
        return r.number(QStringLiteral("kcsl")) < r.number(QStringLiteral("g_zdkc")) ? QColor(Qt::red) : QColor();
    });

    auto* filters = new QHBoxLayout;
    filters->addLayout(labelled("仓库：", comCk, page));
    filters->addLayout(labelled("商品类别：", tsplb, page));
    filters->addLayout(labelled("商品编号名称或规格：", tkey, page), 2);
    filters->addWidget(button("btnCx1", "查询(F2)", page));
    filters->addWidget(chk0);
    filters->addWidget(chkJy);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("红色代表当前库存小于最低库存"), page), 1);
    // Spelling out std::pair in the first entry gives the list its element type; with bare braces
    // throughout, the loop would not compile.
    for (auto [name, caption] : {std::pair{"btn_All", "全部"}, {"btn_Cz", "查找"}, {"btn_Ckmx", "查看明细"}, {"btn_Kcpc", "库存批次"},
                                 {"btnKchd", "库存核对"}, {"btn_Xgjj", "修改均价"}, {"btn_Prin", "打印"}, {"btn_Export", "导出"},
                                 {"btn_Exit", "退出"}})
        buttons->addWidget(button(name, caption, page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(cxGrid1View, 1);
    layout->addLayout(buttons);
    // btnCx1 was created without keeping a pointer, so it is looked up by its object name, which
    // must stay the same as above.
    ui::setTabChain({comCk, tsplb, tkey, page->findChild<QPushButton*>(QStringLiteral("btnCx1")), chk0, chkJy, cxGrid1View});
    return page;
}

QWidget* TF_Kccx::buildBatchPage()
{
    auto* page = ui::named(new QWidget(cxPage), "cxTab2");
    tName = keyBox("tName", page);
    comCk2 = ui::named(new QComboBox(page), "comCk2");
    tsplb2 = keyBox("tsplb2", page);
    cxGrid3View = ui::named(new ui::Grid(page), "cxGrid3View");
    cxGrid3View->setColumns(batchColumns);
    cxGrid3View->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("记录数：")),
                             GridFooter::count(QStringLiteral("g_name"), {}),
                             GridFooter::sum(QStringLiteral("t_sl"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("zje"), ColumnKind::Total)});
    // btnDphdClick reads this field from the current row to tell the check dialog which batch is
    // meant.
    cxGrid3View->setKeyField(QStringLiteral("id"));
    cxGrid3View->setModel(&Q_Tkc);

    auto* filters = new QHBoxLayout;
    filters->addLayout(labelled("商品名称或编号：", tName, page), 2);
    filters->addLayout(labelled("仓库：", comCk2, page));
    filters->addLayout(labelled("商品类别：", tsplb2, page));
    filters->addWidget(button("btnSearch1", "查询(F2)", page));
    filters->addWidget(button("btnDele0", "删除库存为0 的数据", page));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (auto [name, caption] : {std::pair{"btnDphd", "单品核对"}, {"btnPrin1", "打印"}, {"btnExport1", "导出"}, {"btnExit1", "退出"}})
        buttons->addWidget(button(name, caption, page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(cxGrid3View, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget* TF_Kccx::buildHistoryPage()
{
    auto* page = ui::named(new QWidget(cxPage), "cxTab3");
    // Created as a ui::DateEdit but kept as a plain QDateEdit. Its date is set in FormActivate.
    tdate1 = ui::named<QDateEdit>(new ui::DateEdit(page), "tdate1");
    tName3 = keyBox("tName3", page);
    comCk3 = ui::named(new QComboBox(page), "comCk3");
    tsplb3 = keyBox("tsplb3", page);
    cxGrid2View = ui::named(new ui::Grid(page), "cxGrid2View");
    cxGrid2View->setColumns(historyColumns);
    cxGrid2View->setFooters({GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("gl_kc"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("gl_kczje"), ColumnKind::Total)});
    cxGrid2View->setKeyField(QStringLiteral("g_sn"));
    cxGrid2View->setModel(&Q_Kccx2);

    auto* filters = new QHBoxLayout;
    filters->addLayout(labelled("截止时间：", tdate1, page));
    filters->addLayout(labelled("商品名称或编号：", tName3, page), 2);
    filters->addLayout(labelled("仓库：", comCk3, page));
    filters->addLayout(labelled("商品类别：", tsplb3, page));
    filters->addWidget(button("btnSearch3", "查询(F2)", page));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button("btnExport3", "导出", page));
    buttons->addWidget(button("btnExit3", "退出", page));
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(filters);
    layout->addWidget(cxGrid2View, 1);
    layout->addLayout(buttons);
    return page;
}

// mXgjj_ and mLayout_ are kept as members because they change later: applyRights enables or greys
// the first, and the second gets a new caption whenever the menu opens. The other entries stay as
// built.
void TF_Kccx::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mXgjj_ = namedAction(PopupMenu1, "mXgjj", "修改成本均价(&W)");
    connect(mXgjj_, &QAction::triggered, this, &TF_Kccx::btn_XgjjClick);
    connect(namedAction(PopupMenu1, "mCkmx", "查看该商品变动情况(&X)"), &QAction::triggered, this, &TF_Kccx::btn_CkmxClick);
    connect(namedAction(PopupMenu1, "mCopyName", "复制商品名称(&Y)"), &QAction::triggered, this, [this] {
        // The menu can be opened over an empty grid, where there is no current row to copy from.
        if (hasStockRows()) QGuiApplication::clipboard()->setText(cxGrid1View->current().text(QStringLiteral("g_name")));
    });
    connect(namedAction(PopupMenu1, "mCopyNo", "复制商品编号(&Z)"), &QAction::triggered, this, [this] {
        if (hasStockRows()) QGuiApplication::clipboard()->setText(cxGrid1View->current().text(QStringLiteral("g_sn")));
    });
    connect(namedAction(PopupMenu1, "mExport", "导出为Excel(&E)"), &QAction::triggered, this, &TF_Kccx::btn_ExportClick);
    mLayout_ = namedAction(PopupMenu1, "mLayout", "定义列表布局(&B)");
    connect(mLayout_, &QAction::triggered, this, [this] { ui::defineGridLayout(QString::fromLatin1(layoutName), *cxGrid1View); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // Read at each opening, since layout editing may have been switched on or off since the
        // last time. A value of "1" means editing is under way, so the entry then offers to save.
        mLayout_->setText(s_.gridLayoutEditing == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)") : QStringLiteral("定义列表布局(&B)"));
    });
    cxGrid1View->setContextMenu(PopupMenu1);
}

// Brings the form back to its starting state on each activation: first page, all warehouses and
// classes, no search text, then one search. The two check boxes and the name boxes of the other
// pages keep their state.
void TF_Kccx::FormActivate()
{
    s_.formKey.clear();
    // Must precede the page change and the combo filling below, both of which emit signals that
    // would otherwise start searches with half-set filters.
    suspended_ = true;
    cxPage->setCurrentWidget(cxTab1);
    RzPanel_GClass->hide();
    fillWarehouses();
    tsplb->setText(QString::fromUtf8(allClassesCaption));
    tkey->clear();
    applyRights();
    // Takes the session's date, not the date of the local machine.
    tdate1->setDate(s_.clock.date());
    RzPanel_GClass->reopen(db_);
    ui::restoreGridLayout(QString::fromLatin1(layoutName), *cxGrid1View);
    // Runs once the filters are in place. searchStock also clears suspended_, so nothing after
    // this call may rely on handlers still being muted.
    btnCx1Click();
    suspended_ = false;
    tkey->setFocus();
}

// Selecting the first entry can emit currentIndexChanged, so this is to be called with suspended_
// set. An operator without warehouses can leave a combo empty, and then no index is set.
void TF_Kccx::fillWarehouses()
{
    const QString all = QString::fromUtf8(ui::allWarehousesCaption);
    ui::fillAllAndOperatorWarehouseCombo(*comCk, db_, s_);
    ui::fillOperatorWarehouseCombo(*comCk2, db_, s_, all);
    ui::fillOperatorWarehouseCombo(*comCk3, db_, s_, {});
    for (QComboBox* box : {comCk, comCk2, comCk3})
        if (box->count() > 0) box->setCurrentIndex(0);
}

void TF_Kccx::applyRights()
{
    for (ui::Grid* g : {cxGrid1View, cxGrid3View, cxGrid2View}) g->applySession(s_);
    // The menu entry is not in kccxActions, so its right is checked here by hand. Module and
    // number must agree with the btn_Xgjj entry there.
    mXgjj_->setEnabled(foundation::hasRight(db_, s_, QStringLiteral("kcgl"), 17));
    actions_->refresh();
}

// Serves both as the enabling test for buttons and as a guard inside the handlers, which can also
// be reached from the context menu, where a button's state does not count.
bool TF_Kccx::hasStockRows() const
{
    return cxGrid1View->rowCount() > 0;
}

bool TF_Kccx::hasBatchRows() const
{
    return cxGrid3View->rowCount() > 0;
}

// The report is handed the whole of Q_Kccx1 with cost and sales prices in it, and not the grid
// with its hidden columns, so both rights are required.
bool TF_Kccx::printAllowed() const
{
    return s_.canSeeCostPrice && s_.canSeeSalesPrice;
}

// Matches batchColumns, whose money columns are all cost prices.
bool TF_Kccx::batchPrintAllowed() const
{
    return s_.canSeeCostPrice;
}

// Collects what the controls of the first page say. Supplier, comparison and quantity keep their
// defaults, since they have no control here; btn_CzClick adds them afterwards.
StockListFilter TF_Kccx::stockFilter() const
{
    StockListFilter f;
    f.warehouse = ui::chosenComboCodeOrAll(*comCk);
    // The text decides whether the class counts: btn_AllClick puts the caption back without
    // touching the tree, so the tree may still have an old class selected.
    if (tsplb->text() != QString::fromUtf8(allClassesCaption)) f.classSn = RzPanel_GClass->DBTreeView->selectedSn();
    f.key = foundation::sanitizeText(tkey->text().trimmed());
    f.nonZero = chk0->isChecked();
    f.withDisabled = chkJy->isChecked();
    return f;
}

// The common end of all stock searches. It lifts suspended_, so a caller that set it must have
// finished changing controls first; btn_CzClick depends on this and does not reset the flag
// itself.
void TF_Kccx::searchStock(const StockListFilter& f)
{
    const foundation::SqlCondition q = stockListStatement(s_, f);
    foundation::openQuery(Q_Kccx1, q.text, q.values);
    s_.formKey.clear();
    suspended_ = false;
    actions_->refresh();
}

void TF_Kccx::btnCx1Click()
{
    searchStock(stockFilter());
}

void TF_Kccx::searchShownPage()
{
    if (cxPage->currentWidget() == cxTab1) btnCx1Click();
    else if (cxPage->currentWidget() == cxTab2) btnSearch1Click();
}

// Sets everything back under suspended_ so that one search runs at the end instead of one per
// changed combo. The batch page's warehouse is reset too, without a search, because that page
// reloads when it is opened. The two check boxes are left as the user set them.
void TF_Kccx::btn_AllClick()
{
    suspended_ = true;
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    tsplb->setText(QString::fromUtf8(allClassesCaption));
    tkey->clear();
    if (comCk2->count() > 0) comCk2->setCurrentIndex(0);
    btnCx1Click();
    suspended_ = false;
}

// Searches with the extra conditions of the find dialog. They live in the local filter and not in
// the controls, so the next ordinary search drops them.
void TF_Kccx::btn_CzClick()
{
    // Cleared beforehand so that a "1" found afterwards can only come from this run of the dialog;
    // anything else counts as cancelled.
    s_.formKey.clear();
    if (forms_.exec(QStringLiteral("TF_Kccx_Cx")) < 0) return;
    auto* cx = forms_.form<TF_Kccx_Cx>(QStringLiteral("TF_Kccx_Cx"));
    if (!cx || s_.formKey != QLatin1String("1")) return;
    suspended_ = true;
    // A warehouse missing from this operator's list gives -1, and the combo then keeps its present
    // choice.
    if (const int at = comCk->findData(cx->warehouse()); at >= 0) comCk->setCurrentIndex(at);
    StockListFilter f = stockFilter();
    // The supplier number in the session is used only when the dialog's box has text, so a number
    // left from an earlier choice cannot slip into the search.
    if (!cx->tGhs->text().isEmpty()) f.supplier = s_.formSupplierNo;
    f.comparison = cx->comparison();
    f.quantity = cx->quantity();
    searchStock(f);
}

void TF_Kccx::btn_CkmxClick()
{
    // Stays greyed until the goods statistics exist; then it hands the row's g_sn in formQueryGoodsNo.
}

// Shows the batches of the current goods by writing its g_sn into the batch page's name box.
void TF_Kccx::btn_KcpcClick()
{
    if (!hasStockRows()) return;
    tName->setText(cxGrid1View->current().text(QStringLiteral("g_sn")));
    // Turning to the page triggers the search through cxPageChange, but setting a page that is
    // already in front emits nothing, so that case searches directly. Either way the search runs
    // once.
    if (cxPage->currentWidget() == cxTab2) btnSearch1Click();
    else cxPage->setCurrentWidget(cxTab2);
}

void TF_Kccx::btnKchdClick()
{
    forms_.exec(QStringLiteral("TF_kccx_Hd"));
}

// Reached from both the button and the context menu, so rows and right are checked again here. The
// row goes to the dialog through the shared handover, and the dialog reports a saved change
// through h.changed.
void TF_Kccx::btn_XgjjClick()
{
    if (!hasStockRows() || !foundation::hasRight(db_, s_, QStringLiteral("kcgl"), 17)) return;
    const ui::GridRow row = cxGrid1View->current();
    StockRowHandover& h = stockRowHandover();
    // Emptied first, so that neither a changed flag nor fields of an earlier dialog survive.
    h = {};
    h.goods = row.text(QStringLiteral("g_sn"));
    h.goodsName = row.text(QStringLiteral("g_name"));
    h.warehouse = ui::chosenComboCodeOrAll(*comCk);
    h.warehouseName = comCk->currentText();
    h.cost = row.number(QStringLiteral("cbjj"));
    if (forms_.exec(QStringLiteral("TF_Kccx_Jj")) < 0 || !h.changed) return;
    // Copied out of the shared handover before the reload, after which the cursor returns to the
    // same goods.
    const QString goods = h.goods;
    btnCx1Click();
    cxGrid1View->locate(QStringLiteral("g_sn"), goods);
}

void TF_Kccx::btn_PrinClick()
{
    platform::report::Report r;
    r.load(ui::reportFile(QStringLiteral("kccx")));
    r.setVariable(QStringLiteral("ckName"), comCk->currentText());
    r.setDataset(QStringLiteral("frxDBDataset1"), &Q_Kccx1);
    ui::previewReport(r);
    // The report holds a pointer to the form's own query, so the link is cut once the preview
    // returns.
    r.clearDatasets();
}

void TF_Kccx::btn_ExportClick()
{
    cxGrid1View->exportToExcel();
}

// The name box may hold a name typed by the user or the g_sn that btn_KcpcClick put there. The
// refresh is needed because btnDphd is enabled by the presence of batch rows.
void TF_Kccx::btnSearch1Click()
{
    const foundation::SqlCondition q = batchListStatement(ui::chosenComboCodeOrAll(*comCk2), RzPanel_GClass->DBTreeView->selectedSn(),
                                                          foundation::sanitizeText(tName->text().trimmed()));
    foundation::openQuery(Q_Tkc, q.text, q.values);
    actions_->refresh();
}

void TF_Kccx::btnDele0Click()
{
    if (!hasBatchRows()) return;
    if (!ui::msg().confirm(QStringLiteral("您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？"))) return;
    // Receives the database and none of the page's filters, so the deletion is not limited to the
    // warehouse, class or name being shown. The list is read again afterwards.
    deleteEmptyBatches(db_);
    btnSearch1Click();
}

void TF_Kccx::btnDphdClick()
{
    if (!hasBatchRows()) return;
    StockRowHandover& h = stockRowHandover();
    h = {};
    // The id is enough for the dialog; the other handover fields stay at their defaults.
    h.batchId = cxGrid3View->current().value(QStringLiteral("id")).toLongLong();
    if (forms_.exec(QStringLiteral("TF_Kccx_Dphd")) < 0 || !h.changed) return;
    btnSearch1Click();
}

// Prints the rows of Q_Tkc in a column list of its own, separate from batchColumns. It includes
// g_bzq, which the grid does not show, so batchListStatement has to deliver that field. The
// bracketed gcname and ckName in the left header are filled from the pairs passed last, and the
// spellings must match.
void TF_Kccx::btnPrin1Click()
{
    if (!hasBatchRows()) return;
    // Used for the heading alone; a blank box is printed as the caption for all classes.
    const QString classText = tsplb2->text().trimmed();
    ui::previewListReport({.title = QStringLiteral("库存商品明细表"),
                           .dataset = QStringLiteral("kccx03"),
                           .columns = {{"g_sn", "商品编号", 24},
                                       {"g_name", "商品名称", 44},
                                       {"t_sl", "库存数量", 20, ColumnKind::Quantity, true},
                                       {"gc_name", "商品类别", 22},
                                       {"g_bzq", "保质期", 14},
                                       {"t_scrq", "生产日期", 20},
                                       {"dw_name", "单位", 12},
                                       {"gg_name", "商品规格", 22},
                                       {"g_sccs", "生产厂商", 30},
                                       {"ck_name", "所在仓库", 22}},
                           .leftHeader = QStringLiteral("商品类别：[gcname]    仓库：[ckName]"),
                           .rightHeader = QStringLiteral("打印时间：[Date] [Time]"),
                           .lineNumbers = true,
                           .pageNumbers = true,
                           .patterns = ui::listPatterns(s_)},
                          Q_Tkc,
                          {{QStringLiteral("gcname"), classText.isEmpty() ? QString::fromUtf8(allClassesCaption) : classText},
                           {QStringLiteral("ckName"), comCk2->currentText()}});
}

void TF_Kccx::btnExport1Click()
{
    cxGrid3View->exportToExcel();
}

void TF_Kccx::btnSearch3Click()
{
    const QString day = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Unlike the other two statement builders this one also takes the database. Its result is
    // opened directly afterwards with the same day, warehouse, class and name filter.
    const foundation::SqlCondition q = prepareStockHistory(db_, s_, day, ui::chosenComboCodeOrAll(*comCk3), RzPanel_GClass->DBTreeView->selectedSn(),
                                                           foundation::sanitizeText(tName3->text().trimmed()));
    foundation::openQuery(Q_Kccx2, q.text, q.values);
    actions_->refresh();
}

void TF_Kccx::btnExport3Click()
{
    cxGrid2View->exportToExcel();
}

void TF_Kccx::btn_ExitClick()
{
    // Hidden before closing, so that the class panel is not still open when the form is shown
    // again.
    RzPanel_GClass->hide();
    reject();
}

// The panel is hidden even while suspended, since it belongs to a box on the page being left.
// Going back to the first page keeps its rows without a new search, while the other two load on
// every visit.
void TF_Kccx::cxPageChange(int index)
{
    RzPanel_GClass->hide();
    if (suspended_) return;
    if (index == cxPage->indexOf(cxTab2)) btnSearch1Click();
    else if (index == cxPage->indexOf(cxTab3)) {
        // The history page starts without a name filter on each visit. The batch page's tName is
        // not cleared, because btn_KcpcClick fills it just before turning the page.
        tName3->clear();
        btnSearch3Click();
    }
}

// The three class boxes share one panel, so the page in front tells which list the new class is
// meant for.
void TF_Kccx::classChosen()
{
    if (cxPage->currentWidget() == cxTab2) btnSearch1Click();
    else if (cxPage->currentWidget() == cxTab3) btnSearch3Click();
    else btnCx1Click();
}

} // namespace tarv::stock
