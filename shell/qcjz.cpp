/*
 * Records the opening stock of a warehouse through one main form and three modal dialogs. The main
 * form reads the chosen warehouse, fills a stock list and a goods list from it, and passes the
 * focused or selected goods to a dialog. The dialogs hand the actual writing to foundation
 * functions and report back through their result code, a count or a signal, after which the main
 * form reads its lists again. The database and session are shared by reference, and the batch
 * dialog also takes its goods number from the session. FormActivate has to fill the warehouse box
 * before the lists can be opened.
 */
#include "shell/qcjz.h"

#include "foundation/posting/openingstock.h"
#include "ui/currencyedit.h"
#include "ui/formactions.h"
#include "ui/formats.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::shell {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// The enabled predicates look at grid row counts, so each method here that reopens or filters a
// list ends with actions_->refresh(). A new method that changes a list has to do the same, or the
// buttons keep their old state.
const std::vector<ui::FormAction<TF_Qcjz>> qcjzActions = {
    {.control = "btnAdd", .keys = {Qt::Key_F2}, .enabled = &TF_Qcjz::hasGoods, .run = &TF_Qcjz::btnAddClick},
    {.control = "btnModi", .keys = {Qt::Key_F3}, .enabled = &TF_Qcjz::hasStock, .run = &TF_Qcjz::btnModiClick},
    {.control = "btnSearch", .keys = {Qt::Key_F4}, .run = &TF_Qcjz::btnSearchClick},
    {.control = "btnPlAdd", .enabled = &TF_Qcjz::hasGoods, .run = &TF_Qcjz::btnPlAddClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Qcjz::btnExitClick},
};

// The tables of the three dialogs carry no enabled predicate: what may be saved or deleted is
// decided when the action runs.
const std::vector<ui::FormAction<TF_Qcjz_Add>> qcjzAddActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Qcjz_Add::saveValue},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Qcjz_Add::btnExitClick},
};

const std::vector<ui::FormAction<TF_Qcjz_Pl>> qcjzBatchActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Qcjz_Pl::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Qcjz_Pl::btnExitClick},
};

const std::vector<ui::FormAction<TF_Qcjz_Dele>> qcjzDeleteActions = {
    {.control = "btnDele", .keys = {Qt::Key_F5}, .run = &TF_Qcjz_Dele::btnDeleClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Qcjz_Dele::btnExitClick},
};

// The form also reads yw and gc_sn from these rows, for the colour, the modify check and the class
// filter. They are not shown as columns, yet the stock query has to deliver them.
const std::vector<GridColumn> openingStockColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "gc_name", .caption = "类别", .width = 80},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "kc_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
    {.field = "kc_cbj", .caption = "成本价", .kind = ColumnKind::Price},
};

// The rows must also carry inck for the colour and g_jj for the preset cost, though neither is a
// column.
const std::vector<GridColumn> openingGoodsColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
};

// What both search texts look in.
const QStringList searchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                  QStringLiteral("g_sptm"), QStringLiteral("gg_name")};

// The stock list is at this width while the form is no wider than the limit.
constexpr int stockBoxWidth = 569;
// The limit itself still counts as narrow: at 1300 the stock box keeps its 569, from 1301 on it
// grows.
constexpr int wideFormFrom = 1300;

// Both goods pages are built here, so they share columns, key field and colouring. The handlers
// rely on that: they take whichever grid goodsGrid() returns and read the same fields from it.
ui::Grid* goodsListGrid(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* grid = new ui::Grid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumns(openingGoodsColumns);
    grid->setFooters({GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("商品合计："))});
    grid->setKeyField(QStringLiteral("g_sn"));
    grid->setServerSort(true);
    // Goods already entered into the warehouse.
    grid->setRowColour([](const ui::GridRow& r) { return r.number(QStringLiteral("inck")) != 0 ? ui::cxStyleRed() : QColor(); });
    grid->setModel(model);
    return grid;
}

QLabel* colouredNote(const char* text, QWidget* parent)
{
    // Captions hold Chinese text and are decoded as UTF-8; object names are plain ASCII, for which
    // Latin-1 is enough.
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    return label;
}

QLabel* shownValue(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

ui::CurrencyEdit* twoPlaces(const char* name, QWidget* parent)
{
    auto* box = new ui::CurrencyEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(2);
    box->setDisplayPattern(QStringLiteral("0.00;-0.00"));
    return box;
}

// Marks the chosen class bold and red, or takes the mark off again. An item may be null, because
// the tree has no previous item on the first choice and no current one after a reset.
void paintClass(QTreeWidgetItem* item, bool chosen)
{
    if (!item) return;
    QFont font = item->font(0);
    font.setBold(chosen);
    item->setFont(0, font);
    // An empty brush gives the item the default text colour back.
    item->setForeground(0, chosen ? QBrush(ui::cxStyleRed()) : QBrush());
}

} // namespace

// ---- TF_Qcjz ---------------------------------------------------------------------------------

TF_Qcjz::TF_Qcjz(const FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Stock(c.db, QStringLiteral("Q_Stock")),
      Q_Goods(c.db, QStringLiteral("Q_Goods")), Q_ClassGoods(c.db, QStringLiteral("Q_ClassGoods"))
{
    setObjectName(QStringLiteral("TF_Qcjz"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    // Left: what the warehouse holds.
    gbStock = new QGroupBox(QStringLiteral("库存商品"), this);
    gbStock->setObjectName(QStringLiteral("gbStock"));
    comCk = new QComboBox(gbStock);
    comCk->setObjectName(QStringLiteral("comCk"));
    // A combo box opens its list on F4; here F4 is the search, wherever the focus is.
    comCk->installEventFilter(this);
    tkey = new ui::KeyBox(gbStock);
    tkey->setObjectName(QStringLiteral("tkey"));
    btnSearch = ui::actionButton("btnSearch", "商品查询(F4)", gbStock);
    btnModi = ui::actionButton("btnModi", "修改数量或成本价(F3)", gbStock);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", gbStock);
    cxGrid1 = new ui::Grid(gbStock);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(openingStockColumns);
    cxGrid1->setFooters({GridFooter::count(QStringLiteral("g_sn"), QStringLiteral("合计："))});
    cxGrid1->setKeyField(QStringLiteral("g_sn"));
    // Several rows can be selected for deletion; modifying and the class filter work on the
    // current row alone.
    cxGrid1->setMultiSelect(true);
    cxGrid1->setServerSort(true);
    // Green rows have a nonzero yw, the same test by which btnModiClick refuses a change.
    cxGrid1->setRowColour([](const ui::GridRow& r) { return r.number(QStringLiteral("yw")) != 0 ? QColor(0, 128, 0) : QColor(); });
    cxGrid1->setModel(&Q_Stock);
    auto* hint = colouredNote("文字为绿色的商品，表示已经发生过业务。", gbStock);
    hint->setObjectName(QStringLiteral("labHint"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Menu entries call the handlers directly and are not in the action table, so no predicate
    // disables them. That is why the handlers that need a row check for one themselves.
    const auto item = [this](const char* name, const char* caption, void (TF_Qcjz::*run)()) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
    };
    item("mModi", "修改数量或成本价(&W)", &TF_Qcjz::btnModiClick);
    item("mClass", "显示该类别商品(&X)", &TF_Qcjz::showClassGoods);
    item("mDele", "删除所选商品(&Y)", &TF_Qcjz::btnDeleClick);
    item("mAll", "显示所有商品(&Z)", &TF_Qcjz::showAllGoods);
    cxGrid1->setContextMenu(PopupMenu1);

    auto* pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("选择仓库："), gbStock));
    pick->addWidget(comCk, 1);
    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("商品相关信息："), gbStock));
    find->addWidget(tkey, 1);
    auto* stockButtons = new QHBoxLayout;
    stockButtons->addWidget(btnSearch);
    stockButtons->addWidget(btnModi);
    stockButtons->addWidget(btnExit);
    stockButtons->addStretch();
    auto* stockLayout = new QVBoxLayout(gbStock);
    stockLayout->addLayout(pick);
    stockLayout->addLayout(find);
    stockLayout->addLayout(stockButtons);
    stockLayout->addWidget(cxGrid1, 1);
    stockLayout->addWidget(hint);

    // Right: the goods to enter.
    auto* gbGoods = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    tkey2 = new ui::KeyBox(gbGoods);
    tkey2->setObjectName(QStringLiteral("tkey2"));
    btnAdd = ui::actionButton("btnAdd", "增加到仓库(F2)", gbGoods);
    btnPlAdd = ui::actionButton("btnPlAdd", "批量建账", gbGoods);
    pcGoods = new QTabWidget(gbGoods);
    pcGoods->setObjectName(QStringLiteral("pcGoods"));
    cxGrid2 = goodsListGrid(pcGoods, "cxGrid2", &Q_Goods);
    auto* classPage = new QWidget(pcGoods);
    tvClass = new ui::GoodsClassTree(classPage);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setFixedWidth(180);
    cxGrid3 = goodsListGrid(classPage, "cxGrid3", &Q_ClassGoods);
    auto* classLayout = new QHBoxLayout(classPage);
    classLayout->setContentsMargins(0, 0, 0, 0);
    classLayout->addWidget(tvClass);
    classLayout->addWidget(cxGrid3, 1);
    // The order of the pages matters: goodsGrid, openGoods and classChosen take index 1 to be the
    // class page and treat the other as the full list.
    pcGoods->addTab(cxGrid2, QStringLiteral("商品信息清单"));
    pcGoods->addTab(classPage, QStringLiteral("商品分类表"));

    auto* goodsFind = new QHBoxLayout;
    goodsFind->addWidget(new QLabel(QStringLiteral("商品编号或名称："), gbGoods));
    goodsFind->addWidget(tkey2, 1);
    goodsFind->addWidget(btnAdd);
    goodsFind->addWidget(btnPlAdd);
    auto* goodsLayout = new QVBoxLayout(gbGoods);
    goodsLayout->addLayout(goodsFind);
    goodsLayout->addWidget(pcGoods, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gbStock);
    layout->addWidget(gbGoods, 1);
    gbStock->setFixedWidth(stockBoxWidth);
    resize(1200, 640);

    // Both lists depend on the warehouse, so a new choice reopens both. While FormActivate fills
    // the box the index changes too, and activating_ keeps those changes from starting queries.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (activating_) return;
        openGoods();
        seleGoods();
    });
    // Connected after the pages are added: the first addTab already changes the current page, and
    // openGoods would then run while actions_ is still null.
    connect(pcGoods, &QTabWidget::currentChanged, this, [this] {
        if (!activating_) openGoods();
    });
    connect(tvClass, &QTreeWidget::currentItemChanged, this, &TF_Qcjz::classChosen);
    // The goods list is filtered with each keystroke, while the stock list waits for Enter, F4 or
    // its button.
    connect(tkey2, &QLineEdit::textChanged, this, &TF_Qcjz::goodsKeyChanged);
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Qcjz::btnSearchClick);
    connect(cxGrid1, &ui::Grid::activated, this, [this](int) { btnModiClick(); });
    connect(cxGrid2, &ui::Grid::activated, this, [this](int) { btnAddClick(); });
    connect(cxGrid3, &ui::Grid::activated, this, [this](int) { btnAddClick(); });

    // The table refers to buttons by their object names, so renaming a button above means changing
    // its entry as well.
    actions_ = new ui::FormActions(*this, qcjzActions);
}

bool TF_Qcjz::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key press, so the box does not drop its list as well. Other keys
    // and events go on to the base class.
    if (watched == comCk && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        btnSearchClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The queries stay open just as long as the form is visible. Showing it again needs FormActivate,
// which opens the lists anew.
void TF_Qcjz::hideEvent(QHideEvent* event)
{
    Q_Stock.close();
    Q_Goods.close();
    Q_ClassGoods.close();
    QDialog::hideEvent(event);
}

void TF_Qcjz::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // At a width of 1200 the box gets 569, at 1400 it gets 1400 / 2 + 100 = 800. The goods box has
    // the stretch factor and takes the rest.
    gbStock->setFixedWidth(width() <= wideFormFrom ? stockBoxWidth : width() / 2 + 100);
}

// Resets the form to its starting state: first warehouse, first page, no search texts. activating_
// is held during the resets so that the signals of the box and the tabs do not query; afterwards
// each list is opened once.
void TF_Qcjz::FormActivate()
{
    activating_ = true;
    ui::fillCodeCombo(*comCk, db_, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                      QStringLiteral("id"), {});
    if (comCk->count() == 0) {
        // This early exit has to lower the flag as well, or the change handlers would stay muted.
        activating_ = false;
        ui::msg().notice(QString::fromUtf8(foundation::openingNoWarehouseText));
        reject();
        // Masterdata is not linked into the shell: the warehouse form is reached by its name.
        if (FormRegistry::isRegistered(QStringLiteral("TF_Ckgl"))) forms_.exec(QStringLiteral("TF_Ckgl"));
        return;
    }
    comCk->setCurrentIndex(0);
    loadClassTree();
    pcGoods->setCurrentIndex(0);
    tkey->clear();
    tkey2->clear();
    cxGrid1->clearFilter();
    for (ui::Grid* g : {cxGrid1, cxGrid2, cxGrid3}) g->applySession(s_);
    // Lowered before the lists are opened and the class is chosen; from here on changes by the
    // operator count again.
    activating_ = false;
    openGoods();
    seleGoods();
    // The first class without classes under it.
    for (QTreeWidgetItemIterator it(tvClass); *it; ++it) {
        if ((*it)->childCount() == 0) {
            // The full list is the page shown at this point, so choosing the class only paints it.
            // Its goods are queried when the operator turns to the class page.
            tvClass->setCurrentItem(*it);
            break;
        }
    }
}

void TF_Qcjz::loadClassTree()
{
    // Holds until the method returns. Loading, removing the root and resetting the current item
    // would otherwise call classChosen in the middle of the rebuild, with items that are being
    // replaced.
    const QSignalBlocker quiet(tvClass);
    tvClass->load(db_);
    // The root "所有类别" is not a class one enters goods of: its classes stand at the top.
    for (const ui::GoodsClassNode& n : ui::loadGoodsClasses(db_)) {
        // The root is recognised by having no parent id and no class code; a top class with a code
        // of its own stays as it is.
        if (n.pid != 0 || !n.sn.isEmpty()) continue;
        QTreeWidgetItem* root = tvClass->itemOfKey(n.key);
        // An item below another one is skipped, because it has no top-level index to put its
        // children at.
        if (!root || root->parent()) continue;
        const int at = tvClass->indexOfTopLevelItem(root);
        // The children are taken out first, since deleting a tree item deletes what hangs under
        // it. With the root at index 0 and classes A and B below it, A and B end up at the top as
        // 0 and 1.
        const QList<QTreeWidgetItem*> classes = root->takeChildren();
        delete tvClass->takeTopLevelItem(at);
        tvClass->insertTopLevelItems(at, classes);
    }
    tvClass->expandAll();
    const QIcon branch = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    // Done after the root is gone, so that each icon follows the final tree: a folder for a class
    // with subclasses, a file for one without.
    for (QTreeWidgetItemIterator it(tvClass); *it; ++it) (*it)->setIcon(0, (*it)->childCount() > 0 ? branch : leaf);
    // With no current item openGoods keeps the class list empty until FormActivate or the operator
    // chooses a class.
    tvClass->setCurrentItem(nullptr);
}

void TF_Qcjz::classChosen(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    paintClass(previous, false);
    paintClass(current, true);
    // On the full list page nothing is queried, because that list does not depend on the class.
    // Turning to the class page runs openGoods with the class chosen by then.
    if (!activating_ && pcGoods->currentIndex() == 1) openGoods();
}

QString TF_Qcjz::warehouse() const
{
    return comCk->currentIndex() < 0 ? QString() : ui::getComboCode(*comCk, comCk->currentIndex());
}

QString TF_Qcjz::warehouseName() const
{
    return comCk->currentText();
}

// The add handlers and hasGoods go through here, so they act on the list the operator sees and not
// on the hidden one.
ui::Grid* TF_Qcjz::goodsGrid() const
{
    return pcGoods->currentIndex() == 1 ? cxGrid3 : cxGrid2;
}

bool TF_Qcjz::hasStock() const
{
    return cxGrid1->rowCount() > 0;
}

bool TF_Qcjz::hasGoods() const
{
    return goodsGrid()->rowCount() > 0;
}

// Reads the stock list of the chosen warehouse again. To be called after anything that changes the
// entries; it leaves the search text alone.
void TF_Qcjz::seleGoods()
{
    const foundation::SqlCondition list = foundation::openingStockList(warehouse());
    foundation::openQuery(Q_Stock, list.text, list.values);
    actions_->refresh();
}

// Opens the query of the visible page and no other. The hidden page may still show the former
// warehouse, which does no harm because turning to it runs this method again.
void TF_Qcjz::openGoods()
{
    if (pcGoods->currentIndex() == 1) {
        // No class chosen yet: an empty list rather than every goods.
        if (!tvClass->currentItem()) {
            Q_ClassGoods.close();
        } else {
            const foundation::SqlCondition list = foundation::openingGoodsList(warehouse(), tvClass->selectedSn());
            foundation::openQuery(Q_ClassGoods, list.text, list.values);
        }
    } else {
        const foundation::SqlCondition list = foundation::openingGoodsList(warehouse());
        foundation::openQuery(Q_Goods, list.text, list.values);
    }
    actions_->refresh();
}

// Filters both goods pages, so the search still holds after turning the page. The text is trimmed
// and put in upper case first: " ab1 " becomes "AB1". A text of blanks alone clears the filter.
void TF_Qcjz::goodsKeyChanged()
{
    const QString key = tkey2->text().trimmed().toUpper();
    for (ui::Grid* g : {cxGrid2, cxGrid3}) {
        if (key.isEmpty()) g->clearFilter();
        else g->setFilter(key, searchFields);
    }
    actions_->refresh();
}

void TF_Qcjz::btnSearchClick()
{
    const QString key = tkey->text().trimmed().toUpper();
    // An empty search text shows the whole warehouse again, which also ends a class filter set
    // from the menu.
    if (key.isEmpty()) cxGrid1->clearFilter();
    else cxGrid1->setFilter(key, searchFields);
    actions_->refresh();
}

void TF_Qcjz::showAllGoods()
{
    // The search box is emptied too, so that it does not show a text the list no longer follows.
    tkey->clear();
    cxGrid1->clearFilter();
    actions_->refresh();
}

void TF_Qcjz::showClassGoods()
{
    if (!hasStock()) return;
    // The filter uses the class code gc_sn of the current row rather than the class name shown in
    // the list.
    cxGrid1->setFilter({ui::GridCondition::containsAny(cxGrid1->current().text(QStringLiteral("gc_sn")), {QStringLiteral("gc_sn")})});
    actions_->refresh();
}

void TF_Qcjz::btnAddClick()
{
    ui::Grid* grid = goodsGrid();
    const ui::GridRow row = grid->current();
    if (grid->rowCount() == 0 || !row.isValid()) return;
    // The number is copied before the dialog opens, because reopening the list loses the current
    // row; locate at the end finds the goods again by it.
    const QString goods = row.text(QStringLiteral("g_sn"));
    const QString w = warehouse();
    // Goods already held stay in the list, coloured red, so they can be picked here. The check
    // asks the database for this goods and warehouse instead of trusting the row, which may have
    // been read earlier.
    if (!foundation::getScalar(db_, QStringLiteral("SELECT 1 FROM qvd_kcsp WHERE g_sn=? AND ck_sn=? LIMIT 1"), {goods, w}).isEmpty()) {
        ui::msg().notice(QString::fromUtf8(foundation::openingTakenText));
        return;
    }
    auto* dialog = forms_.form<TF_Qcjz_Add>(QStringLiteral("TF_Qcjz_Add"));
    if (!dialog) return;
    // The purchase price g_jj of the goods is offered as the cost and can be changed in the
    // dialog.
    dialog->setAdd({goods, row.text(QStringLiteral("g_name")), row.text(QStringLiteral("dw_name")), w, warehouseName()},
                   row.number(QStringLiteral("g_jj")));
    if (ui::execModal(*dialog) == QDialog::Accepted) {
        // A new entry changes both sides: the goods turn red on the right and appear on the left.
        // After a cancel neither list is read again.
        openGoods();
        seleGoods();
    }
    grid->locate(QStringLiteral("g_sn"), goods);
}

void TF_Qcjz::btnModiClick()
{
    const ui::GridRow row = cxGrid1->current();
    if (!hasStock() || !row.isValid()) return;
    // Goods with business keep their opening entry; the operator gets a notice and the dialog does
    // not open.
    if (row.number(QStringLiteral("yw")) != 0) {
        ui::msg().notice(QString::fromUtf8(foundation::openingLockedText));
        return;
    }
    auto* dialog = forms_.form<TF_Qcjz_Add>(QStringLiteral("TF_Qcjz_Add"));
    if (!dialog) return;
    const QString goods = row.text(QStringLiteral("g_sn"));
    dialog->setModify({goods, row.text(QStringLiteral("g_name")), row.text(QStringLiteral("dw_name")), warehouse(), warehouseName()},
                      row.number(QStringLiteral("kc_sl")), row.number(QStringLiteral("kc_cbj")));
    // The goods list needs no reload here, since a changed quantity or cost does not alter which
    // goods the warehouse holds.
    if (ui::execModal(*dialog) == QDialog::Accepted) seleGoods();
    cxGrid1->locate(QStringLiteral("g_sn"), goods);
}

void TF_Qcjz::btnPlAddClick()
{
    ui::Grid* grid = goodsGrid();
    if (grid->rowCount() == 0) return;
    auto* dialog = forms_.form<TF_Qcjz_Pl>(QStringLiteral("TF_Qcjz_Pl"));
    if (!dialog) return;
    // Must be set before prepare, which looks up the class name by it, and must last until the
    // dialog closes, because btnOKClick reads it again. It is cleared right after, so that the
    // number does not linger in the session.
    s_.formGoodsNo = grid->current().text(QStringLiteral("g_sn"));
    dialog->prepare(warehouse(), warehouseName());
    ui::execModal(*dialog);
    s_.formGoodsNo.clear();
    // prepare sets the count to 0, so a cancelled dialog, like a batch that entered nothing,
    // causes no reload.
    if (dialog->entered() > 0) {
        openGoods();
        seleGoods();
    }
}

void TF_Qcjz::btnDeleClick()
{
    if (!hasStock()) return;
    auto* dialog = forms_.form<TF_Qcjz_Dele>(QStringLiteral("TF_Qcjz_Dele"));
    if (!dialog) return;
    // The registry may hand out a dialog it gave before. Without the unique connection each
    // opening would add another one, and the stock list would be read once more per deletion.
    connect(dialog, &TF_Qcjz_Dele::deleted, this, &TF_Qcjz::seleGoods, Qt::UniqueConnection);
    QStringList goods;
    for (const QVariant& v : cxGrid1->selectedValues(QStringLiteral("g_sn"))) goods << v.toString();
    dialog->setSelection(warehouse(), goods);
    ui::execModal(*dialog);
    // The goods list marks what the warehouse holds.
    openGoods();
}

void TF_Qcjz::btnExitClick()
{
    // Rejecting hides the form, and hideEvent then closes the queries.
    reject();
}

// ---- TF_Qcjz_Add -----------------------------------------------------------------------------

TF_Qcjz_Add::TF_Qcjz_Add(const FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Qcjz_Add"));
    setWindowTitle(QStringLiteral("库存商品期初建帐"));

    labGoodsNo = shownValue("labGoodsNo", this);
    labName = shownValue("labName", this);
    labUnit = shownValue("labUnit", this);
    labCk = shownValue("labCk", this);
    tsl = twoPlaces("tsl", this);
    tcbj = twoPlaces("tcbj", this);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "取消(Esc)", this);

    auto* fields = new QGridLayout;
    const auto row = [&](int at, const char* caption, QWidget* field) {
        fields->addWidget(new QLabel(QString::fromUtf8(caption), this), at, 0);
        fields->addWidget(field, at, 1);
    };
    row(0, "商品编号：", labGoodsNo);
    row(1, "商品名称：", labName);
    row(2, "单        位：", labUnit);
    row(3, "存入仓库：", labCk);
    row(4, "期初数量：", tsl);
    row(5, "成本价：", tcbj);
    fields->addWidget(new QLabel(QStringLiteral("(元)"), this), 5, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(colouredNote("说明：成本价格在计算毛利时会用到，建议您正确填写！", this));
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));

    actions_ = new ui::FormActions(*this, qcjzAddActions);
    actions_->setEnterMovesOn(true);
}

// Keeps the goods for saveValue and shows them. The labels are for display only: the warehouse key
// that is saved comes from goods_, as the label has just the name.
void TF_Qcjz_Add::showGoods(const Goods& g)
{
    goods_ = g;
    // Set on each showing rather than once in the constructor, because the format depends on the
    // session.
    ui::setCostEditFormat(*tcbj, s_, false); // "(元)" follows it
    labGoodsNo->setText(g.goodsNo);
    labName->setText(g.name);
    labUnit->setText(g.unit);
    labCk->setText(g.warehouseName);
}

void TF_Qcjz_Add::setAdd(const Goods& g, double cost)
{
    // The mode decides in saveValue whether an entry is added or an existing one changed, so both
    // setters assign it before the dialog is shown.
    mode_ = Mode::Add;
    showGoods(g);
    tcbj->setValue(cost);
    tsl->setFocus();
}

void TF_Qcjz_Add::setModify(const Goods& g, double quantity, double cost)
{
    mode_ = Mode::Modify;
    showGoods(g);
    tsl->setValue(quantity);
    tcbj->setValue(cost);
    tsl->setFocus();
}

void TF_Qcjz_Add::saveValue()
{
    const foundation::OpeningEntry e{.goodsNo = goods_.goodsNo, .warehouse = goods_.warehouse, .quantity = tsl->value(),
                                     .cost = tcbj->value()};
    const foundation::OpeningOutcome out = mode_ == Mode::Add ? foundation::addOpeningStock(db_, s_, e)
                                                              : foundation::modifyOpeningStock(db_, s_, e);
    // An empty refusal means the entry was saved. Otherwise the operator reads the reason and the
    // dialog closes as rejected, so the opener does not reload on its account.
    if (!out.refusal.isEmpty()) {
        ui::msg().notice(out.refusal);
        reject();
        return;
    }
    accept();
}

void TF_Qcjz_Add::btnExitClick()
{
    reject();
}

// ---- TF_Qcjz_Pl ------------------------------------------------------------------------------

TF_Qcjz_Pl::TF_Qcjz_Pl(const FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Qcjz_Pl"));
    setWindowTitle(QStringLiteral("批量建账"));

    labClass = shownValue("labClass", this);
    labCk = shownValue("labCk", this);
    tsl = twoPlaces("tsl", this);
    rbClass = new QRadioButton(QStringLiteral("当前类别"), this);
    rbClass->setObjectName(QStringLiteral("rbClass"));
    rbAll = new QRadioButton(QStringLiteral("全部商品"), this);
    rbAll->setObjectName(QStringLiteral("rbAll"));
    // The starting choice, set once; prepare leaves the scope as it is. Both radio buttons share
    // one parent, so Qt keeps them exclusive and btnOKClick needs to ask rbAll alone.
    rbClass->setChecked(true);
    pbJz = new QProgressBar(this);
    pbJz->setObjectName(QStringLiteral("pbJz"));
    pbJz->setValue(0);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "取消(Esc)", this);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("当前类别："), this), 0, 0);
    fields->addWidget(labClass, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("存入仓库："), this), 1, 0);
    fields->addWidget(labCk, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("期初数量："), this), 2, 0);
    fields->addWidget(tsl, 2, 1);
    fields->addWidget(colouredNote("成本价=预设进价", this), 2, 2);
    fields->addWidget(new QLabel(QStringLiteral("建账范围："), this), 3, 0);
    fields->addWidget(rbClass, 3, 1);
    fields->addWidget(rbAll, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(colouredNote("批量建账时间较长，请耐心等待！", this));
    layout->addWidget(pbJz);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));

    actions_ = new ui::FormActions(*this, qcjzBatchActions);
    actions_->setEnterMovesOn(true);
}

// Needs s_.formGoodsNo to be set by the opener. The count goes back to 0 so that entered() does
// not report an earlier batch.
void TF_Qcjz_Pl::prepare(const QString& warehouse, const QString& warehouseName)
{
    warehouse_ = warehouse;
    entered_ = 0;
    // Should several rows carry the same goods number, the one with the lowest id decides. Goods
    // without a matching class give no row, because the join is an inner one.
    labClass->setText(foundation::getScalar(db_, QStringLiteral("SELECT c.gc_name FROM qvd_goods g JOIN qvd_goodsclass c ON "
                                                                "c.gc_sn=g.gc_sn WHERE g.g_sn=? ORDER BY g.id LIMIT 1"),
                                            {s_.formGoodsNo}));
    labCk->setText(warehouseName);
    tsl->setValue(1);
    pbJz->setValue(0);
}

void TF_Qcjz_Pl::btnOKClick()
{
    const foundation::BatchEntry e{.warehouse = warehouse_, .quantity = tsl->value(),
                                   .scope = rbAll->isChecked() ? foundation::BatchScope::AllGoods : foundation::BatchScope::CurrentClass,
                                   .goodsNo = s_.formGoodsNo};
    // The batch runs inside this call and reports progress through the callback. At 50 of 200 the
    // bar stands at a quarter.
    entered_ = foundation::batchOpeningStock(db_, s_, e, [this](int done, int total) {
        pbJz->setMaximum(total);
        pbJz->setValue(done);
        // The event loop does not run during the batch, so the bar is painted at once instead of
        // waiting for a queued update.
        pbJz->repaint();
    });
    // Accepts even when nothing was entered; the opener goes by entered() and not by the dialog
    // result.
    accept();
}

void TF_Qcjz_Pl::btnExitClick()
{
    reject();
}

// ---- TF_Qcjz_Dele ----------------------------------------------------------------------------

TF_Qcjz_Dele::TF_Qcjz_Dele(const FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Qcjz_Dele"));
    setWindowTitle(QStringLiteral("批量删除期初建账商品"));

    labCount = shownValue("labCount", this);
    auto* resultBox = new QGroupBox(QStringLiteral("删除结果提示"), this);
    mResult = new QPlainTextEdit(resultBox);
    mResult->setObjectName(QStringLiteral("mResult"));
    mResult->setReadOnly(true);
    auto* resultLayout = new QVBoxLayout(resultBox);
    resultLayout->addWidget(mResult);
    btnDele = ui::actionButton("btnDele", "确认删除(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);

    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("选择商品个数："), this));
    count->addWidget(labCount);
    count->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(count);
    layout->addWidget(colouredNote("已经发生业务的商品不会删除，", this));
    layout->addWidget(colouredNote("请确认无误后点击“确认删除”按钮。", this));
    layout->addWidget(resultBox, 1);
    layout->addLayout(ui::buttonRow({btnDele, btnExit}));
    resize(460, 360);

    actions_ = new ui::FormActions(*this, qcjzDeleteActions);
}

// Has to be called before the dialog is shown. The label gives the number of goods selected, which
// can be higher than the number deleted later. The messages of the last run are removed.
void TF_Qcjz_Dele::setSelection(const QString& warehouse, const QStringList& goodsNos)
{
    warehouse_ = warehouse;
    goods_ = goodsNos;
    labCount->setText(QString::number(goodsNos.size()));
    mResult->clear();
}

void TF_Qcjz_Dele::btnDeleClick()
{
    if (!ui::msg().confirm(QString::fromUtf8(foundation::openingDeleteQuestion))) return;
    mResult->clear();
    // Works on the numbers handed over by setSelection, not on the current selection in the grid.
    const foundation::DeletionOutcome out = foundation::deleteOpeningStock(db_, s_, warehouse_, goods_);
    for (const QString& line : out.memo()) mResult->appendPlainText(line);
    // Emitted before the notice, so the stock list behind the dialog is already up to date while
    // the operator reads the result. The dialog stays open so that the messages can still be read.
    emit deleted();
    ui::msg().notice(QStringLiteral("成功删除：") + QString::number(out.deleted) + QStringLiteral("  个商品信息。"));
}

void TF_Qcjz_Dele::btnExitClick()
{
    reject();
}

} // namespace tarv::shell
