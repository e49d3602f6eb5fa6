/*
 * Runs the goods management window: a class tree on the left narrows a grid of goods, and buttons
 * and a right-click menu act on the focused or selected rows. Depending on the session's
 * searchOnEnter switch, a search either filters rows already loaded into Q_Goods or reads them
 * again from the database. Each change of the list ends by recomputing the footer and refreshing
 * the state of the buttons. Dialogs come from the form registry and exchange values with this
 * window through session fields, which are filled before a dialog runs and cleared afterwards.
 * Printing builds its report from a separate query, so the grid's own rows stay untouched.
 */
#include "masterdata/spxxgl.h"

#include "foundation/services/goodssearch.h"
#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "masterdata/classmenu.h"
#include "masterdata/columns_p.h"
#include "masterdata/goodsclass.h"
#include "masterdata/goodslist.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_class.h"
#include "masterdata/spxxgl_dele.h"
#include "masterdata/spxxgl_jmmodi.h"
#include "masterdata/spxxgl_modi.h"
#include "masterdata/spxxgl_move.h"
#include "masterdata/spxxgl_pic.h"
#include "platform/report/report.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/goodsfilter.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::masterdata {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridCondition;
using ui::GridFooter;

namespace {

// The control strings are the names given to ui::actionButton in the constructor and must stay in
// step with them. An entry without an enabled test sets no condition, so adding, importing and
// searching remain possible on an empty list. The last two entries have a key and no control.
const std::vector<ui::FormAction<TF_Spxxgl>> spxxglActions = {
    {.control = "btnAdd", .run = &TF_Spxxgl::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Spxxgl::hasGoods, .run = &TF_Spxxgl::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Spxxgl::hasGoods, .run = &TF_Spxxgl::btnDeleClick},
    {.control = "btnExport", .enabled = &TF_Spxxgl::hasGoods, .run = &TF_Spxxgl::btnExportClick},
    {.control = "btnImport", .run = &TF_Spxxgl::btnImportClick},
    {.control = "btnTj", .enabled = &TF_Spxxgl::hasGoods, .run = &TF_Spxxgl::btnTjClick},
    {.control = "btnZk", .enabled = &TF_Spxxgl::hasGoods, .run = &TF_Spxxgl::btnZkClick},
    {.control = "btnImportFzdw", .run = &TF_Spxxgl::btnImportFzdwClick},
    {.control = "btnSearch", .run = &TF_Spxxgl::btnSearchClick},
    {.control = "btnClassSearch", .run = &TF_Spxxgl::btnClassSearchClick},
    {.keys = {Qt::Key_F6}, .run = &TF_Spxxgl::focusKey},
    {.keys = {Qt::Key_Escape}, .run = &TF_Spxxgl::btnExitClick},
};

// Decides for three columns together, the second unit, its stock and the conversion factor, so
// they come and go as a group with the system parameter.
bool auxShown(const foundation::SystemParameters& s) { return foundation::isOn(s.showFirstAuxUnitQty); }

// Serves both as the row limit of the quick first read and as the threshold that tells whether a
// second, full read is needed. The two uses have to share one value, or a list cut at the limit
// could be taken for a complete one.
constexpr int goodsFirstPage = foundation::goodsSearchPage;

// The field names must match the columns of the goods list statement, and several are also read by
// name elsewhere here: g_sn, g_name, g_jm, g_jy and g_kc. Columns with a shown function depend on
// the settings it tests, and g_jj is additionally tied to the cost price right.
const std::vector<GridColumn> goodsListColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "gc_name", .caption = "商品类别", .width = 90},
    {.field = "g_jm", .caption = "名称简码", .visible = false},
    {.field = "g_sptm", .caption = "商品条码", .width = 110},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "g_bzq", .caption = "保质期(天)", .width = 70},
    {.field = "g_jy", .caption = "禁用", .pattern = flagPattern, .width = 40, .alignment = Qt::AlignCenter},
    {.field = "g_iszp", .caption = "赠品", .pattern = flagPattern, .width = 40, .alignment = Qt::AlignCenter},
    {.field = "g_tjsp", .caption = "特价商品", .pattern = flagPattern, .width = 60, .alignment = Qt::AlignCenter},
    {.field = "g_zdkc", .caption = "最低库存", .width = 60},
    {.field = "g_kc", .caption = "当前库存", .kind = ColumnKind::Quantity},
    {.field = "dw_name2", .caption = "单位2", .width = 50, .shown = &auxShown},
    {.field = "fzkc", .caption = "单位2库存", .kind = ColumnKind::Quantity, .shown = &auxShown},
    {.field = "g_zhxs", .caption = "转换系数", .width = 60, .shown = &auxShown},
    {.field = "g_jj", .caption = "预设进价", .priceRight = ui::PriceRight::CostPrice, .kind = ColumnKind::Amount},
    {.field = "g_sj", .caption = "预设售价", .kind = ColumnKind::Amount},
    {.field = "g_lsj", .caption = "零售价", .kind = ColumnKind::Amount, .shown = &retailShown},
    {.field = "g_sj1", .caption = "一级价格", .kind = ColumnKind::Amount, .shown = &gradesShown},
    {.field = "g_sj2", .caption = "二级价格", .kind = ColumnKind::Amount, .shown = &gradesShown},
    {.field = "g_sj3", .caption = "三级价格", .kind = ColumnKind::Amount, .shown = &gradesShown},
    {.field = "g_sj4", .caption = "四级价格", .kind = ColumnKind::Amount, .shown = &gradesShown},
    {.field = "g_sj5", .caption = "五级价格", .kind = ColumnKind::Amount, .shown = &gradesShown},
    {.field = "g_gdcbj", .caption = "销售成本价", .pattern = flagPattern, .width = 70, .alignment = Qt::AlignCenter},
    {.field = "g_tc", .caption = "提成", .pattern = "0.0000;-0.0000", .width = 60},
    {.field = "g_dzll", .caption = "销售折扣", .pattern = "0.00;-0.00", .width = 60},
    {.field = "g_sccs", .caption = "生产厂商", .width = 100},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

// 查询过滤: the entry's caption and the rows it shows.
struct FilterEntry {
    const char* caption;
    // Null goes with set -1 only, where no column is tested; the other entries need a real column
    // name.
    const char* field;
    int set; // -1 every row, 1 the flag set, 0 not set
};
// The position in this array is what filterChoice_ stores, and position 0 has to remain the entry
// that shows every row, because both the menu's initial check mark and FormActivate rely on it.
const FilterEntry filterEntries[] = {
    {"全部商品(&T)", nullptr, -1}, {"禁用商品(&U)", "g_jy", 1},     {"非禁用商品(&V)", "g_jy", 0}, {"特价商品(&W)", "g_tjsp", 1},
    {"非特价商品(&X)", "g_tjsp", 0}, {"允许赠送(&Y)", "g_iszp", 1}, {"不允许赠送(&Z)", "g_iszp", 0},
};

// An empty filter means no restriction. For example, {"g_jy", 1} becomes "g_jy is not zero" and
// {"g_tjsp", 0} becomes "g_tjsp equals 0". The negative case is tested first because that entry
// has no field name to convert.
ui::GridFilter flagFilter(const FilterEntry& e)
{
    if (e.set < 0) return {};
    if (e.set == 1) return {GridCondition::nonZero(QString::fromLatin1(e.field))};
    return {GridCondition::equals(QString::fromLatin1(e.field), QStringLiteral("0"))};
}

// The goods list print: one line per goods under a header with the class.
platform::report::Template goodsListTemplate()
{
    using platform::report::Band;
    using platform::report::Object;
    platform::report::Template t;
    t.landscape = true;
    // Builds one text object, 6 high, at the top of its band. A pattern marks the object as a
    // number and so also switches it to right alignment; callers wanting another height, position
    // or alignment change the returned object.
    auto text = [](double x, double w, const QString& s, const QString& pattern = {}, bool frame = true) {
        Object o;
        o.x = x, o.width = w, o.height = 6, o.text = s, o.pattern = pattern;
        if (frame) o.frame = QStringLiteral("ltrb");
        if (!pattern.isEmpty()) o.align = Qt::AlignRight | Qt::AlignVCenter;
        return o;
    };
    // Describes one printed column. A null field stands for the running line number instead of a
    // data column, and a null pattern leaves the value as left-aligned text.
    struct Col {
        const char* caption;
        const char* field;
        double width;
        const char* pattern;
    };
    // The widths add up to 257, which has to fit the printable width of the landscape page.
    // Widening one column means taking the space from another.
    const Col cols[] = {{"序号", nullptr, 12, nullptr},      {"商品编号", "g_sn", 24, nullptr},   {"商品名称", "g_name", 48, nullptr},
                        {"商品类别", "gc_name", 24, nullptr}, {"单位", "dw_name", 12, nullptr},  {"预设进价", "g_jj", 20, "0.00"},
                        {"预设售价", "g_sj", 20, "0.00"},     {"库存数量", "g_kc", 20, "0.00"},  {"规格型号", "gg_name", 24, nullptr},
                        {"颜色", "color_name", 14, nullptr},  {"生产厂商", "g_sccs", 24, nullptr}, {"备注", "g_bz", 15, nullptr}};
    auto band = [](Band::Kind kind, double height, const QString& dataset = {}) {
        Band b;
        b.kind = kind, b.height = height, b.dataset = dataset;
        return b;
    };
    Band title = band(Band::Kind::PageHeader, 22);
    Object head = text(0, t.printableWidth(), QStringLiteral("商品基本信息"), {}, false);
    head.height = 10, head.font.size = 16, head.font.bold = true, head.align = Qt::AlignCenter;
    title.objects.push_back(head);
    Object cls = text(0, 120, QStringLiteral("商品类别：[goodsclass]"), {}, false);
    cls.y = 13;
    title.objects.push_back(cls);
    Object when = text(t.printableWidth() - 80, 80, QStringLiteral("打印时间：[Date] [Time]"), {}, false);
    when.y = 13, when.align = Qt::AlignRight | Qt::AlignVCenter;
    title.objects.push_back(when);
    Band header = band(Band::Kind::ColumnHeader, 6);
    // The dataset name is repeated in the field expressions below and in the printOver calls of
    // printSelected and printAll. All of them must agree, or the rows would find no data.
    Band rows = band(Band::Kind::MasterData, 6, QStringLiteral("frxDB_Goods"));
    // x runs along the page and gives the heading and the value of a column the same left edge:
    // the first starts at 0, the second at 12, the third at 36.
    double x = 0;
    for (const Col& c : cols) {
        header.objects.push_back(text(x, c.width, QString::fromUtf8(c.caption)));
        // A column with field g_sn gets the text [frxDB_Goods.g_sn], while the one without a field
        // gets [Line].
        const QString value = c.field ? QStringLiteral("[frxDB_Goods.") + QLatin1String(c.field) + QLatin1Char(']') : QStringLiteral("[Line]");
        rows.objects.push_back(text(x, c.width, value, c.pattern ? QString::fromLatin1(c.pattern) : QString()));
        x += c.width;
    }
    Band summary = band(Band::Kind::Summary, 8);
    summary.objects.push_back(text(0, 60, QStringLiteral("合计"), {}, false));
    summary.objects.push_back(text(60, 60, QStringLiteral("商品数：[COUNT(frxDB_Goods)]"), {}, false));
    // The position is derived from the column widths: those before the stock column add up to
    // 12+24+48+24+12+20+20 = 160, and that column is 20 wide. The total therefore stands right
    // under the quantities, and has to be moved by hand if an earlier column changes width.
    Object sum = text(160, 20, QStringLiteral("[SUM(frxDB_Goods.g_kc)]"), QStringLiteral("0.00"), false);
    summary.objects.push_back(sum);
    Band footer = band(Band::Kind::PageFooter, 6);
    Object page = text(0, t.printableWidth(), QStringLiteral("第 [Page] 页  共  [TotalPages]  页"), {}, false);
    page.align = Qt::AlignCenter;
    footer.objects.push_back(page);
    t.bands = {title, header, rows, summary, footer};
    return t;
}

} // namespace

// Builds the widgets first, then the menus, then the connections, and the action table last. Data
// is not read here; FormActivate does that each time the window is activated.
TF_Spxxgl::TF_Spxxgl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), folder_(c.dm.folder()), Q_Goods(c.db, QStringLiteral("Q_Goods"))
{
    setObjectName(QStringLiteral("TF_Spxxgl"));
    setWindowTitle(QStringLiteral("商品信息管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // The class panel.
    auto* classBox = new QGroupBox(QStringLiteral("商品类别"), this);
    tvClass = new ui::GoodsClassTree(classBox);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    auto* note = new QLabel(QStringLiteral("单击右键,在弹出菜单中选择不同\n菜单项进行类别的添加,删除,修改\n等操作"), classBox);
    note->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    tClassName = new ui::KeyBox(classBox);
    tClassName->setObjectName(QStringLiteral("tClassName"));
    btnClassSearch = ui::actionButton("btnClassSearch", "查找", classBox);
    auto* classFind = new QHBoxLayout;
    classFind->addWidget(new QLabel(QStringLiteral("类别名称："), classBox));
    classFind->addWidget(tClassName, 1);
    classFind->addWidget(btnClassSearch);
    auto* classLayout = new QVBoxLayout(classBox);
    classLayout->addLayout(classFind);
    classLayout->addWidget(tvClass, 1);
    classLayout->addWidget(note);
    classBox->setFixedWidth(230);

    // The goods panel.
    auto* goodsBox = new QGroupBox(QStringLiteral("商品列表"), this);
    labKey = new QLabel(goodsBox);
    labKey->setObjectName(QStringLiteral("labKey"));
    tkey = new ui::KeyBox(goodsBox);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    labKey->setBuddy(tkey);
    btnSearch = ui::actionButton("btnSearch", "查询", goodsBox);
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), goodsBox);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    chkPic = new QCheckBox(QStringLiteral("单击显示图片"), goodsBox);
    chkPic->setObjectName(QStringLiteral("chkPic"));
    chkAll = new QCheckBox(QStringLiteral("全选商品(Ctrl+A)"), goodsBox);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    btnFilter = new QToolButton(goodsBox);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    btnFilter->setText(QStringLiteral("查询过滤"));
    btnFilter->setPopupMode(QToolButton::InstantPopup);
    btnAdd = ui::actionButton("btnAdd", "增加", goodsBox);
    btnModi = ui::actionButton("btnModi", "修改", goodsBox);
    btnDele = ui::actionButton("btnDele", "删除", goodsBox);
    btnExport = ui::actionButton("btnExport", "导出", goodsBox);
    btnImport = ui::actionButton("btnImport", "导入", goodsBox);
    btnTj = ui::actionButton("btnTj", "调价", goodsBox);
    btnZk = ui::actionButton("btnZk", "折扣", goodsBox);
    btnImportFzdw = ui::actionButton("btnImportFzdw", "导入辅助单位信息", goodsBox);
    cxGrid = new ui::Grid(goodsBox);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setToolTip(QStringLiteral("在右键菜单中禁用商品信息，打印商品信息"));
    cxGrid->setColumns(goodsListColumns);
    cxGrid->setKeyField(QStringLiteral("id"));
    // Multiple selection is what the batch commands work from; they take their ids or numbers from
    // the selected rows, whereas commands for a single goods use the current row.
    cxGrid->setMultiSelect(true);
    cxGrid->setLayoutFile(ui::gridLayoutFile(QStringLiteral("spxxgl")));
    cxGrid->setModel(&Q_Goods);
    // The picture is a child of the window and not of the goods panel, so it can float above the
    // grid outside of any layout. That is why placePicture has to position it by hand.
    picGoods = new QLabel(this);
    picGoods->setObjectName(QStringLiteral("picGoods"));
    picGoods->setFrameShape(QFrame::Box);
    picGoods->setFixedSize(220, 220);
    picGoods->setScaledContents(true);
    picGoods->hide();
    // A QLabel has no click signal, so the click that closes the picture is caught in eventFilter.
    picGoods->installEventFilter(this);

    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(labKey);
    keyRow->addWidget(tkey, 1);
    keyRow->addWidget(btnSearch);
    keyRow->addWidget(btnFilter);
    keyRow->addWidget(chkJy);
    keyRow->addWidget(chkPic);
    keyRow->addWidget(chkAll);
    auto* buttonRow = new QHBoxLayout;
    for (QPushButton* b : {btnAdd, btnModi, btnDele, btnExport, btnImport, btnTj, btnZk, btnImportFzdw}) buttonRow->addWidget(b);
    buttonRow->addStretch();
    auto* goodsLayout = new QVBoxLayout(goodsBox);
    goodsLayout->addLayout(keyRow);
    goodsLayout->addLayout(buttonRow);
    goodsLayout->addWidget(cxGrid, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(classBox);
    layout->addWidget(goodsBox, 1);
    resize(1180, 700);

    buildGoodsMenu();
    buildFilterMenu();

    classCommands_ = new ClassCommands(tvClass, db_, ClassCommands::Captions::List, this);
    // The discount command for a whole class exists only in installations where its dialog is
    // registered; otherwise the class menu is built without it.
    if (shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Zlzk"))) {
        auto* discount = new QAction(QStringLiteral("整类折扣(&Y)"), this);
        connect(discount, &QAction::triggered, this, &TF_Spxxgl::classDiscount);
        classCommands_->addExtra(discount);
    }
    auto* move = new QAction(QStringLiteral("类别移动(&Z)"), this);
    connect(move, &QAction::triggered, this, &TF_Spxxgl::moveClass);
    classCommands_->addExtra(move, true);
    // Renaming a class leaves the selection alone but changes gc_name in the rows, so a reload is
    // enough. When the set of classes changes, the selection itself may be different, and
    // classChosen runs the full path, which also drops the typed key.
    connect(classCommands_, &ClassCommands::classRenamed, this, [this] { selectGoods(); });
    connect(classCommands_, &ClassCommands::classesChanged, this, [this] { classChosen(); });

    // Loading the tree moves its current item as well. Without the activating_ test, those moves
    // would clear the key and refresh the list in the middle of an activation or a tree reload.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] {
        if (!activating_) classChosen();
    });
    // textEdited reports typing but not changes made by the program. The clear() calls in
    // FormActivate and classChosen therefore don't reach keyChanged, and both reset searchKey_
    // themselves.
    connect(tkey, &QLineEdit::textEdited, this, &TF_Spxxgl::keyChanged);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Spxxgl::keyEntered);
    connect(tClassName, &QLineEdit::textEdited, this, &TF_Spxxgl::classNameTyped);
    connect(tClassName, &QLineEdit::returnPressed, this, &TF_Spxxgl::btnClassSearchClick);
    connect(chkJy, &QCheckBox::toggled, this, [this] {
        if (!activating_) selectGoods();
    });
    // Either change of the box hides the picture. After ticking it, a picture first appears when
    // the current row changes and rowClicked runs.
    connect(chkPic, &QCheckBox::toggled, this, [this] { showPicture(false); });
    connect(chkAll, &QCheckBox::toggled, this, [this](bool on) {
        if (on) cxGrid->selectAll();
        else cxGrid->view()->clearSelection();
    });
    connect(cxGrid, &ui::Grid::activated, this, [this](int) { btnModiClick(); });
    connect(cxGrid, &ui::Grid::currentRowChanged, this, [this](int) { rowClicked(); });
    cxGrid->setContextMenu(PopupMenu1);

    // This has to come last, after the buttons named in the table exist. The list handlers call
    // actions_->refresh() without testing for null, so nothing that reloads or filters the list
    // may run before this point.
    actions_ = new ui::FormActions(*this, spxxglActions, db_, s_);
}

// ---- the goods menu and the filter menu ----------------------------------------------------

void TF_Spxxgl::buildGoodsMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a menu entry, gives it an object name and ties it to a method of this window. The
    // returned action lets the caller hide it or keep it for later changes.
    auto add = [this](const char* name, const char* caption, void (TF_Spxxgl::*run)()) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // Whether the optional price and discount dialogs are registered is asked once, while the menu
    // is built. The entries are hidden and not left out, so actPriceAdjust_ is valid in either
    // case.
    const bool priceTools = shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Tj"));
    actPriceAdjust_ = add("mPriceAdjust", "价格调整(&M)", &TF_Spxxgl::btnTjClick);
    QAction* discount = add("mDiscount", "修改折扣(&N)", &TF_Spxxgl::btnZkClick);
    actPriceAdjust_->setVisible(priceTools);
    discount->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Zk")));
    PopupMenu1->addSeparator();
    add("mCopy", "复制(&O)", &TF_Spxxgl::copyGoods);
    actPaste_ = add("mPaste", "粘贴(&P)", &TF_Spxxgl::pasteGoods);
    add("mClass", "修改类别(&Q)", &TF_Spxxgl::changeClass);
    add("mBatchDele", "批量删除(&R)", &TF_Spxxgl::batchDelete);
    add("mZdkc", "修改最低库存(&L)", &TF_Spxxgl::minimumStock)
        ->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Zdkc")));
    PopupMenu1->addSeparator();
    actForbid_ = add("mForbid", "禁用(&S)", &TF_Spxxgl::forbidGoods);
    actForbid_->setCheckable(true);
    add("mBatchForbid", "批量禁用(&T)", &TF_Spxxgl::batchForbid);
    add("mJm", "修改简码(&U)", &TF_Spxxgl::modifyShortCode);
    add("mPfj", "批量定义批发价(&V)", &TF_Spxxgl::wholesalePrices)
        ->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Pfj")));
    add("mFixedCost", "预设进价作为销售成本价(&G)", &TF_Spxxgl::setFixedCost);
    add("mNoFixedCost", "取消预设进价作为销售成本价(&H)", &TF_Spxxgl::clearFixedCost);
    PopupMenu1->addSeparator();
    add("mLabel", "打印被选择商品的标价签(&W)", &TF_Spxxgl::printLabel);
    add("mAllLabels", "打印所有商品的标价签(&X)", &TF_Spxxgl::printAllLabels);
    add("mPrintSelected", "打印选中商品(&Y)", &TF_Spxxgl::printSelected);
    add("mPrintAll", "打印所有商品(&Z)", &TF_Spxxgl::printAll);
    PopupMenu1->addSeparator();
    add("mPicture", "查看图片(&D)", &TF_Spxxgl::viewPicture);
    add("mLayout", "定义列表布局(&B)", &TF_Spxxgl::defineLayout);

    // The state is worked out each time the menu opens, since the selection, the copy mark and the
    // focused row can all have changed since the last time. setChecked doesn't emit triggered, so
    // showing the state never forbids a goods.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        const bool one = oneSelected();
        actForbid_->setEnabled(one);
        actPriceAdjust_->setEnabled(one);
        actPaste_->setEnabled(copyMark_);
        // The item is a switch the user flips; it starts from the focused goods' state.
        actForbid_->setChecked(cxGrid->current().number(QStringLiteral("g_jy")) != 0);
    });
}

void TF_Spxxgl::buildFilterMenu()
{
    auto* menu = new QMenu(btnFilter);
    auto* group = new QActionGroup(menu);
    for (int i = 0; i < int(std::size(filterEntries)); ++i) {
        QAction* a = menu->addAction(QString::fromUtf8(filterEntries[i].caption));
        a->setCheckable(true);
        a->setChecked(i == 0);
        group->addAction(a);
        filterActions_ << a;
        // The chosen filter replaces whatever the class or key had set on the grid. The index is
        // remembered so that applyGridFilter can return to it once neither a key nor a class
        // applies. Since setChecked from FormActivate doesn't emit triggered, this code runs on
        // the user's choice only.
        connect(a, &QAction::triggered, this, [this, i] {
            filterChoice_ = i;
            cxGrid->setFilter(flagFilter(filterEntries[i]));
            updateFooter();
            actions_->refresh();
        });
    }
    btnFilter->setMenu(menu);
}

// ---- activation and the list ---------------------------------------------------------------

void TF_Spxxgl::FormActivate()
{
    activating_ = true;
    searchKey_.clear();
    copyMark_ = false;
    copiedId_ = 0;
    tkey->clear();
    tClassName->clear();
    chkPic->setChecked(false);
    // Called explicitly because setChecked emits no signal if the box was clear already, and a
    // picture may have to go in either case.
    showPicture(false);
    labKey->setText(foundation::isOn(s_.searchOnEnter) ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                                      : QStringLiteral("输入商品相关信息查询商品(F6)："));
    btnImportFzdw->setVisible(foundation::isOn(s_.multiUnitEnabled) &&
                              shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_ImportFzdw")));
    btnImport->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Import")));
    btnTj->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Tj")));
    btnZk->setVisible(shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Zk")));
    filterChoice_ = 0;
    // Moves the check mark only. The filter itself is reset by filterChoice_ above and clearFilter
    // below, as the action's handler doesn't run here.
    filterActions_.first()->setChecked(true);
    cxGrid->clearFilter();
    cxGrid->clearSort();
    tvClass->load(db_);
    chkAll->setChecked(false);
    activating_ = false;
    // Columns are settled before the rows are read, so the first page already shows in the layout
    // and with the rights of the current session.
    applyColumns();
    // A large catalogue takes a moment to read whole: the window shows its first page meanwhile.
    selectGoodsByPages();
    tkey->setFocus();
}

// Reads the first page, and if it came back full, queues the whole read for when control returns
// to the event loop, which lets the first rows be painted. With fewer rows than a page the list is
// complete and the second read is saved; with exactly one page it runs and may bring nothing new.
void TF_Spxxgl::selectGoodsByPages()
{
    selectGoods(true);
    if (Q_Goods.rowCount() >= goodsFirstPage) QTimer::singleShot(0, this, [this] { selectGoods(); });
}

// The order matters: session settings first, then the saved layout of the user, then the hiding of
// the stock column, so that a saved layout can't bring that column back. It is hidden for
// operators bound to a warehouse unless they have the administrator role.
void TF_Spxxgl::applyColumns()
{
    cxGrid->applySession(s_);
    ui::restoreGridLayout(QStringLiteral("spxxgl"), *cxGrid);
    const bool bound = foundation::isOn(s_.operatorWarehouseBound) && s_.operatorRoleNo != QLatin1String(foundation::administratorRole);
    cxGrid->setColumnHidden(QStringLiteral("g_kc"), bound);
}

// Reads the list into Q_Goods. With searchOnEnter the key, or the class if the key is empty, goes
// into the statement and a key therefore searches across classes. Without it neither is passed on,
// and narrowing the rows is left to the grid filter.
void TF_Spxxgl::selectGoods(bool firstPageOnly)
{
    GoodsListQuery q{.showForbidden = chkJy->isChecked(), .limit = firstPageOnly ? goodsFirstPage : 0};
    if (foundation::isOn(s_.searchOnEnter)) {
        q.key = tkey->text().trimmed().toUpper();
        if (q.key.isEmpty()) q.classCode = tvClass->selectedSn();
    }
    const foundation::SqlCondition statement = goodsListStatement(db_, s_, q);
    // The grid keeps its filter (class, key or 查询过滤) across the reload.
    foundation::openQuery(Q_Goods, statement.text, statement.values);
    updateFooter();
    actions_->refresh();
}

// Applies one filter at a time, in the order key, class, menu choice. A key thus searches beyond
// the chosen class, and class codes are matched by prefix: code 01 also shows goods in 0102,
// because subclasses extend the code of their parent.
void TF_Spxxgl::applyGridFilter()
{
    if (!searchKey_.isEmpty()) ui::filterGoods(*cxGrid, db_, searchKey_, goodsSearchFields);
    else if (!tvClass->selectedSn().isEmpty()) cxGrid->setFilter({GridCondition::prefix(QStringLiteral("gc_sn"), tvClass->selectedSn())});
    else cxGrid->setFilter(flagFilter(filterEntries[filterChoice_]));
}

// Sets the row count and the stock total. Without a typed key the database supplies the total for
// the chosen class; with one it is added up from the rows on display.
void TF_Spxxgl::updateFooter()
{
    const QString code = tvClass->selectedSn();
    double total = 0;
    if (searchKey_.isEmpty()) {
        total = goodsStockTotal(db_, code, {});
    } else {
        // The key filter let these rows through already; asking the database again would scan
        // every goods on each key typed.
        const auto rows = Q_Goods.rows();
        // The column positions are looked up once, before the loop, because this runs again on
        // each key typed.
        const int jy = rows->columnOf(QStringLiteral("g_jy")), sn = rows->columnOf(QStringLiteral("gc_sn")), kc = rows->columnOf(QStringLiteral("g_kc"));
        for (int r = 0; r < cxGrid->rowCount(); ++r) {
            // The grid may be sorted and filtered, so its row r is generally not row r of the
            // query. The source row gives the place of the displayed goods in Q_Goods.
            const int at = cxGrid->row(r).sourceRow();
            // Forbidden goods are displayed but don't count: quantities 5, 3 and 2 with the second
            // one forbidden give 7. If a class is selected, goods whose code doesn't start with
            // its code are left out too.
            if (rows->value(at, jy).toDouble() != 0) continue;
            if (!code.isEmpty() && !rows->value(at, sn).toString().startsWith(code)) continue;
            total += rows->value(at, kc).toDouble();
        }
    }
    const QString pattern = foundation::quantityDisplayPattern(s_.quantityDecimals);
    cxGrid->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品合计:")), GridFooter::count(QStringLiteral("g_name"), {}),
                        GridFooter::text(QStringLiteral("g_kc"), ui::displayText(total, pattern))});
}

// Searches while typing, which applies just when searchOnEnter is off; otherwise nothing happens
// until Enter. The key is trimmed and put in upper case, so " ab1 " becomes "AB1". searchKey_ is
// set here alone, so it stays empty in the searchOnEnter mode.
void TF_Spxxgl::keyChanged()
{
    if (foundation::isOn(s_.searchOnEnter)) return;
    searchKey_ = tkey->text().trimmed().toUpper();
    applyGridFilter();
    updateFooter();
    actions_->refresh();
}

void TF_Spxxgl::keyEntered()
{
    if (foundation::isOn(s_.searchOnEnter)) {
        // The filter goes first, since the grid keeps it across a reload and a leftover class or
        // flag filter would hide goods the new search has found.
        cxGrid->clearFilter();
        // A short key is held by too many goods to wait for them all: it walks them in number
        // order, and the first page shows before the rest.
        if (foundation::isShortGoodsKey(tkey->text())) selectGoodsByPages();
        else selectGoods();
    } else {
        keyChanged();
    }
    // Moves the keyboard to the results so they can be walked with the arrow keys. With an empty
    // result the focus stays in the key box for another try.
    if (hasGoods()) cxGrid->view()->setFocus();
}

void TF_Spxxgl::btnSearchClick()
{
    if (foundation::isOn(s_.searchOnEnter)) keyEntered();
    else keyChanged();
}

// Choosing a class ends a key search. The key has to be cleared before the reload or the filter,
// because both give a key precedence over the class.
void TF_Spxxgl::classChosen()
{
    tkey->clear();
    searchKey_.clear();
    if (foundation::isOn(s_.searchOnEnter)) {
        cxGrid->clearFilter();
        selectGoods();
        return;
    }
    applyGridFilter();
    updateFooter();
    actions_->refresh();
}

void TF_Spxxgl::btnClassSearchClick()
{
    const std::optional<int> key = findGoodsClass(db_, tClassName->text());
    // If the name finds no class, or the tree can't select the one found, the selection goes to
    // the class with key 1. classNameTyped has no such fallback, so a half-typed name leaves the
    // current class selected.
    if (!key || !tvClass->selectAndExpand(*key)) tvClass->selectAndExpand(1);
}

void TF_Spxxgl::classNameTyped()
{
    if (const std::optional<int> key = findGoodsClass(db_, tClassName->text())) tvClass->selectAndExpand(*key);
}

void TF_Spxxgl::focusKey()
{
    tkey->setFocus();
    tkey->selectAll();
}

bool TF_Spxxgl::hasGoods() const
{
    return cxGrid->rowCount() > 0;
}

bool TF_Spxxgl::oneSelected() const
{
    // An empty selection passes as well, in which case the single-goods commands work on the
    // current row.
    return cxGrid->selectedRows().size() <= 1;
}

QVariantList TF_Spxxgl::selectedIds() const
{
    return cxGrid->selectedValues(QStringLiteral("id"));
}

void TF_Spxxgl::reloadClasses()
{
    // The dialogs may have changed the classes; the class chosen and the key typed stay.
    activating_ = true;
    tvClass->reload();
    activating_ = false;
}

// Reads the list and puts the focus back on the goods with this number, as a reload may move it to
// another place. An empty number just reloads.
void TF_Spxxgl::reloadAndLocate(const QString& goodsNo)
{
    selectGoods();
    if (!goodsNo.isEmpty()) cxGrid->locate(QStringLiteral("g_sn"), goodsNo);
}

void TF_Spxxgl::goodsSaved(const QString& goodsNo)
{
    reloadAndLocate(goodsNo);
}

// Returns true when the dialog was registered and has run, whatever the user did in it. Callers
// therefore reload after a cancelled dialog too.
bool TF_Spxxgl::openIfThere(const QString& formClass)
{
    if (!shell::FormRegistry::isRegistered(formClass)) return false;
    forms_.exec(formClass);
    return true;
}

// ---- buttons -------------------------------------------------------------------------------

void TF_Spxxgl::btnAddClick()
{
    // Goods can't be added until at least one warehouse exists.
    if (getScalar(db_, QStringLiteral("SELECT count(*) FROM qvd_ckxx")).toInt() == 0) {
        ui::msg().notice(QStringLiteral("请先添加仓库信息！"));
        return;
    }
    auto* add = forms_.form<TF_Spxxgl_Add>(QStringLiteral("TF_Spxxgl_Add"));
    if (!add) return;
    s_.formDocKind = QStringLiteral("spxxgl");
    // The connection lasts for this one run of the dialog. It lets the list follow each save
    // signalled while the dialog is open; without the disconnect, a dialog object used again would
    // call the slot once more per opening.
    const auto link = connect(add, &TF_Spxxgl_Add::goodsSaved, this, &TF_Spxxgl::goodsSaved);
    const QString saved = add->addGoods();
    disconnect(link);
    s_.formDocKind.clear();
    // The class tree is reloaded even if nothing was saved. The list is read again just for a
    // saved number.
    reloadClasses();
    if (!saved.isEmpty()) reloadAndLocate(saved);
}

void TF_Spxxgl::btnModiClick()
{
    if (!hasGoods()) return;
    auto* modi = forms_.form<TF_Spxxgl_Modi>(QStringLiteral("TF_Spxxgl_Modi"));
    if (!modi) return;
    // The id is taken before the dialog opens, because the reload afterwards can change which row
    // is current.
    const QVariant id = cxGrid->currentKey();
    s_.formMode = cxGrid->current().text(QStringLiteral("g_sn"));
    s_.formDocKind = QStringLiteral("spxxgl");
    const bool saved = modi->modifyGoods(s_.formMode);
    s_.formDocKind.clear();
    s_.formMode.clear();
    reloadClasses();
    if (saved) selectGoods();
    // The number may have changed: the row is found again by its id.
    cxGrid->locate(QStringLiteral("id"), id);
}

void TF_Spxxgl::btnDeleClick()
{
    if (!hasGoods()) return;
    const QString goodsNo = cxGrid->current().text(QStringLiteral("g_sn"));
    // The refusal is the reason to show to the user; an empty text means the goods may be deleted.
    // It is asked before the confirmation, so nobody confirms a deletion that is then refused.
    if (const QString refusal = goodsDeleteRefusal(db_, goodsNo); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    deleteGoods(db_, folder_, goodsNo);
    selectGoods();
}

void TF_Spxxgl::btnExportClick()
{
    if (!hasGoods()) return;
    cxGrid->exportToExcel();
}

void TF_Spxxgl::btnImportClick()
{
    // Running the whole activation again also reloads the class tree and drops the key, the filter
    // and the copy mark, where the other optional dialogs lead to a plain reload of the list.
    if (openIfThere(QStringLiteral("TF_Spxxgl_Import"))) FormActivate();
}

void TF_Spxxgl::btnImportFzdwClick()
{
    if (openIfThere(QStringLiteral("TF_Spxxgl_ImportFzdw"))) selectGoods();
}

void TF_Spxxgl::btnTjClick()
{
    // The registration is tested here as well as in the menu, because the button, the table entry
    // and the menu all lead to this method.
    if (!hasGoods() || !shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Tj"))) return;
    const QString goodsNo = cxGrid->current().text(QStringLiteral("g_sn"));
    // The dialog gets the number through the session. A local copy is kept for finding the row
    // again, so the result doesn't depend on what the session field holds after the dialog.
    s_.formGoodsNo = goodsNo;
    forms_.exec(QStringLiteral("TF_Spxxgl_Tj"));
    reloadAndLocate(goodsNo);
    s_.formGoodsNo.clear();
}

void TF_Spxxgl::btnZkClick()
{
    if (!hasGoods() || !shell::FormRegistry::isRegistered(QStringLiteral("TF_Spxxgl_Zk"))) return;
    // The ids are fixed before the dialog opens, so the discount goes to the goods selected at the
    // time of the command.
    const QVariantList ids = selectedIds();
    // formGoodsNo works in both directions: it takes the number of goods in, at least 1, and
    // brings the discount back as text. With three rows selected, "3" goes in. An empty or
    // non-numeric text afterwards writes nothing.
    s_.formGoodsNo = QString::number(std::max<qsizetype>(1, ids.size()));
    forms_.exec(QStringLiteral("TF_Spxxgl_Zk"));
    bool ok = false;
    const double discount = s_.formGoodsNo.toDouble(&ok);
    if (ok && !s_.formGoodsNo.isEmpty()) setGoodsDiscount(db_, ids, discount);
    s_.formGoodsNo.clear();
    selectGoods();
}

void TF_Spxxgl::classDiscount()
{
    // The same exchange as in btnZkClick, except that the class name goes in. The discount is
    // written for the code of the selected class and not for the selected rows.
    s_.formGoodsNo = tvClass->selectedName();
    forms_.exec(QStringLiteral("TF_Spxxgl_Zlzk"));
    bool ok = false;
    const double discount = s_.formGoodsNo.toDouble(&ok);
    if (ok && !s_.formGoodsNo.isEmpty()) setClassDiscount(db_, tvClass->selectedSn(), discount);
    s_.formGoodsNo.clear();
    selectGoods();
}

void TF_Spxxgl::moveClass()
{
    // Needs a real class: entries with no positive key or with an empty code can't be moved.
    if (tvClass->selectedKey() <= 0 || tvClass->selectedSn().isEmpty()) return;
    auto* move = forms_.form<TF_Spxxgl_Move>(QStringLiteral("TF_Spxxgl_Move"));
    if (!move || !move->moveClass(tvClass->selectedKey())) return;
    // Moving a class calls for a full load of the tree. Its selection changes are held back
    // meanwhile, and classChosen then refreshes the list once for the class that ends up selected.
    activating_ = true;
    tvClass->load(db_);
    activating_ = false;
    classChosen();
}

void TF_Spxxgl::btnExitClick()
{
    reject();
}

// ---- the goods menu ------------------------------------------------------------------------

void TF_Spxxgl::copyGoods()
{
    if (!hasGoods()) return;
    // Copying stores just the id and sets the mark that enables pasting. No goods data is read
    // yet, so later changes to the goods before the paste are not lost.
    copyMark_ = true;
    copiedId_ = cxGrid->currentKey().toLongLong();
}

void TF_Spxxgl::pasteGoods()
{
    if (!copyMark_) return;
    // Pasting is adding with the copied id in formContext. The field must be empty again before
    // the next plain add, which would otherwise look like a paste. The mark goes too, even if the
    // dialog was cancelled, so each copy serves one paste.
    s_.formContext = QString::number(copiedId_);
    btnAddClick();
    s_.formContext.clear();
    copyMark_ = false;
}

void TF_Spxxgl::changeClass()
{
    if (!hasGoods()) return;
    auto* chooser = forms_.form<TF_Spxxgl_Class>(QStringLiteral("TF_Spxxgl_Class"));
    if (!chooser) return;
    const QVariantList ids = selectedIds();
    // An empty code means no class was chosen, and the goods stay as they are. The session field
    // is cleared before that test so that it is reset on both paths.
    const QString code = chooser->chooseClass(int(ids.size()));
    s_.formGoodsNo.clear();
    if (code.isEmpty()) return;
    changeGoodsClass(db_, ids, code);
    selectGoods();
}

void TF_Spxxgl::batchDelete()
{
    if (!hasGoods()) return;
    auto* dele = forms_.form<TF_Spxxgl_Dele>(QStringLiteral("TF_Spxxgl_Dele"));
    if (!dele) return;
    std::vector<BatchDeleteItem> items;
    // Number and name are copied out of the grid first, because the callback reloads the list and
    // the selected rows would no longer be the same.
    for (const ui::GridRow& r : cxGrid->selectedRows()) items.push_back({r.text(QStringLiteral("g_sn")), r.text(QStringLiteral("g_name"))});
    dele->deleteSelected(items, [this] { selectGoods(); });
}

void TF_Spxxgl::minimumStock()
{
    if (hasGoods() && openIfThere(QStringLiteral("TF_Spxxgl_Zdkc"))) selectGoods();
}

void TF_Spxxgl::wholesalePrices()
{
    if (hasGoods() && openIfThere(QStringLiteral("TF_Spxxgl_Pfj"))) selectGoods();
}

// Makes forbidden goods visible so that those just changed don't vanish from the list. Ticking
// chkJy triggers the reload through its toggled handler, so calling selectGoods there as well
// would read the list twice.
void TF_Spxxgl::afterForbid()
{
    if (chkJy->isChecked()) selectGoods();
    else chkJy->setChecked(true);
}

void TF_Spxxgl::forbidGoods()
{
    if (!hasGoods() || !oneSelected()) return;
    // The id is kept because afterForbid reloads the list; the row is then located again by it.
    const QVariant id = cxGrid->currentKey();
    // The goods focused now decides, should the focus have moved while the menu was open.
    setGoodsForbidden(db_, id.toLongLong(), cxGrid->current().number(QStringLiteral("g_jy")) == 0);
    afterForbid();
    cxGrid->locate(QStringLiteral("id"), id);
}

void TF_Spxxgl::batchForbid()
{
    if (!hasGoods()) return;
    if (!ui::msg().confirm(QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？"))) return;
    // Switches each selected goods individually: of three goods with one forbidden, that one
    // becomes usable and the other two are forbidden.
    swapGoodsForbidden(db_, selectedIds());
    afterForbid();
}

void TF_Spxxgl::modifyShortCode()
{
    if (!hasGoods()) return;
    auto* jm = forms_.form<TF_Spxxgl_JmModi>(QStringLiteral("TF_Spxxgl_JmModi"));
    if (!jm) return;
    const ui::GridRow row = cxGrid->current();
    if (!jm->modifyShortCode(row.value(QStringLiteral("id")).toLongLong(), row.text(QStringLiteral("g_name")), row.text(QStringLiteral("g_jm")))) return;
    reloadAndLocate(row.text(QStringLiteral("g_sn")));
}

// Shared by the setting and the clearing command. The notice shows the number returned by the
// database call, not the size of the selection.
void TF_Spxxgl::setFixedCostOf(bool on)
{
    if (!hasGoods()) return;
    const QString question = on ? QStringLiteral("您的操作将选中的商品预设进价作为销售成本价，确定修改吗？")
                                : QStringLiteral("您的操作将取消选中的商品预设进价作为销售成本价，确定修改吗？");
    if (!ui::msg().confirm(question)) return;
    const int changed = setGoodsFixedCost(db_, selectedIds(), on);
    selectGoods();
    ui::msg().notice((on ? QStringLiteral("成功设置：") : QStringLiteral("成功取消：")) + QString::number(changed) +
                     QStringLiteral("  个商品预设进价作为销售成本价。"));
}

void TF_Spxxgl::setFixedCost()
{
    setFixedCostOf(true);
}

void TF_Spxxgl::clearFixedCost()
{
    setFixedCostOf(false);
}

namespace {

// The report receives a pointer to the query, so the query has to live until the preview is over.
// The callers keep it as a local variable that outlasts this call.
void printOver(platform::report::Report& r, foundation::NamedQuery& rows, const QString& dataset)
{
    r.setDataset(dataset, &rows);
    ui::previewReport(r);
}

} // namespace

void TF_Spxxgl::printLabel()
{
    if (!hasGoods()) return;
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    const auto statement = priceLabelStatement(s_.companyShortName, cxGrid->currentKey().toLongLong());
    foundation::openQuery(Q_GoodsPrin, statement.text, statement.values);
    platform::report::Report r;
    r.load(ui::reportFile(QStringLiteral("goodsprice")));
    printOver(r, Q_GoodsPrin, QStringLiteral("frxDBDataset1"));
}

void TF_Spxxgl::printAllLabels()
{
    if (!hasGoods()) return;
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    // Takes the typed key and the class straight from the window and builds its own statement, so
    // a choice in the filter menu has no part in which labels are printed.
    const auto statement = priceLabelsStatement(db_, s_.companyShortName, tkey->text(), tvClass->selectedSn());
    foundation::openQuery(Q_GoodsPrin, statement.text, statement.values);
    platform::report::Report r;
    r.load(ui::reportFile(QStringLiteral("goodsprice")));
    printOver(r, Q_GoodsPrin, QStringLiteral("frxDBDataset1"));
}

void TF_Spxxgl::printSelected()
{
    if (!hasGoods()) return;
    QStringList numbers;
    // The goods are handed over by number, and the statement reads them afresh from the database
    // instead of printing the cells of the grid.
    for (const ui::GridRow& row : cxGrid->selectedRows()) numbers << row.text(QStringLiteral("g_sn"));
    foundation::NamedQuery Q_GoodsPrin(db_, QStringLiteral("Q_GoodsPrin"));
    const auto statement = goodsByNumbersStatement(s_.companyShortName, numbers);
    foundation::openQuery(Q_GoodsPrin, statement.text, statement.values);
    platform::report::Report r;
    r.setTemplate(goodsListTemplate());
    r.setVariable(QStringLiteral("goodsclass"), QLatin1Char('\'') + tvClass->selectedName() + QLatin1Char('\''));
    printOver(r, Q_GoodsPrin, QStringLiteral("frxDB_Goods"));
}

void TF_Spxxgl::printAll()
{
    if (!hasGoods()) return;
    // What the list shows, through the grid's own filter as a condition on the same statement.
    foundation::NamedQuery rows(db_, QStringLiteral("Q_Goods"));
    // The filter's text is placed behind WHERE as it is, so it has to be a complete condition even
    // when the grid is not filtered.
    const foundation::SqlCondition shown = cxGrid->filterCondition();
    // The values of the inner statement come first and those of the filter after them, in the
    // order in which the combined text uses them.
    foundation::SqlParams values = Q_Goods.params();
    values += shown.values;
    QString sql = Q_Goods.sqlText();
    sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") WHERE ") + shown.text;
    foundation::openQuery(rows, sql, values);
    platform::report::Report r;
    r.setTemplate(goodsListTemplate());
    r.setVariable(QStringLiteral("goodsclass"), QLatin1Char('\'') + tvClass->selectedName() + QLatin1Char('\''));
    printOver(r, rows, QStringLiteral("frxDB_Goods"));
}

void TF_Spxxgl::viewPicture()
{
    if (!hasGoods()) return;
    // The dialog expects a file name and not a goods number: goods 1001 is passed as 1001.jpg.
    s_.formKey = cxGrid->current().text(QStringLiteral("g_sn")) + QStringLiteral(".jpg");
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic2"));
    s_.formKey.clear();
}

void TF_Spxxgl::defineLayout()
{
    ui::defineGridLayout(QStringLiteral("spxxgl"), *cxGrid);
}

// ---- the picture box -----------------------------------------------------------------------

void TF_Spxxgl::rowClicked()
{
    if (!chkPic->isChecked() || !hasGoods()) return;
    showPicture(true);
}

// Shows the picture of the focused goods, or hides the box. If there is no path, no file or no
// readable image, the box is hidden too, so the picture of the previous goods never stays beside
// another one.
void TF_Spxxgl::showPicture(bool show)
{
    if (!show) {
        picGoods->hide();
        return;
    }
    const auto file = goodsPictureFile(folder_, cxGrid->current().text(QStringLiteral("g_sn")));
    QPixmap picture;
    if (!file || !QFileInfo::exists(*file) || !picture.load(*file)) {
        picGoods->hide();
        return;
    }
    picGoods->setPixmap(picture);
    // Placed before it is shown, and raised afterwards, because the grid lies in the same area of
    // the window.
    placePicture();
    picGoods->show();
    picGoods->raise();
}

void TF_Spxxgl::placePicture()
{
    // In a window higher than 650 the box keeps its distance to the lower right corner: at 1180 by
    // 700 it goes to 577, 410 and, being 220 high, ends 70 above the bottom edge. Lower windows
    // use a fixed place.
    if (height() > 650) picGoods->move(width() - 603, height() - 290);
    else picGoods->move(382, 309);
}

void TF_Spxxgl::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // No layout manages the box, so it is moved along with each change of size, also while hidden.
    placePicture();
}

bool TF_Spxxgl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picGoods && event->type() == QEvent::MouseButtonPress) {
        picGoods->hide();
        // Returning true ends the handling of the click here, so nothing underneath reacts to it.
        // Other events go on to the base class.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarv::masterdata
