/*
 * Runs two dialogs: one lists the goods whose stock is below their minimum and shows the movements
 * of the row under the cursor, the other changes the minimum of one goods. A search takes the
 * filters through stockAlarmStatement into Q_Goods5, and btnSearch1Click then refills Q_Jhxsmx for
 * the current row. alarmLoading is the shared guard: while the combo or the alarm grid is being
 * filled, their signals start no searches of their own. The goods number travels between the
 * dialogs in the session's formGoodsNo, which has to be set before the second one is executed.
 */
#include "stock/kcbj.h"

#include "foundation/db/connection.h"
#include "foundation/services/oplog.h"
#include "foundation/services/session.h"
#include "stock/kcbj_query.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::stock {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// The control names repeat those given to actionButton in the constructor, so a rename has to be
// made in both places. btnModi1 has no condition here; its method returns early when a change is
// not possible.
const std::vector<ui::FormAction<TF_Kcbj>> kcbjActions = {
    {.control = "btnCx", .keys = {Qt::Key_F2}, .run = &TF_Kcbj::btnCxClick},
    {.control = "btnModi1", .run = &TF_Kcbj::btnModi1Click},
    {.control = "btn_Prin", .run = &TF_Kcbj::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Kcbj::btn_ExportClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Kcbj::btn_ExitClick},
    {.control = "btnSearch1", .run = &TF_Kcbj::btnSearch1Click},
};

// Each field has to be a column of alarmSelect. kc is an alias there, for the total or for the
// stock of one warehouse, so one column list serves both kinds of search.
const std::vector<GridColumn> alarmColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "商品规格"},
    {.field = "kc", .caption = "当前库存", .kind = ColumnKind::Quantity},
    {.field = "g_zdkc", .caption = "最低库存", .kind = ColumnKind::Quantity},
    {.field = "g_scjj", .caption = "最近进价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
    {.field = "g_sccs", .caption = "生产厂商", .width = 120},
};

// A document fills one of rksl and cksl and has 0 in the other: a sale of 5 shows 0 in and 5 out.
// The footers can therefore total the two directions separately.
const std::vector<GridColumn> movementColumns = {
    {.field = "rq", .caption = "日期", .width = 130},
    {.field = "djh", .caption = "单据号", .width = 110},
    {.field = "dnote", .caption = "说明"},
    {.field = "ghskh", .caption = "供货商/客户", .width = 140},
    {.field = "rksl", .caption = "入库数", .kind = ColumnKind::Quantity},
    {.field = "cksl", .caption = "出库数", .kind = ColumnKind::Quantity},
    {.field = "ck_name", .caption = "仓库"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "a_name", .caption = "操作员"},
};

} // namespace

TF_Kcbj::TF_Kcbj(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Goods5(c.db, QStringLiteral("Q_Goods5")),
      Q_Jhxsmx(c.db, QStringLiteral("Q_Jhxsmx"))
{
    setObjectName(QStringLiteral("TF_Kcbj"));
    setWindowTitle(QStringLiteral("库存报警查询"));
    // The form is still hidden here, and Qt holds the resize event back until it is shown.
    // resizeEvent can therefore use movementPanel, which is created further down.
    resize(1000, 640);

    tkey = ui::named(new ui::KeyBox(this), "tkey");
    comCk = ui::named(new QComboBox(this), "comCk");
    auto* btnCx = ui::actionButton("btnCx", "查询(F2)", this);
    alarmGrid = ui::named(new ui::Grid(this), "cxGrid1View");
    alarmGrid->setColumns(alarmColumns);
    alarmGrid->setFooters({GridFooter::text(QStringLiteral("g_sn"), QStringLiteral("商品合计：")),
                           GridFooter::count(QStringLiteral("g_name"), {})});
    alarmGrid->setKeyField(QStringLiteral("g_sn"));
    alarmGrid->setModel(&Q_Goods5);

    auto* filters = new QHBoxLayout;
    filters->addWidget(ui::buddyCaption("输入商品相关信息进行查询：", tkey, this));
    filters->addWidget(tkey, 2);
    filters->addWidget(ui::buddyCaption("当前仓库：", comCk, this));
    filters->addWidget(comCk, 1);
    filters->addWidget(btnCx);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Grows in the order in which the focus is to move: filters, alarm grid, buttons, then the
    // movement panel. The loop after the layout links each widget to the one before it, so a new
    // widget belongs at its place in this list.
    QList<QWidget*> chain = {tkey, comCk, btnCx, alarmGrid};
    // Only the first element names std::pair; the type of the list is deduced from it, and the
    // others can be plain braces.
    for (auto [name, caption] : {std::pair{"btnModi1", "修改数量"}, {"btn_Prin", "打印"}, {"btn_Export", "导出"}, {"btn_Exit", "退出"}}) {
        chain << ui::actionButton(name, caption, this);
        buttons->addWidget(chain.back());
    }

    movementPanel = ui::named(new QWidget(this), "movementPanel");
    khmsg = ui::named(new QLabel(movementPanel), "khmsg");
    // The clock is passed as a function, so the box can read the session's date anew at each call
    // instead of keeping the one of construction.
    period = new ui::PeriodBox(movementPanel, [this] { return s_.clock.date(); });
    auto* btnSearch1 = ui::actionButton("btnSearch1", "查询", movementPanel);
    movementGrid = ui::named(new ui::Grid(movementPanel), "cxGrid2View");
    movementGrid->setColumns(movementColumns);
    movementGrid->setFooters({GridFooter::text(QStringLiteral("rq"), QStringLiteral("单据合计：")),
                              GridFooter::count(QStringLiteral("djh"), {}),
                              GridFooter::sum(QStringLiteral("rksl"), ColumnKind::Quantity),
                              GridFooter::sum(QStringLiteral("cksl"), ColumnKind::Quantity)});
    movementGrid->setModel(&Q_Jhxsmx);
    auto* movementBar = new QHBoxLayout;
    movementBar->addWidget(ui::caption("进货销售明细：", movementPanel));
    movementBar->addWidget(khmsg, 1);
    movementBar->addWidget(ui::caption("查询日期：", movementPanel));
    movementBar->addWidget(period);
    movementBar->addWidget(btnSearch1);
    auto* movementLayout = new QVBoxLayout(movementPanel);
    movementLayout->setContentsMargins(0, 0, 0, 0);
    movementLayout->addLayout(movementBar);
    movementLayout->addWidget(movementGrid, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(alarmGrid, 1);
    layout->addLayout(buttons);
    layout->addWidget(movementPanel);
    chain << period->tdate1 << period->tdate2 << period->btnMenu << btnSearch1 << movementGrid;
    for (int i = 1; i < chain.size(); ++i) setTabOrder(chain[i - 1], chain[i]);

    // Filling or clearing the combo changes its index too, to -1 when it becomes empty. Only a
    // real choice made outside loading starts a search.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] { if (!alarmLoading && comCk->currentIndex() >= 0) btnCxClick(); });
    connect(tkey, &QLineEdit::returnPressed, this, &TF_Kcbj::btnCxClick);
    // While the list loads, row changes are ignored, because openAlarms makes the one movement
    // search itself once the rows are in place.
    connect(alarmGrid, &ui::Grid::currentRowChanged, this, [this] { if (!alarmLoading) btnSearch1Click(); });
    connect(period, &ui::PeriodBox::periodChosen, this, &TF_Kcbj::btnSearch1Click);

    // Created last, when the buttons named in kcbjActions exist.
    actions_ = new ui::FormActions(*this, kcbjActions, db_, s_);
}

// The query members are destroyed after this body, the child widgets only later, in the QWidget
// base. movementGrid needs no such step, as the constructor connects none of its signals to the
// form.
TF_Kcbj::~TF_Kcbj()
{
    // The grids outlive the queries they show; their last row changes must not search.
    alarmGrid->disconnect(this);
}

// Resets the filters and makes a single search. The period has to be set before btnCxClick,
// because that call ends in btnSearch1Click, which reads its bounds. alarmLoading stays set until
// the search is done, so neither filling the combo nor choosing its first item adds another.
void TF_Kcbj::FormActivate()
{
    alarmLoading = true;
    // A bound operator outside the administrator role gets his own warehouses and no all item.
    ui::fillOperatorWarehouseCombo(*comCk, db_, s_, QString::fromUtf8(ui::allWarehousesCaption));
    if (comCk->count() > 0) comCk->setCurrentIndex(0);
    tkey->clear();
    // The period starts as the current month so far: on 17 May it is 1 May to 17 May, and on the
    // first of a month that single day.
    const QDate today = s_.clock.date();
    period->setRange({QDate(today.year(), today.month(), 1), today});
    btnCxClick();
    alarmLoading = false;
    alarmGrid->applySession(s_);
    movementGrid->applySession(s_);
    tkey->setFocus();
}

// Trims and sanitises the key, as stockAlarmStatement expects it. An empty key drops the text
// filter and leaves only the warehouse.
void TF_Kcbj::btnCxClick()
{
    openAlarms(stockAlarmStatement(ui::chosenComboCodeOrAll(*comCk), foundation::sanitizeText(tkey->text().trimmed())));
}

// Opens an alarm list and then the movements of its current row. The old value of alarmLoading is
// restored, not simply cleared, because FormActivate calls in with the flag already set and needs
// it to stay so.
void TF_Kcbj::openAlarms(const foundation::SqlCondition& q)
{
    const bool loading = alarmLoading;
    alarmLoading = true;
    // Keeps the statement with its values, so that btnModi1Click can reload the same list even if
    // another key has been typed since. q may be lastAlarms_ itself, so the member must not be
    // cleared before this line.
    lastAlarms_ = q;
    foundation::openQuery(Q_Goods5, q.text, q.values);
    alarmLoading = loading;
    btnSearch1Click();
    actions_->refresh();
}

// Shows the movements of the current alarm row for the chosen period and warehouse. Without a row
// the label is emptied and the statement is still opened, with an empty goods number, so that the
// lower grid does not keep the goods of an earlier search.
void TF_Kcbj::btnSearch1Click()
{
    const bool any = alarmGrid->rowCount() > 0;
    const ui::GridRow row = alarmGrid->current();
    khmsg->setText(any ? row.text(QStringLiteral("g_name")) : QString());
    const ui::PeriodBounds b = period->bounds();
    const foundation::SqlCondition q =
        stockMovementStatement({.goods = any ? row.text(QStringLiteral("g_sn")) : QString(), .from = b.from, .to = b.to,
                                .warehouse = ui::chosenComboCodeOrAll(*comCk)});
    foundation::openQuery(Q_Jhxsmx, q.text, q.values);
}

// Hands the goods number over in the session, reloads the list after the dialog whether or not it
// saved, and looks for the same goods again. The goods may be gone by then: with a stock of 3, a
// new minimum of 4 keeps it listed, while 3 removes it, since 3 is not below 3.
void TF_Kcbj::btnModi1Click()
{
    // A minimum holds for every warehouse, so it is changed only from their total.
    if (ui::chosenComboCodeOrAll(*comCk) != QLatin1String(ui::allItemKey) || alarmGrid->rowCount() == 0) return;
    s_.formGoodsNo = alarmGrid->current().text(QStringLiteral("g_sn"));
    forms_.exec(QStringLiteral("TF_Kcbj_Modi"));
    const QString goods = s_.formGoodsNo;
    openAlarms(lastAlarms_);
    alarmGrid->locate(QStringLiteral("g_sn"), goods);
}

// Prints the rows Q_Goods5 holds, without searching again. The name ckName in the last argument
// has to match the mark in the right header. g_scjj, which the grid ties to the cost price right,
// is not among the printed columns.
void TF_Kcbj::btn_PrinClick()
{
    ui::previewListReport({.title = QStringLiteral("库存报警商品"),
                           .dataset = QStringLiteral("Q_Goods5"),
                           .columns = {{"g_sn", "商品编号", 26},
                                       {"g_name", "商品名称", 50},
                                       {"dw_name", "单位", 14},
                                       {"gg_name", "商品规格", 24},
                                       {"g_sccs", "生产厂商", 34},
                                       {"g_zdkc", "库存下限", 20, ColumnKind::Quantity},
                                       {"kc", "当前库存", 20, ColumnKind::Quantity}},
                           .leftHeader = QStringLiteral("打印日期：[Date]"),
                           .rightHeader = QStringLiteral("当前仓库：[ckName]"),
                           .pageNumbers = true,
                           .totalsRow = false,
                           .patterns = ui::listPatterns(s_)},
                          Q_Goods5, {{QStringLiteral("ckName"), comCk->currentText()}});
}

void TF_Kcbj::btn_ExportClick()
{
    alarmGrid->exportToExcel();
}

void TF_Kcbj::btn_ExitClick()
{
    reject();
}

void TF_Kcbj::resizeEvent(QResizeEvent* event)
{
    ui::FormDialog::resizeEvent(event);
    const int h = event->size().height();
    // The alarm grid has the stretch and takes the height this leaves. The opening height of 640
    // gives the panel 245; a height of 900 gives (900 - 260) / 2 = 320.
    movementPanel->setFixedHeight(h <= 650 ? 245 : (h - 260) / 2);
}

// --- the minimum of one goods --------------------------------------------------------------------

namespace {
const std::vector<ui::FormAction<TF_Kcbj_Modi>> modiActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Kcbj_Modi::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_Kcbj_Modi::btnCancelClick},
};
// Drives both the rows of the form and their filling: info[i] belongs to goodsInfo[i]. A field
// added here must also be added to the SELECT in FormActivate.
const char* const goodsInfo[][2] = {{"g_sn", "商品编号："},   {"g_name", "商品名称："}, {"gg_name", "规格型号："},
                                    {"dw_name", "单位："},     {"g_sccs", "生产厂商："}, {"color_name", "颜色："},
                                    {"g_kc", "当前库存："},    {"g_bz", "备注："},       {"g_zdkc", "最低库存："}};
} // namespace

TF_Kcbj_Modi::TF_Kcbj_Modi(const shell::FormContext& c) : FormDialog(c.parent), c_(c)
{
    setObjectName(QStringLiteral("TF_Kcbj_Modi"));
    setWindowTitle(QStringLiteral("修改商品库存下限"));
    auto* group = new QGroupBox(QStringLiteral("商品信息"), this);
    auto* form = new QFormLayout(group);
    for (const auto& [field, label] : goodsInfo) {
        info.push_back(new QLabel(group));
        info.back()->setObjectName(QLatin1String(field));
        form->addRow(ui::caption(label, group), info.back());
    }
    tsl = ui::named(new QLineEdit(this), "tsl");
    tsl->setMaxLength(5);
    // Together with the length of 5 this keeps the entry to whole numbers from 0 to 99999. An
    // empty field can still occur, since a validator lets unfinished input stand; btnOKClick deals
    // with it.
    tsl->setValidator(new QIntValidator(0, 99999, tsl));
    auto* btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    auto* btnCancel = ui::actionButton("btnCancel", "退出(Esc)", this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(ui::buddyCaption("新库存下限：", tsl, this));
    entry->addWidget(tsl);
    entry->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(entry);
    layout->addLayout(ui::buttonRow({btnOK, btnCancel}));
    new ui::FormActions(*this, modiActions, c.db, c.session);
}

// Takes the goods number from the session and keeps its own copy for btnOKClick. If no goods has
// that number, the labels are emptied, so nothing of an earlier goods remains.
void TF_Kcbj_Modi::FormActivate()
{
    goods_ = c_.session.formGoodsNo;
    foundation::RowSet r = foundation::openSelect(
        c_.db,
        QStringLiteral("SELECT g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_zdkc FROM qvd_goods WHERE g_sn=?"),
        {goods_});
    const bool found = r.next();
    for (std::size_t i = 0; i < info.size(); ++i) info[i]->setText(found ? r.text(QLatin1String(goodsInfo[i][0])) : QString());
    // The entry starts at 1, not at the present minimum, which stands in the last label. It is
    // selected, so typing replaces it.
    tsl->setText(QStringLiteral("1"));
    tsl->setFocus();
    tsl->selectAll();
}

// Closes only after a successful write; the caller then reloads its list. A database error is
// reported and leaves the dialog open with the entry kept. 0 is accepted, and such a goods is then
// listed only when its stock is negative.
void TF_Kcbj_Modi::btnOKClick()
{
    bool ok = false;
    const int minimum = tsl->text().toInt(&ok);
    // toInt fails on an empty field; the dialog then stays open and nothing is written.
    if (!ok) return;
    try {
        setMinimumStock(c_.db, goods_, minimum);
    } catch (const foundation::DbError&) {
        ui::msg().notice(QStringLiteral("数据库操作失败，数据没有任何改变。"));
        return;
    }
    close();
}

void TF_Kcbj_Modi::btnCancelClick()
{
    close();
}

} // namespace tarv::stock
