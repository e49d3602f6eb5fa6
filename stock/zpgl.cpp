/*
 * Runs the gift window and its small points dialog. The first tab searches exchanged gift lines
 * for a period and member or goods keys, and can print, export or delete them; the second shows
 * available goods beside the chosen gifts. Each grid reads from its own named query, and after a
 * change the lists are read again from the database instead of being patched in place. The window
 * and the points dialog share no direct call: the goods number and the mode travel through the
 * session, set before the dialog opens and cleared after it closes.
 */
#include "stock/zpgl.h"

#include "foundation/db/connection.h"
#include "foundation/posting/giftreturn.h"
#include "foundation/services/oplog.h"
#include "foundation/services/session.h"
#include "stock/zpgl_query.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

constexpr auto dbFailedText = "数据库操作失败，数据没有任何改变。";

// Ties each button to its handler by object name, so .control must equal the name given to
// ui::actionButton in the constructor. The .enabled conditions depend on the rows in the grids,
// which is why the code that reloads or filters a list calls actions_->refresh() afterwards.
const std::vector<ui::FormAction<TF_Zpgl>> zpglActions = {
    {.control = "btnSearch1", .keys = {Qt::Key_F2}, .run = &TF_Zpgl::btnSearch1Click},
    {.control = "btnDhzp", .enabled = &TF_Zpgl::exchangeReady, .run = &TF_Zpgl::btnDhzpClick},
    {.control = "btnDele6", .enabled = &TF_Zpgl::hasExchanges, .run = &TF_Zpgl::btnDele6Click},
    {.control = "btn_Prin", .run = &TF_Zpgl::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Zpgl::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Zpgl::btn_ExitClick},
    {.control = "btnZpAdd", .enabled = &TF_Zpgl::hasAvailable, .run = &TF_Zpgl::btnZpAddClick},
    {.control = "btnZpModi", .enabled = &TF_Zpgl::hasChosen, .run = &TF_Zpgl::btnZpModiClick},
    {.control = "btnZpDele", .enabled = &TF_Zpgl::hasChosen, .run = &TF_Zpgl::btnZpDeleClick},
};

const std::vector<GridColumn> exchangeColumns = {
    {.field = "gl_djh", .caption = "兑换单据号", .width = 120},
    {.field = "hy_bh", .caption = "会员编号", .width = 90},
    {.field = "hy_name", .caption = "会员姓名", .width = 90},
    {.field = "g_sn", .caption = "赠品编号", .width = 90},
    {.field = "g_name", .caption = "赠品名称", .width = 150},
    {.field = "dh_sl", .caption = "数量", .kind = ColumnKind::Quantity},
    {.field = "dh_jf", .caption = "兑换积分", .kind = ColumnKind::Number},
    {.field = "dh_dhrq", .caption = "兑换日期", .width = 140},
    {.field = "ck_name", .caption = "仓库名称", .width = 90},
    {.field = "a_name", .caption = "操作员", .width = 70},
};

// The points column is added just for the chosen gifts; the available goods are shown without it.
std::vector<GridColumn> goodsColumns(bool withPoints)
{
    std::vector<GridColumn> c = {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 150},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "color_name", .caption = "颜色"},
    };
    if (withPoints) c.push_back({.field = "g_zpjf", .caption = "所需积分", .kind = ColumnKind::Number});
    return c;
}

// Both goods grids are made here, so they share columns, footer and key. The address of rows is
// handed to the grid, so it has to be a query that lives as long as the form, not a local one.
ui::Grid* goodsGrid(QWidget* parent, const char* name, bool withPoints, foundation::NamedQuery& rows)
{
    auto* g = ui::named(new ui::Grid(parent), name);
    g->setColumns(goodsColumns(withPoints));
    g->setFooters({GridFooter::count(QStringLiteral("g_sn"))});
    g->setKeyField(QStringLiteral("g_sn"));
    g->setModel(&rows);
    return g;
}

} // namespace

// The three queries are members and exist before the body runs, so the grids can be given their
// addresses here. No list is opened yet; FormActivate does that on showing.
TF_Zpgl::TF_Zpgl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Zpgl(c.db, QStringLiteral("Q_Zpgl")),
      Q_GoodsC(c.db, QStringLiteral("Q_GoodsC")), Q_Zp(c.db, QStringLiteral("Q_Zp"))
{
    setObjectName(QStringLiteral("TF_Zpgl"));
    setWindowTitle(QStringLiteral("赠品管理"));
    resize(1000, 620);
    cxTab = ui::named(new QTabWidget(this), "cxTab");

    // 赠品管理: the exchanges.
    auto* tab1 = ui::named(new QWidget(cxTab), "cxTab1");
    // The date comes from the session's clock each time the function is called, not once at
    // construction.
    period = ui::tabPeriodBox(1, [this] { return s_.clock.date(); }, tab1);
    tgkey = ui::named(new ui::KeyBox(tab1), "tgkey");
    tKey = ui::named(new QLineEdit(tab1), "tKey");
    auto* btnSearch1 = ui::actionButton("btnSearch1", "查询(F2)", tab1);
    cxGrid1View = ui::named(new ui::Grid(tab1), "cxGrid1View");
    cxGrid1View->setColumns(exchangeColumns);
    cxGrid1View->setFooters({GridFooter::count(QStringLiteral("gl_djh")), GridFooter::sum(QStringLiteral("dh_sl"), ColumnKind::Quantity),
                             GridFooter::sum(QStringLiteral("dh_jf"), ColumnKind::Number)});
    cxGrid1View->setModel(&Q_Zpgl);
    auto* filters = new QHBoxLayout;
    filters->addWidget(ui::buddyCaption("查询日期：", period->tdate1, tab1));
    filters->addWidget(period);
    filters->addWidget(ui::buddyCaption("赠品名称或编号：", tgkey, tab1));
    filters->addWidget(tgkey, 1);
    filters->addWidget(ui::buddyCaption("会员卡号或姓名：", tKey, tab1));
    filters->addWidget(tKey, 1);
    filters->addWidget(btnSearch1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Collects the widgets of the first tab in the order the Tab key should visit them; the
    // buttons made below are appended as they are created.
    QList<QWidget*> chain = {period->tdate1, period->tdate2, period->btnMenu, tgkey, tKey, btnSearch1};
    // The first entry spells out std::pair so that the element type of the list can be deduced;
    // the others convert to it.
    for (auto [name, caption] :
         {std::pair{"btnDhzp", "兑换赠品"}, {"btnDele6", "删除"}, {"btn_Prin", "打印"}, {"btn_Export", "导出"}, {"btn_Exit", "退出"}}) {
        chain << ui::actionButton(name, caption, tab1);
        buttons->addWidget(chain.back());
    }
    chain << cxGrid1View;
    auto* layout1 = new QVBoxLayout(tab1);
    layout1->addLayout(filters);
    layout1->addLayout(buttons);
    layout1->addWidget(cxGrid1View, 1);

    // 赠品设置: the gift list.
    auto* tab2 = ui::named(new QWidget(cxTab), "cxTab2");
    auto* available = new QGroupBox(QStringLiteral("当前可用商品"), tab2);
    tKey3 = ui::named(new QLineEdit(available), "tKey3");
    auto* btnZpAdd = ui::actionButton("btnZpAdd", "添加", available);
    cxGrid3View = goodsGrid(available, "cxGrid3View", false, Q_GoodsC);
    auto* availableBar = new QHBoxLayout;
    availableBar->addWidget(ui::buddyCaption("编号或名称：", tKey3, available));
    availableBar->addWidget(tKey3, 1);
    availableBar->addWidget(btnZpAdd);
    auto* availableLayout = new QVBoxLayout(available);
    availableLayout->addLayout(availableBar);
    availableLayout->addWidget(cxGrid3View, 1);
    auto* chosen = new QGroupBox(QStringLiteral("已选赠品列表"), tab2);
    cxGrid4View = goodsGrid(chosen, "cxGrid4View", true, Q_Zp);
    auto* btnZpModi = ui::actionButton("btnZpModi", "修改", chosen);
    auto* btnZpDele = ui::actionButton("btnZpDele", "撤销赠品", chosen);
    auto* chosenLayout = new QVBoxLayout(chosen);
    chosenLayout->addWidget(cxGrid4View, 1);
    chosenLayout->addLayout(ui::buttonRow({btnZpModi, btnZpDele}));
    auto* layout2 = new QHBoxLayout(tab2);
    layout2->addWidget(available, 1);
    layout2->addWidget(chosen, 1);
    QList<QWidget*> chain2 = {tKey3, btnZpAdd, cxGrid3View, cxGrid4View, btnZpModi, btnZpDele};

    cxTab->addTab(tab1, QStringLiteral("赠品管理"));
    cxTab->addTab(tab2, QStringLiteral("赠品设置"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxTab);
    // Links each widget to the one before it: the first chain gives tdate1 to tdate2, then tdate2
    // to btnMenu, and so on. The order of the lists above is therefore the focus order.
    for (const QList<QWidget*>& c : {chain, chain2})
        for (int i = 1; i < c.size(); ++i) setTabOrder(c[i - 1], c[i]);

    connect(period, &ui::PeriodBox::periodChosen, this, &TF_Zpgl::btnSearch1Click);
    connect(tgkey, &QLineEdit::returnPressed, this, &TF_Zpgl::btnSearch1Click);
    connect(tKey, &QLineEdit::returnPressed, this, &TF_Zpgl::btnSearch1Click);
    connect(tKey3, &QLineEdit::textChanged, this, &TF_Zpgl::tKey3Change);
    // Index 1 is the gift list tab. Its two lists are read on each switch to it, so opening the
    // window costs just the exchange search.
    connect(cxTab, &QTabWidget::currentChanged, this, [this](int tab) { if (tab == 1) openGoodsLists(); });
    connect(cxGrid3View, &ui::Grid::activated, this, &TF_Zpgl::btnZpAddClick);
    connect(cxGrid4View, &ui::Grid::activated, this, &TF_Zpgl::btnZpModiClick);

    // Comes after the buttons named in the table have been made. openExchanges and openGoodsLists
    // use actions_ without a check, so neither may run before this line.
    actions_ = new ui::FormActions(*this, zpglActions, db_, s_);
}

// Brings a form that may have been shown before back to its starting state: first tab, empty keys,
// fresh search. The session is applied to the grids before the search fills the first one.
void TF_Zpgl::FormActivate()
{
    // The dates stay from the last opening: the first one starts on this month, as PeriodBox does.
    const QSignalBlocker quiet(cxTab);
    cxTab->setCurrentIndex(0);
    tKey->clear();
    tgkey->clear();
    // If text was left over, this fires tKey3Change, so the in-memory filter is set again with an
    // empty key.
    tKey3->clear();
    s_.formDocKind.clear();
    cxGrid1View->applySession(s_);
    cxGrid3View->applySession(s_);
    cxGrid4View->applySession(s_);
    btnSearch1Click();
    tgkey->setFocus();
}

// The exit button and its Escape key end here through btn_ExitClick. The queries are closed before
// the dialog goes; the next FormActivate reopens the exchanges, and the next switch to the second
// tab reopens the goods lists.
void TF_Zpgl::reject()
{
    Q_Zpgl.close();
    Q_GoodsC.close();
    Q_Zp.close();
    ui::FormDialog::reject();
}

bool TF_Zpgl::hasExchanges() const { return cxGrid1View->rowCount() > 0; }
// registerStockForms does not add TF_Dhzp, so the exchange button depends on another module having
// registered it.
bool TF_Zpgl::exchangeReady() const { return shell::FormRegistry::isRegistered(QStringLiteral("TF_Dhzp")); }
bool TF_Zpgl::hasAvailable() const { return cxGrid3View->rowCount() > 0; }
bool TF_Zpgl::hasChosen() const { return cxGrid4View->rowCount() > 0; }

// Serves the button, F2, Enter in either key field and the choice of a period, and also the first
// search on activation. Both keys pass through foundation helpers before they reach the statement.
void TF_Zpgl::btnSearch1Click()
{
    const ui::PeriodBounds b = period->bounds();
    openExchanges(giftExchangeStatement({.from = b.from,
                                         .to = b.to,
                                         .memberKey = foundation::memberFieldText(tKey->text()),
                                         .goodsKey = foundation::sanitizeText(tgkey->text().trimmed())}));
}

// Remembers the statement, so that a reload after an exchange or a deletion repeats the search
// behind the visible list. If the user has typed a new member key but not searched yet, that key
// does not affect the reload. Callers may pass lastSearch_ itself; assigning it to itself changes
// nothing.
void TF_Zpgl::openExchanges(const foundation::SqlCondition& q)
{
    lastSearch_ = q;
    foundation::openQuery(Q_Zpgl, q.text, q.values);
    actions_->refresh();
}

void TF_Zpgl::btnDhzpClick()
{
    forms_.exec(QStringLiteral("TF_Dhzp"));
    openExchanges(lastSearch_);
}

// Deletes the current exchange after a question and keeps the cursor near its old place. The
// reload runs after a database failure too, so the list shows what is really stored.
void TF_Zpgl::btnDele6Click()
{
    if (!hasExchanges()) return;
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该兑换商品信息吗！"))) return;
    const int at = cxGrid1View->currentRow();
    try {
        // The id is not a grid column; it is read from the current record, so the search statement
        // has to return it.
        foundation::deleteGiftLine(db_, s_, cxGrid1View->current().value(QStringLiteral("id")).toLongLong());
    } catch (const foundation::DbError&) {
        ui::msg().notice(QString::fromUtf8(dbFailedText));
    }
    openExchanges(lastSearch_);
    // Clamped to the last row: with 5 rows and row 4 deleted, 4 rows remain and min(4, 3) selects
    // row 3. Deleting row 1 keeps index 1, now the row that followed it.
    if (hasExchanges()) cxGrid1View->setCurrentRow(std::min(at, cxGrid1View->rowCount() - 1));
}

// Prints the rows of Q_Zpgl, with fewer columns than the grid: the document number and the points
// are left out. The names date1 and date2 at the end fill the placeholders of the left header and
// must match them.
void TF_Zpgl::btn_PrinClick()
{
    ui::previewListReport({.title = QStringLiteral("兑换赠品信息"),
                           .dataset = QStringLiteral("frxDBDataset1"),
                           .columns = {{"hy_bh", "会员编号", 24},
                                       {"hy_name", "会员名称", 24},
                                       {"g_sn", "赠品编号", 24},
                                       {"g_name", "赠品名称", 40},
                                       {"dh_sl", "赠品数量", 20, ColumnKind::Quantity, true},
                                       {"dh_dhrq", "兑换日期", 36},
                                       {"ck_name", "仓库名称", 24},
                                       {"a_name", "操作员", 18}},
                           .leftHeader = QStringLiteral("统计日期：[date1] 至 [date2]"),
                           .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
                           .pageNumbers = true,
                           .countLine = true,
                           .patterns = ui::listPatterns(s_)},
                          Q_Zpgl,
                          {{QStringLiteral("date1"), period->from().toString(QStringLiteral("yyyy-MM-dd"))},
                           {QStringLiteral("date2"), period->to().toString(QStringLiteral("yyyy-MM-dd"))}});
}

void TF_Zpgl::btn_ExportClick()
{
    cxGrid1View->exportToExcel();
}

void TF_Zpgl::btn_ExitClick()
{
    reject();
}

// Reads both lists together, since an edit or a withdrawal concerns both sides, and then refreshes
// the buttons whose conditions count their rows.
void TF_Zpgl::openGoodsLists()
{
    const foundation::SqlCondition available = availableGiftsStatement();
    const foundation::SqlCondition chosen = chosenGiftsStatement();
    foundation::openQuery(Q_GoodsC, available.text, available.values);
    foundation::openQuery(Q_Zp, chosen.text, chosen.values);
    actions_->refresh();
}

// The key is also matched against g_jm, which the grid does not show. The refresh is needed
// because the add button depends on the filtered grid having rows.
void TF_Zpgl::tKey3Change()
{
    // In memory: the list was read when the tab opened.
    cxGrid3View->setFilter(tKey3->text().trimmed(), {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
    actions_->refresh();
}

// Hands the goods number and mode to TF_Zpgl_Sele through the session and relies on exec returning
// only once that dialog has closed. The number is copied before the field is cleared, because the
// reload comes first and the cursor is placed on the goods afterwards. If an add was cancelled,
// the goods is not among the chosen gifts and there is no row to find.
void TF_Zpgl::editGift(const char* mode, const ui::Grid& list)
{
    s_.formMode = QLatin1String(mode);
    s_.formGoodsNo = list.current().text(QStringLiteral("g_sn"));
    forms_.exec(QStringLiteral("TF_Zpgl_Sele"));
    s_.formMode.clear();
    const QString goods = s_.formGoodsNo;
    s_.formGoodsNo.clear();
    openGoodsLists();
    cxGrid4View->locate(QStringLiteral("g_sn"), goods);
}

void TF_Zpgl::btnZpAddClick()
{
    // The check is repeated here because activating a grid row calls this method directly, without
    // passing through the button's enabled state.
    if (hasAvailable()) editGift("add", *cxGrid3View);
}

void TF_Zpgl::btnZpModiClick()
{
    if (hasChosen()) editGift("modi", *cxGrid4View);
}

// With no chosen gift the question is not even asked. The lists are read again whether the
// withdrawal succeeded or failed.
void TF_Zpgl::btnZpDeleClick()
{
    if (!hasChosen() || !ui::msg().confirm(QStringLiteral("您确定要撤销该赠品信息吗！"))) return;
    try {
        withdrawGift(db_, cxGrid4View->current().text(QStringLiteral("g_sn")));
    } catch (const foundation::DbError&) {
        ui::msg().notice(QString::fromUtf8(dbFailedText));
    }
    openGoodsLists();
}

// --- 赠品设置 ------------------------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Zpgl_Sele>> seleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Zpgl_Sele::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Zpgl_Sele::btnCancelClick},
};
// Label name, goods column, caption.
const char* const giftInfo[][3] = {{"gsn", "g_sn", "商品编号："},         {"gname", "g_name", "商品名称："},
                                   {"ggname", "gg_name", "规格型号："},    {"dwname", "dw_name", "单        位："},
                                   {"gsccs", "g_sccs", "生产厂商："},      {"colorname", "color_name", "颜        色："},
                                   {"gkc", "g_kc", "当前库存："},          {"gbz", "g_bz", "备        注："}};
} // namespace

// The context is copied into c_ because FormActivate and btnOKClick use it long after the
// constructor has returned. The goods itself is not known yet; it is read on each activation.
TF_Zpgl_Sele::TF_Zpgl_Sele(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Zpgl_Sele"));
    setWindowTitle(QStringLiteral("赠品设置"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(group);
    for (const auto& [name, field, label] : giftInfo) {
        // Appended in the order of giftInfo, so info[i] belongs to giftInfo[i]; FormActivate
        // relies on that to fill the labels.
        info.push_back(ui::named(new QLabel(group), name));
        form->addRow(ui::caption(label, group), info.back());
    }
    tjf = ui::lineBox(this, "tjf", 5);
    // A minus is let through so that a negative number is refused in words, not swallowed.
    tjf->setValidator(new QIntValidator(-9999, 99999, tjf));
    auto* btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    auto* btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(ui::buddyCaption("该商品赠送一件需", tjf, this));
    entry->addWidget(tjf);
    entry->addWidget(ui::caption("分", this));
    entry->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(entry);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    // The pointer is not kept, since no action of this dialog has a condition to refresh.
    new ui::FormActions(*this, seleActions, c.db, c.session);
}

// Loads the goods named in the session. goods_ keeps its own copy of the number, which btnOKClick
// writes to later. If no row is found, the labels are emptied, so nothing remains from the goods
// shown before, and the points start at 0.
void TF_Zpgl_Sele::FormActivate()
{
    goods_ = c_.session.formGoodsNo;
    foundation::RowSet r = foundation::openSelect(
        c_.db,
        QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, coalesce(g_zpjf,0) AS g_zpjf "
                       "FROM qvd_goods WHERE g_sn=?"),
        {goods_});
    const bool found = r.next();
    for (std::size_t i = 0; i < info.size(); ++i) info[i]->setText(found ? r.text(QLatin1String(giftInfo[i][1])) : QString());
    // The field takes whole numbers, so a stored 12.4 is shown as 12; a null has already become 0
    // in the query.
    tjf->setText(found ? QString::number(qRound(r.number(QStringLiteral("g_zpjf")))) : QStringLiteral("0"));
    tjf->setFocus();
    tjf->selectAll();
}

// Writes the points and closes; in the other outcomes the dialog stays open with the entry intact.
// An empty field or a lone minus does not parse and is ignored silently, "-5" parses and is
// refused with a notice, and 0 is accepted.
void TF_Zpgl_Sele::btnOKClick()
{
    bool ok = false;
    const int points = tjf->text().trimmed().toInt(&ok);
    if (!ok) return;
    if (points < 0) {
        ui::msg().notice(QStringLiteral("积分不能为负数！"));
        return;
    }
    try {
        // The mode is read only now, so it must stay set while the dialog is open; editGift clears
        // it after exec returns.
        setGiftPoints(c_.db, goods_, points, c_.session.formMode == QLatin1String("add"));
    } catch (const foundation::DbError&) {
        ui::msg().notice(QString::fromUtf8(dbFailedText));
        return;
    }
    close();
}

// Closes just as a successful OK does. editGift is not told which it was and reloads the lists in
// both cases.
void TF_Zpgl_Sele::btnCancelClick()
{
    close();
}

} // namespace tarv::stock
