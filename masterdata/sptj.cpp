/*
 * Runs the price-change window over two tabs: a goods list narrowed by class, key and menu
 * switches, with the price detail of the current goods below it, and a log of price changes for a
 * period. Changes to the class, key or switches meet in applyFilter, which reloads the goods only
 * when the forbidden ones are needed or no longer needed. A new current row leads to setGridMx,
 * which rebuilds the detail rows and reads them back. While activating_ is set, the tree and grid
 * signals are ignored, so a reset or reload ends in one explicit setGridMx. A second flag,
 * fromRecord_, carries a goods name from the first tab to the log.
 */
#include "masterdata/sptj.h"

#include "foundation/services/oplog.h"
#include "masterdata/columns_p.h"
#include "masterdata/goodsclass.h"
#include "masterdata/pricedetail.h"
#include "masterdata/spxxgl_tj.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/formkit.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/report.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tarv::masterdata {

using foundation::SqlCondition;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridCondition;
using ui::GridFooter;

namespace {

// The control names repeat those given to ui::actionButton in the constructor, so rename both
// together. F2 can stand twice because onManageTab and onQueryTab are never true at once. The F6
// entry has no control and no enabled test, so focusKey checks the tab itself.
const std::vector<ui::FormAction<TF_Sptj>> sptjActions = {
    // F2 is 商品调价 on the first tab and 查询 on the second.
    {.control = "btnTj", .keys = {Qt::Key_F2}, .enabled = &TF_Sptj::onManageTab, .run = &TF_Sptj::btnTjClick},
    {.control = "btnSearch", .keys = {Qt::Key_F2}, .enabled = &TF_Sptj::onQueryTab, .run = &TF_Sptj::btnSearchClick},
    {.control = "btnPrin", .run = &TF_Sptj::btnPrinClick},
    {.control = "btnExport", .run = &TF_Sptj::btnExportClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Sptj::btnExitClick},
    {.keys = {Qt::Key_F6}, .run = &TF_Sptj::focusKey},
};

// The fields come from sptjGoodsStatement: gc_name from the joined class table, the others from
// g.*. Only the purchase price carries a price right.
const std::vector<GridColumn> priceGoodsColumns = {
    {.field = "g_sn", .caption = "商品编码", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gc_name", .caption = "商品类别", .width = 90},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "g_jj", .caption = "预设进价", .priceRight = ui::PriceRight::CostPrice, .kind = ColumnKind::Amount},
    {.field = "g_sj", .caption = "预设售价", .kind = ColumnKind::Amount},
    {.field = "gg_name", .caption = "产品规格", .width = 80},
    {.field = "g_zdkc", .caption = "最低库存", .width = 60},
    {.field = "g_tjsp", .caption = "特价商品", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "g_dxdz", .caption = "单项打折", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "g_hyj", .caption = "会员价", .kind = ColumnKind::Amount},
    {.field = "g_tj", .caption = "特价", .kind = ColumnKind::Amount},
    {.field = "g_tjqx", .caption = "特价期限", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "g_ks", .caption = "开始日期", .width = 120},
    {.field = "g_js", .caption = "结束日期", .width = 120},
    {.field = "g_jy", .caption = "禁用", .pattern = flagPattern, .width = 40, .alignment = Qt::AlignCenter},
    {.field = "g_sptm", .caption = "商品条码", .width = 110},
    {.field = "g_dzll", .caption = "销售折扣", .pattern = "0.00;-0.00", .width = 60},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

// These fields are read from qvd_sptjtmp, which setGridMx has filled for the current goods just
// before.
const std::vector<GridColumn> detailColumns = {
    {.field = "hl_name", .caption = "顾客分类", .width = 100},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "sp_sj", .caption = "零售单价", .kind = ColumnKind::Amount},
    {.field = "sp_dzll", .caption = "商品折扣", .pattern = "0.00;-0.00", .width = 70},
    {.field = "sp_zk", .caption = "顾客折扣", .pattern = "0.00;-0.00", .width = 70},
    {.field = "sp_dxdz", .caption = "单项折扣", .width = 70},
    {.field = "sp_zzzk", .caption = "最终折扣", .pattern = "0.00;-0.00", .width = 70},
    {.field = "sp_tjsp", .caption = "特价商品", .width = 60, .alignment = Qt::AlignCenter},
    {.field = "sp_tj", .caption = "顾客特价", .kind = ColumnKind::Amount},
    {.field = "sp_zzdj", .caption = "最终单价", .kind = ColumnKind::Amount},
};

// The goods name comes from the joined goods table and is empty once the goods is deleted; the
// other three fields are stored in the log row itself.
const std::vector<GridColumn> priceLogColumns = {
    {.field = "tj_rq", .caption = "调价时间", .width = 90},
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "tj_nr", .caption = "调价内容", .width = 520},
};

// The typed key is matched against these in applyFilter. A goods can match through a field the
// list has no column for, such as g_jm or color_jm, so a hit may not be visible in its row.
const QStringList goodsKeyFields = {QStringLiteral("g_jm"),    QStringLiteral("g_name"),  QStringLiteral("g_sn"),
                                    QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("color_jm")};

// The log print as the builder lays it out; the shipped template, when there, takes its place.
ui::ListReport logListReport()
{
    // The dataset name is the name Q_Sptjcx is given in the constructor, and btnPrinClick supplies
    // date1 and date2. The widths add up to 190 (24+26+45+95), so widening one column takes room
    // from the others if the total is to stay.
    return {.title = QStringLiteral("商品调价查询"),
            .dataset = QStringLiteral("Q_Sptjcx"),
            .columns = {{"tj_rq", "调价时间", 24}, {"g_sn", "商品编号", 26}, {"g_name", "商品名称", 45}, {"tj_nr", "调价内容", 95}},
            .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
            .headerOnEveryPage = false,
            .pageNumbers = true,
            .totalsRow = false,
            .countLine = true};
}

} // namespace

// The left join keeps goods whose class row is missing; their class name is just empty. The row
// numbered 00000000 is left out in both variants, and that fixed WHERE is what lets the next
// condition start with AND.
SqlCondition sptjGoodsStatement(bool withForbidden)
{
    QString sql = QStringLiteral("SELECT g.*, c.gc_name FROM qvd_goods g LEFT JOIN qvd_goodsclass c ON c.gc_sn=g.gc_sn "
                                 "WHERE g.g_sn<>'00000000'");
    // COALESCE counts a null flag as not forbidden; without it such goods would vanish from the
    // normal list.
    if (!withForbidden) sql += QStringLiteral(" AND COALESCE(g.g_jy,0)=0");
    sql += QStringLiteral(" ORDER BY g.id");
    return {sql, {}};
}

// Builds the log search, newest entry first. The number is matched on b.g_sn, the log's own
// column, so the entry of a deleted goods is still found by number, though no longer by name.
SqlCondition priceLogStatement(const QDate& from, const QDate& to, const QString& key)
{
    const ui::PeriodBounds bounds = ui::periodBounds(from, to);
    // The order of the values follows the question marks: the two period bounds come first in the
    // text, and anyFieldLike then adds its own to the same list.
    foundation::SqlParams values{bounds.from, bounds.to};
    const QString any = foundation::anyFieldLike({QStringLiteral("b.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")},
                                                 foundation::sanitizeText(key.trimmed()), values);
    // A change of a goods deleted since still belongs to the log.
    return {QStringLiteral("SELECT b.id, b.tj_rq, b.g_sn, g.g_name, b.tj_nr, b.a_name FROM qvd_sptjb b "
                           "LEFT JOIN qvd_goods g ON g.g_sn=b.g_sn "
                           "WHERE b.tj_rq BETWEEN ? AND ? AND ") + any + QStringLiteral(" ORDER BY b.id DESC"),
            values};
}

// Builds both tabs completely before connecting any signal. Adding the first tab already changes
// the current index, and tabChanged must not run before the controls and actions_ exist.
TF_Sptj::TF_Sptj(const shell::FormContext& c)
    : ui::FormDialog(c.parent),
      db_(c.db),
      s_(c.session),
      forms_(c.forms),
      Q_Sptj(c.db, QStringLiteral("Q_Sptj")),
      Q_Sptjmx(c.db, QStringLiteral("Q_Sptjmx")),
      Q_Sptjcx(c.db, QStringLiteral("Q_Sptjcx"))
{
    setObjectName(QStringLiteral("TF_Sptj"));
    setWindowTitle(QStringLiteral("商品调价"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // 调价管理
    auto* manage = new QWidget(PageControl1);
    manage->setObjectName(QStringLiteral("TabSheet1"));
    auto* classBox = new QGroupBox(QStringLiteral("商品类别"), manage);
    tClassName = new ui::KeyBox(classBox);
    tClassName->setObjectName(QStringLiteral("tClassName"));
    tvClass = new ui::GoodsClassTree(classBox);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    auto* classFind = new QHBoxLayout;
    classFind->addWidget(new QLabel(QStringLiteral("类别名称："), classBox));
    classFind->addWidget(tClassName, 1);
    auto* classLayout = new QVBoxLayout(classBox);
    classLayout->addLayout(classFind);
    classLayout->addWidget(tvClass, 1);
    classBox->setFixedWidth(220);

    auto* goodsBox = new QGroupBox(QStringLiteral("商品列表"), manage);
    tkey = new ui::KeyBox(goodsBox);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    btnTj = ui::actionButton("btnTj", "商品调价(F2)", goodsBox);
    cxGrid1 = new ui::Grid(goodsBox);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(priceGoodsColumns);
    cxGrid1->setKeyField(QStringLiteral("g_sn"));
    cxGrid1->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品合计:")), GridFooter::count(QStringLiteral("g_name"), {})});
    // The same layout name, sptj, is used again in FormActivate to restore the grid; change both
    // together.
    cxGrid1->setLayoutFile(ui::gridLayoutFile(QStringLiteral("sptj")));
    cxGrid1->setModel(&Q_Sptj);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(new QLabel(QStringLiteral("输入商品相关信息查询商品(F6)："), goodsBox));
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnTj);
    auto* goodsLayout = new QVBoxLayout(goodsBox);
    goodsLayout->addLayout(keyRow);
    goodsLayout->addWidget(cxGrid1, 1);

    auto* detailBox = new QGroupBox(QStringLiteral("商品售价明细"), manage);
    // Kept as a member because resizeEvent sets its height.
    detailPanel_ = detailBox;
    cxGrid2 = new ui::Grid(detailBox);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setColumns(detailColumns);
    cxGrid2->setModel(&Q_Sptjmx);
    auto* detailLayout = new QVBoxLayout(detailBox);
    detailLayout->addWidget(cxGrid2);

    auto* right = new QVBoxLayout;
    right->addWidget(goodsBox, 1);
    right->addWidget(detailBox);
    auto* manageLayout = new QHBoxLayout(manage);
    manageLayout->addWidget(classBox);
    manageLayout->addLayout(right, 1);
    PageControl1->addTab(manage, QStringLiteral("调价管理"));

    // 调价查询
    auto* query = new QWidget(PageControl1);
    query->setObjectName(QStringLiteral("TabSheet2"));
    period = new ui::PeriodBox(query);
    period->setObjectName(QStringLiteral("period"));
    tkey2 = new ui::KeyBox(query);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    btnSearch = ui::actionButton("btnSearch", "查询(F2)", query);
    btnPrin = ui::actionButton("btnPrin", "打印", query);
    btnExport = ui::actionButton("btnExport", "导出", query);
    cxGrid3 = new ui::Grid(query);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setColumns(priceLogColumns);
    cxGrid3->setKeyField(QStringLiteral("id"));
    cxGrid3->setFooters({GridFooter::count(QStringLiteral("tj_rq"))});
    cxGrid3->setLayoutFile(ui::gridLayoutFile(QStringLiteral("sptjcx")));
    cxGrid3->setModel(&Q_Sptjcx);
    auto* queryRow = new QHBoxLayout;
    queryRow->addWidget(new QLabel(QStringLiteral("调价日期："), query));
    queryRow->addWidget(period);
    queryRow->addWidget(new QLabel(QStringLiteral("商品名称或编号："), query));
    queryRow->addWidget(tkey2, 1);
    queryRow->addWidget(btnSearch);
    queryRow->addWidget(btnPrin);
    queryRow->addWidget(btnExport);
    auto* queryLayout = new QVBoxLayout(query);
    queryLayout->addLayout(queryRow);
    queryLayout->addWidget(cxGrid3, 1);
    PageControl1->addTab(query, QStringLiteral("调价查询"));

    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(ui::buttonRow({btnExit}));
    resize(1100, 680);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mRecord = PopupMenu1->addAction(QStringLiteral("该商品调价记录(&X)"));
    mRecord->setObjectName(QStringLiteral("mRecord"));
    mSpecial = PopupMenu1->addAction(QStringLiteral("只显示特价商品(&Y)"));
    mSpecial->setObjectName(QStringLiteral("mSpecial"));
    mSpecial->setCheckable(true);
    mForbidden = PopupMenu1->addAction(QStringLiteral("只显示禁用商品(&Z)"));
    mForbidden->setObjectName(QStringLiteral("mForbidden"));
    mForbidden->setCheckable(true);
    connect(mRecord, &QAction::triggered, this, &TF_Sptj::showPriceLog);
    // The triggered signal comes from the user's choice, not from setChecked. So the two switches
    // can uncheck each other, and FormActivate can reset them, without running the filter again.
    connect(mSpecial, &QAction::triggered, this, &TF_Sptj::setOnlySpecial);
    connect(mForbidden, &QAction::triggered, this, &TF_Sptj::setOnlyForbidden);
    cxGrid1->setContextMenu(PopupMenu1);

    // Loading the tree and choosing its first node in FormActivate also change the current item;
    // the flag keeps those from filtering.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] {
        if (!activating_) classChosen();
    });
    // textEdited reports typing only, so the clear() calls in FormActivate start no search here or
    // in the key box below.
    connect(tClassName, &QLineEdit::textEdited, this, &TF_Sptj::classNameTyped);
    connect(tkey, &QLineEdit::textEdited, this, [this] { applyFilter(); });
    connect(cxGrid1, &ui::Grid::currentRowChanged, this, [this](int) {
        if (!activating_) setGridMx();
    });
    // This calls the method directly and not through the action table, which is one reason
    // btnTjClick checks for a goods itself.
    connect(cxGrid1, &ui::Grid::activated, this, [this](int) { btnTjClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_Sptj::tabChanged);
    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearchClick(); });
    connect(tkey2, &QLineEdit::returnPressed, this, &TF_Sptj::btnSearchClick);

    // Bound last, when the buttons named in the table have been created.
    actions_ = new ui::FormActions(*this, sptjActions, db_, s_);
}

// Members are destroyed before the base class deletes the child widgets, so without this the grids
// would outlive the queries they point to.
TF_Sptj::~TF_Sptj()
{
    // The queries go before the grids that show them.
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) {
        // Disconnected first, so that a row change caused by taking the model away cannot reach
        // setGridMx during destruction.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

void TF_Sptj::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // At a height of 650 the detail gets 120 and at 651 it gets 200; the goods list takes up the
    // rest.
    detailPanel_->setFixedHeight(height() <= 650 ? 120 : 200);
}

// Puts the window back to its starting state: first tab, empty keys, switches off, goods in use
// only. The signals this raises from the tree and goods grid are ignored, and the detail is built
// once at the end.
void TF_Sptj::FormActivate()
{
    activating_ = true;
    fromRecord_ = false;
    PageControl1->setCurrentIndex(0);
    tkey->clear();
    tClassName->clear();
    mSpecial->setChecked(false);
    mForbidden->setChecked(false);
    // Must agree with the unchecked switch, since openGoods picks its statement by this flag.
    forbiddenLoaded_ = false;
    cxGrid1->applySession(s_);
    cxGrid2->applySession(s_);
    cxGrid3->applySession(s_);
    ui::restoreGridLayout(QStringLiteral("sptj"), *cxGrid1);
    tvClass->load(db_);
    tvClass->expandAll();
    // An empty tree has no first node, and then nothing is selected.
    if (QTreeWidgetItem* first = tvClass->topLevelItem(0)) tvClass->setCurrentItem(first);
    cxGrid1->clearFilter();
    openGoods();
    activating_ = false;
    // Called after the flag is dropped because the row changes during loading were ignored;
    // otherwise the detail would still belong to the goods shown before.
    setGridMx();
    actions_->refresh();
    tkey->setFocus();
}

// Reads forbiddenLoaded_ rather than the menu switch, so whoever changes the switch must update
// the flag first.
void TF_Sptj::openGoods()
{
    const SqlCondition statement = sptjGoodsStatement(forbiddenLoaded_);
    foundation::openQuery(Q_Sptj, statement.text, statement.values);
}

// Rebuilds the whole grid filter from the controls, one condition for each that is set. Typing a
// key therefore only filters rows already loaded and does not query the goods again.
void TF_Sptj::applyFilter()
{
    // The list holds the goods in use only; while 只显示禁用商品 is on it reads the others as well.
    if (mForbidden->isChecked() != forbiddenLoaded_) {
        // Set before openGoods, which chooses its statement by it.
        forbiddenLoaded_ = mForbidden->isChecked();
        openGoods();
    }
    ui::GridFilter filter;
    const QString code = tvClass->selectedSn();
    // Matching by prefix takes in the subclasses: a chosen code 01 also keeps goods of class 0102.
    // An empty code adds no condition.
    if (!code.isEmpty()) filter.push_back(GridCondition::prefix(QStringLiteral("gc_sn"), code));
    const QString key = tkey->text().trimmed();
    if (!key.isEmpty()) filter.push_back(GridCondition::containsAny(key, goodsKeyFields));
    if (mSpecial->isChecked()) filter.push_back(GridCondition::nonZero(QStringLiteral("g_tjsp")));
    // The reload above brings in all goods, used and forbidden alike; this condition leaves just
    // the forbidden ones.
    if (mForbidden->isChecked()) filter.push_back(GridCondition::nonZero(QStringLiteral("g_jy")));
    cxGrid1->setFilter(filter);
    if (!activating_) setGridMx();
    actions_->refresh();
}

// Shows the detail of the current goods in two steps: buildPriceDetailRows prepares rows in
// qvd_sptjtmp, then the query reads those of this operator. Both steps must use the same operator
// name, or the grid would show other rows or none.
void TF_Sptj::setGridMx()
{
    if (!hasGoods()) {
        // With an empty list the query is closed, so the detail of the previous goods does not
        // stay on screen.
        Q_Sptjmx.close();
        return;
    }
    buildPriceDetailRows(db_, s_.operatorName, cxGrid1->current().text(QStringLiteral("g_sn")));
    foundation::openQuery(Q_Sptjmx, QStringLiteral("SELECT * FROM qvd_sptjtmp WHERE a_name=? ORDER BY id"), {s_.operatorName});
}

void TF_Sptj::classChosen()
{
    applyFilter();
}

// When no class is found the tree stays as it is. When one is found, the change of the current
// item filters the goods through classChosen.
void TF_Sptj::classNameTyped()
{
    if (const std::optional<int> key = findGoodsClass(db_, tClassName->text())) tvClass->selectAndExpand(*key);
}

// Turning this switch on turns the other off, while turning it off leaves the other alone. Setting
// its own check again keeps the menu right when the call does not come from the menu.
void TF_Sptj::setOnlySpecial(bool on)
{
    mSpecial->setChecked(on);
    if (on) mForbidden->setChecked(false);
    applyFilter();
}

// If special goods were showing, switching this on clears that switch, and applyFilter finds true
// against a loaded state of false and reloads with forbidden goods. Switching it off reloads the
// shorter list.
void TF_Sptj::setOnlyForbidden(bool on)
{
    mForbidden->setChecked(on);
    if (on) mSpecial->setChecked(false);
    applyFilter();
}

// Does nothing without a goods or when the dialog is not registered. The number is handed over
// through the session, so it is set before the dialog is fetched and cleared at the end, so that
// it is not left for a later form.
void TF_Sptj::btnTjClick()
{
    if (!hasGoods() || !shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Tj"))) return;
    const QString goodsNo = cxGrid1->current().text(QStringLiteral("g_sn"));
    s_.formGoodsNo = goodsNo;
    // The goods is chosen here; the dialog must not let it be changed.
    if (auto* tj = forms_.form<TF_Spxxgl_Tj>(QStringLiteral("TF_Spxxgl_Tj"))) tj->setGoodsBoxesEnabled(false);
    forms_.exec(QStringLiteral("TF_Spxxgl_Tj"));
    // The dialog's result is not looked at, so the list is reloaded even when nothing was changed.
    reloadAndLocate(goodsNo);
    s_.formGoodsNo.clear();
}

// Reopening the query and locating the goods may each move the current row; with activating_ set,
// the detail is rebuilt once for the final row instead of at each move.
void TF_Sptj::reloadAndLocate(const QString& goodsNo)
{
    activating_ = true;
    openGoods();
    cxGrid1->locate(QStringLiteral("g_sn"), goodsNo);
    activating_ = false;
    setGridMx();
    actions_->refresh();
}

// Opens the log with the current goods' name as the key. The flag must be set before the tab
// changes, because tabChanged runs inside setCurrentIndex and would otherwise clear the key.
void TF_Sptj::showPriceLog()
{
    if (!hasGoods()) return;
    tkey2->setText(cxGrid1->current().text(QStringLiteral("g_name")));
    fromRecord_ = true;
    // Choosing the tab that is already open sends no signal, so the handler is called directly.
    if (PageControl1->currentIndex() == 1) tabChanged(1);
    else PageControl1->setCurrentIndex(1);
}

// Entering the log tab always searches at once. The flag serves for one change only: after it is
// reset here, the next ordinary switch to the log starts with an empty key.
void TF_Sptj::tabChanged(int index)
{
    if (index == 1) {
        if (!fromRecord_) tkey2->clear();
        // From the first of this month to today: on 17 March the range is 1 to 17 March, and on
        // the first of a month it is a single day.
        period->setRange({QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1), QDate::currentDate()});
        btnSearchClick();
    }
    fromRecord_ = false;
    actions_->refresh();
}

// Shared by the button, F2, Enter in the key box, a chosen period and tabChanged; each time the
// log is read anew from the current controls.
void TF_Sptj::btnSearchClick()
{
    const SqlCondition statement = priceLogStatement(period->from(), period->to(), tkey2->text());
    foundation::openQuery(Q_Sptjcx, statement.text, statement.values);
}

// Prints the rows already in Q_Sptjcx without searching again. The two dates fill the placeholders
// in the report's left header.
void TF_Sptj::btnPrinClick()
{
    if (!hasLogRows()) return;
    ui::ListReport list = logListReport();
    list.patterns = ui::listPatterns(s_);
    ui::previewListReport(list, Q_Sptjcx,
                          {{QStringLiteral("date1"), period->from().toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("date2"), period->to().toString(QStringLiteral("yyyy-MM-dd"))}});
}

void TF_Sptj::btnExportClick()
{
    cxGrid3->exportToExcel();
}

void TF_Sptj::btnExitClick()
{
    close();
}

// F6 works on both tabs, but the key box belongs to the first, so elsewhere it does nothing.
// Selecting the text lets the next typed key replace the old one.
void TF_Sptj::focusKey()
{
    if (PageControl1->currentIndex() != 0) return;
    tkey->setFocus();
    tkey->selectAll();
}

// Asks the grid and not the query, as the filter is set on the grid. Callers test this before they
// read the current row.
bool TF_Sptj::hasGoods() const
{
    return cxGrid1->rowCount() > 0;
}

bool TF_Sptj::hasLogRows() const
{
    return cxGrid3->rowCount() > 0;
}

// The indexes here and in onQueryTab follow the order of the addTab calls in the constructor; a
// tab inserted before them would shift both.
bool TF_Sptj::onManageTab() const
{
    return PageControl1->currentIndex() == 0;
}

bool TF_Sptj::onQueryTab() const
{
    return PageControl1->currentIndex() == 1;
}

} // namespace tarv::masterdata
