/*
 * Edits the member card settings: discount schemes, member classes, points rules, goods with
 * points of their own and the gifts for topping up. The main form shows its lists from queries
 * that it reopens after a change, refreshing the buttons along with them. The saving functions
 * answer with a refusal text, empty on success; a dialog shows the refusal and stays open. Dialogs
 * and callers also talk through two session fields: formKey "zs" asks the caller to open the gift
 * rules next, while formMode tells adding from editing or reports that goods were saved. These are
 * cleared around a dialog so that an old value is not taken for a new answer.
 */
#include "members/hyksz.h"

#include "foundation/db/record.h"
#include "members/cardrules.h"
#include "members/hygl_add.h"
#include "ui/currencyedit.h"
#include "ui/dateedit.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/goodsclasspanel.h"
#include "ui/listkit/goodsclasstree.h"
#include "ui/listkit/listform.h"
#include "ui/messages.h"
#include "ui/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::members {

using foundation::Record;
using foundation::readRecord;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// A control is named here by its object name, so the strings have to match the names the build
// methods give. The enabled tests depend on the rows in the grids, which is why the reopen methods
// end with a refresh. Adding a scheme or class has no test, since it must work on an empty list.
const std::vector<ui::FormAction<TF_Hyksz>> hykszActions = {
    {.control = "btnAdd1", .run = &TF_Hyksz::btnAdd1Click},
    {.control = "btnModi1", .enabled = &TF_Hyksz::hasSchemes, .run = &TF_Hyksz::btnModi1Click},
    {.control = "btnDele1", .enabled = &TF_Hyksz::hasSchemes, .run = &TF_Hyksz::btnDele1Click},
    {.control = "btnAdd2", .run = &TF_Hyksz::btnAdd2Click},
    {.control = "btnModi2", .enabled = &TF_Hyksz::hasLevels, .run = &TF_Hyksz::btnModi2Click},
    {.control = "btnDele2", .enabled = &TF_Hyksz::hasLevels, .run = &TF_Hyksz::btnDele2Click},
    {.control = "btnExit2", .keys = {Qt::Key_Escape}, .run = &TF_Hyksz::btnExit2Click},
    {.control = "btnSave1", .run = &TF_Hyksz::btnSave1Click},
    {.control = "btnModi", .enabled = &TF_Hyksz::hasSpecialGoods, .run = &TF_Hyksz::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Hyksz::hasSpecialGoods, .run = &TF_Hyksz::btnDeleClick},
    {.control = "btnAdd", .enabled = &TF_Hyksz::hasGoods, .run = &TF_Hyksz::btnAddClick},
};

const std::vector<GridColumn> schemeColumns = {
    {.field = "hh_name", .caption = "会员卡名称", .width = 140},
    {.field = "hh_zlname", .caption = "优惠种类", .width = 110},
    {.field = "hh_note", .caption = "优惠说明", .width = 240, .fills = true},
};

// The grid is keyed by hl_sn, but the edit dialog is opened with the row's id, so the query has to
// deliver id although no column shows it.
const std::vector<GridColumn> levelColumns = {
    {.field = "hl_sn", .caption = "编号", .width = 70},
    {.field = "hl_name", .caption = "级别名称", .width = 120},
    {.field = "hl_zk", .caption = "级别折扣", .pattern = "0.00", .width = 70},
    {.field = "hl_jfxx", .caption = "积分下限", .width = 80},
    {.field = "hl_jfsx", .caption = "积分上限", .width = 80, .fills = true},
};

const std::vector<GridColumn> specialColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "g_tsjf", .caption = "每件积分", .width = 70, .fills = true},
};

// The class filter works on gc_sn, which the goods query has to deliver even though it is not
// among these columns.
const std::vector<GridColumn> goodsColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 150},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 80},
    {.field = "color_name", .caption = "颜色", .width = 60, .fills = true},
};

QGroupBox* group(const char* title, QWidget* parent)
{
    return new QGroupBox(QString::fromUtf8(title), parent);
}

// The box pulls a value outside 0 to max to the nearest bound, so setting 120 in a box with max 99
// shows 99.
QSpinBox* wholeBox(QWidget* parent, const char* name, int max)
{
    auto* b = ui::named(new QSpinBox(parent), name);
    b->setRange(0, max);
    return b;
}

QLabel* label(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromUtf8(text), parent);
}

QString dayOf(const ui::DateEdit* d)
{
    return dayText(d->date());
}

void setDayIfAny(ui::DateEdit* d, const QString& day, const QDate& today)
{
    // A blank or unreadable day shows as today. The date box cannot be empty, so a later save
    // writes the day shown.
    const QDate read = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    d->setDate(read.isValid() ? read : today);
}

} // namespace

// ---------------------------------------------------------------- 会员卡设置

TF_Hyksz::TF_Hyksz(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Hyyh(c.db, QStringLiteral("Q_Hyyh")),
      Q_Hyfl(c.db, QStringLiteral("Q_Hyfl")), Q_Tssp(c.db, QStringLiteral("Q_Tssp")), Q_Goods1(c.db, QStringLiteral("Q_Goods1"))
{
    setObjectName(QStringLiteral("TF_Hyksz"));
    setWindowTitle(QStringLiteral("会员卡设置"));
    resize(960, 640);
    cxPage = ui::named(new QTabWidget(this), "cxPage");
    // Both pages are built before the action table, which looks for their buttons, and before the
    // class panel, which attaches to the goods page's tname.
    buildCardPage();
    buildGoodsPage();
    (new QVBoxLayout(this))->addWidget(cxPage);
    ui::turnPagesByKeys(cxPage);
    // The goods lists are read when their page is turned to, so opening the form for the card
    // settings does not wait for them. Page 1 is the goods page because it is added second.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) reopenGoods();
    });
    actions_ = new ui::FormActions(*this, hykszActions);
    // After the table: the panel's own buttons answer to its keys, not to the form's names.
    RzPanel_Class = ui::named(new ui::GoodsClassPanel(this), "RzPanel_Class");
    RzPanel_Class->attach(tname);
    connect(RzPanel_Class, &ui::GoodsClassPanel::chosen, this, [this] { classChosen(); });
}

// The queries are members, and members are destroyed before the QWidget base deletes its children.
// Left to their parent, the grids would outlive the queries they point to.
TF_Hyksz::~TF_Hyksz()
{
    // The grids go before the queries they show.
    delete cxGrid1View;
    delete cxGridView;
    delete cxGrid2View;
    delete cxGridGoods1View;
}

void TF_Hyksz::buildCardPage()
{
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    cxPage->addTab(cxTab1, QStringLiteral("会员卡设置"));

    QGroupBox* schemes = group("优惠方式设置", cxTab1);
    cxGrid1View = ui::listGrid("cxGrid1View", schemeColumns, {}, &Q_Hyyh, schemes);
    cxGrid1View->setKeyField(QStringLiteral("hh_sn"));
    // The bar creates the buttons and stores them through the addresses passed, so these pointers
    // are null until this call.
    QHBoxLayout* schemeButtons = ui::tabButtonBar({{&btnAdd1, "btnAdd1", "增加"}, {&btnModi1, "btnModi1", "修改"}, {&btnDele1, "btnDele1", "删除"}}, schemes);
    auto* schemeBox = new QVBoxLayout(schemes);
    schemeBox->addWidget(cxGrid1View);
    schemeBox->addLayout(schemeButtons);
    // Activating a row takes the same way as the button, so the checks in the click method hold
    // for both.
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btnModi1Click(); });

    QGroupBox* levels = group("会员等级设置", cxTab1);
    cxGridView = ui::listGrid("cxGridView", levelColumns, {}, &Q_Hyfl, levels);
    cxGridView->setKeyField(QStringLiteral("hl_sn"));
    QHBoxLayout* levelButtons = ui::tabButtonBar(
        {{&btnAdd2, "btnAdd2", "增加"}, {&btnModi2, "btnModi2", "修改"}, {&btnDele2, "btnDele2", "删除"}, {&btnExit2, "btnExit2", "退出"}}, levels);
    auto* levelBox = new QVBoxLayout(levels);
    levelBox->addWidget(cxGridView);
    levelBox->addLayout(levelButtons);
    connect(cxGridView, &ui::Grid::activated, this, [this] { btnModi2Click(); });

    QGroupBox* points = group("积分设置", cxTab1);
    comJfgz = ui::named(new QComboBox(points), "comJfgz");
    comJfgz->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tmfje = ui::named(new ui::CurrencyEdit(points), "tmfje");
    tdbjf = wholeBox(points, "tdbjf", 99);
    tdate1 = ui::named(new ui::DateEdit(points), "tdate1");
    tdate2 = ui::named(new ui::DateEdit(points), "tdate2");
    comSR = ui::named(new QComboBox(points), "comSR");
    tqhts = wholeBox(points, "tqhts", 99);
    tjfbs = wholeBox(points, "tjfbs", 99);
    chkYelj = ui::named(new QCheckBox(QStringLiteral("本次积分剩余金额累加到下次使用"), points), "chkYelj");
    comHyr = ui::named(new QComboBox(points), "comHyr");
    comHyr->addItems({QStringLiteral("无会员日"), QStringLiteral("启用每月会员日"), QStringLiteral("启用单次会员日")});
    comMy1 = ui::named(new QComboBox(points), "comMy1");
    comMy2 = ui::named(new QComboBox(points), "comMy2");
    // The days are two-digit texts, "01" to "31", because the rules keep the month days as text
    // and loading searches for that text; a plain "5" would not be found.
    for (int d = 1; d <= 31; ++d) {
        comMy1->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
        comMy2->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    }
    thyr1 = ui::named(new ui::DateEdit(points), "thyr1");
    thyr2 = ui::named(new ui::DateEdit(points), "thyr2");
    tzk = ui::named(new QDoubleSpinBox(points), "tzk");
    tzk->setDecimals(4);
    tzk->setRange(-1, 9);
    tzk->setSingleStep(0.05);
    tzk->setToolTip(QStringLiteral("0表示无折扣\r1为不打折,0.8为打8折"));
    btnSave1 = ui::actionButton("btnSave1", "保存", points);
    // The number of days belongs to the second choice, 前后; for 当天 the box is locked but keeps its
    // value.
    connect(comSR, &QComboBox::currentIndexChanged, this, [this](int i) { tqhts->setEnabled(i == 1); });

    auto* g = new QGridLayout(points);
    // Puts the widgets of one line into a layout of their own and the stretch behind them, so that
    // the lines stay left-aligned and do not share column widths.
    const auto row = [&](int r, std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws) h->addWidget(w);
        h->addStretch();
        g->addLayout(h, r, 0);
    };
    row(0, {label("会员积分规则", points), comJfgz});
    row(1, {label("每消费", points), tmfje, label("元积一分(0表示不积分)", points)});
    row(2, {label("会员可以积", points), tdbjf, label("倍积分(0表示无多倍)", points), tdate1, label("至", points), tdate2});
    row(3, {label("会员生日", points), comSR, tqhts, label("天", points), label("可以积", points), tjfbs, label("倍积分(0表示无多倍)", points)});
    row(4, {label("与会员多倍积分日期重复时，将采用会员生日多倍积分", points)});
    row(5, {chkYelj});
    row(6, {label("会员日选项", points), comHyr, label("每月会员日从", points), comMy1, label("至", points), comMy2, label("日", points)});
    row(7, {label("单次会员日从", points), thyr1, label("至", points), thyr2});
    row(8, {label("会员日所有商品折扣：", points), tzk, label("0表示无折扣，1为不打折,0.8为打8折", points)});
    row(9, {btnSave1});

    auto* page = new QGridLayout(cxTab1);
    page->addWidget(schemes, 0, 0);
    page->addWidget(levels, 1, 0);
    // Spans both rows, so the points group stands beside schemes and classes together.
    page->addWidget(points, 0, 1, 2, 1);
}

void TF_Hyksz::buildGoodsPage()
{
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    cxPage->addTab(cxTab2, QStringLiteral("特殊商品积分设置"));
    QGroupBox* outer = group("特殊商品积分(特殊商品是按件数积分)", cxTab2);

    QGroupBox* special = group("特殊商品列表", outer);
    cxGrid2View = ui::listGrid("cxGrid2View", specialColumns, {GridFooter::count(QStringLiteral("g_sn"))}, &Q_Tssp, special);
    cxGrid2View->setKeyField(QStringLiteral("g_sn"));
    QHBoxLayout* specialButtons = ui::tabButtonBar({{&btnModi, "btnModi", "修改"}, {&btnDele, "btnDele", "删除"}}, special);
    auto* specialBox = new QVBoxLayout(special);
    specialBox->addWidget(cxGrid2View);
    specialBox->addLayout(specialButtons);
    connect(cxGrid2View, &ui::Grid::activated, this, [this] { btnModiClick(); });

    QGroupBox* all = group("所有商品", outer);
    tname = ui::named(new QLineEdit(all), "tname");
    // The text is the name of the chosen class and comes from the class panel, not from typing.
    // btnAddClick reads it to learn whether a class is chosen.
    tname->setReadOnly(true);
    cxGridGoods1View = ui::listGrid("cxGridGoods1View", goodsColumns, {GridFooter::count(QStringLiteral("g_sn"))}, &Q_Goods1, all);
    cxGridGoods1View->setKeyField(QStringLiteral("g_sn"));
    QHBoxLayout* goodsButtons = ui::tabButtonBar({{&btnAdd, "btnAdd", "添加"}}, all);
    auto* filter = new QHBoxLayout;
    filter->addWidget(label("商品类别：", all));
    filter->addWidget(tname, 1);
    auto* allBox = new QVBoxLayout(all);
    allBox->addLayout(filter);
    allBox->addWidget(cxGridGoods1View);
    allBox->addLayout(goodsButtons);
    connect(cxGridGoods1View, &ui::Grid::activated, this, [this] { btnAddClick(); });

    auto* h = new QHBoxLayout(outer);
    h->addWidget(special, 1);
    h->addWidget(all, 1);
    (new QVBoxLayout(cxTab2))->addWidget(outer);
}

// Brings the form to its starting state at each opening: the lists of the first page are read, the
// first page is shown, the class choice is dropped and the stored points rules are loaded.
void TF_Hyksz::FormActivate()
{
    reopenSchemes();
    reopenLevels();
    cxPage->setCurrentIndex(0);
    RzPanel_Class->reopen(db_);
    RzPanel_Class->DBTreeView->selectFirstLeaf();
    RzPanel_Class->hide();
    // Name, class number and grid filter describe one choice and are emptied together. This comes
    // after the tree was filled and a leaf selected, so that the form starts without a class
    // whatever the tree has marked.
    tname->clear();
    classSn_.clear();
    cxGridGoods1View->clearFilter();
    for (ui::Grid* g : {cxGrid1View, cxGridView, cxGrid2View, cxGridGoods1View}) g->applySession(s_);
    // The choices have to be in the boxes before loadPointsRules sets their indexes; on an empty
    // box setting an index has no effect.
    comJfgz->clear();
    comJfgz->addItems({QStringLiteral("储值时积分"), QStringLiteral("消费时积分")});
    comSR->clear();
    comSR->addItems({QStringLiteral("当天"), QStringLiteral("前后")});
    loadPointsRules();
    actions_->refresh();
}

void TF_Hyksz::loadPointsRules()
{
    // The qualifier is needed: inside the class the plain name means this method, which hides the
    // function that reads the rules.
    const PointsRules p = members::loadPointsRules(db_);
    const QDate today = s_.clock.date();
    // A stored number outside the choices is moved to the nearest one, so a rule of 5 shows as the
    // second entry, index 1, and the box is not left without a choice.
    comJfgz->setCurrentIndex(std::clamp(p.rule, 0, 1));
    comSR->setCurrentIndex(std::clamp(p.birthdayKind, 0, 1));
    comHyr->setCurrentIndex(std::clamp(p.memberDay, 0, 2));
    tmfje->setDecimals(std::clamp(s_.amountDecimals, 0, 6));
    tmfje->setValue(p.amountPerPoint);
    tdbjf->setValue(p.multiple);
    tjfbs->setValue(p.birthdayMultiple);
    tqhts->setValue(p.birthdayDays);
    // Set by hand as well, because the box signals only a change of index; when the stored kind
    // equals the one shown, the connection made while building does not run.
    tqhts->setEnabled(comSR->currentIndex() == 1);
    tzk->setValue(p.discount);
    chkYelj->setChecked(p.carryRemainder);
    // A text that is not in the list gives -1, which becomes the first entry, "01".
    comMy1->setCurrentIndex(std::max(0, comMy1->findText(p.monthFrom)));
    comMy2->setCurrentIndex(std::max(0, comMy2->findText(p.monthTo)));
    setDayIfAny(tdate1, p.multipleFrom, today);
    setDayIfAny(tdate2, p.multipleTo, today);
    setDayIfAny(thyr1, p.dayFrom, today);
    setDayIfAny(thyr2, p.dayTo, today);
}

void TF_Hyksz::reopenSchemes()
{
    foundation::openQuery(Q_Hyyh, QStringLiteral("SELECT * FROM qvd_hyyh ORDER BY id"));
    actions_->refresh();
}

void TF_Hyksz::reopenLevels()
{
    foundation::openQuery(Q_Hyfl, QStringLiteral("SELECT * FROM qvd_hyfl ORDER BY id"));
    actions_->refresh();
}

// Called on turning to the goods page, after a saved goods dialog and after a deletion. Both lists
// are read together so that they show the same state of the goods.
void TF_Hyksz::reopenGoods()
{
    const ListQuery plain = plainGoodsQuery(), special = specialGoodsQuery();
    foundation::openQuery(Q_Goods1, plain.sql, plain.params);
    foundation::openQuery(Q_Tssp, special.sql, special.params);
    actions_->refresh();
}

// These tests serve the action table and are repeated in the click methods, because activating a
// grid row reaches some of those without passing a button that may be disabled.
bool TF_Hyksz::hasSchemes() const { return cxGrid1View->rowCount() > 0; }
bool TF_Hyksz::hasLevels() const { return cxGridView->rowCount() > 0; }
bool TF_Hyksz::hasSpecialGoods() const { return cxGrid2View->rowCount() > 0; }
bool TF_Hyksz::hasGoods() const { return cxGridGoods1View->rowCount() > 0; }

// A scheme dialog closed for the sake of the gift rules has left "zs" in formKey. The key is
// cleared once it was acted on, and the list is read last, after both dialogs are closed.
void TF_Hyksz::afterSchemeDialog()
{
    if (s_.formKey == QLatin1String("zs")) forms_.exec(QStringLiteral("TF_Hyzs"));
    s_.formKey.clear();
    reopenSchemes();
}

void TF_Hyksz::btnAdd1Click()
{
    // Cleared beforehand, because a cancelled dialog leaves the key untouched and an old "zs"
    // would then open the gift rules.
    s_.formKey.clear();
    forms_.exec(QStringLiteral("TF_Hyyh_Add"));
    afterSchemeDialog();
}

void TF_Hyksz::btnModi1Click()
{
    if (!hasSchemes()) return;
    const QString scheme = cxGrid1View->current().text(QStringLiteral("hh_sn"));
    // Asked before the dialog opens, so the user does not fill in a change that would be turned
    // down. The answer depends on the scheme number alone; a deletion asks the database as well.
    if (const QString r = schemeChangeRefusal(scheme); !r.isEmpty()) {
        ui::msg().notice(r);
        return;
    }
    s_.formKey.clear();
    auto* dialog = forms_.form<TF_Hyyh_Modi>(QStringLiteral("TF_Hyyh_Modi"));
    // Has to come before the dialog runs, since its FormActivate reads the scheme by this number.
    dialog->setScheme(scheme);
    ui::execModal(*dialog);
    afterSchemeDialog();
}

void TF_Hyksz::btnDele1Click()
{
    if (!hasSchemes()) return;
    const QString scheme = cxGrid1View->current().text(QStringLiteral("hh_sn"));
    // The refusal comes before the question, so that nobody confirms a deletion that is then
    // turned down.
    if (const QString r = schemeDeleteRefusal(db_, scheme); !r.isEmpty()) {
        ui::msg().notice(r);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该优惠选项信息吗！"))) return;
    deleteScheme(db_, scheme);
    reopenSchemes();
}

void TF_Hyksz::btnAdd2Click()
{
    forms_.exec(QStringLiteral("TF_Hyfl_Add"));
    reopenLevels();
}

void TF_Hyksz::btnModi2Click()
{
    if (!hasLevels()) return;
    if (const QString r = levelChangeRefusal(cxGridView->current().text(QStringLiteral("hl_sn"))); !r.isEmpty()) {
        ui::msg().notice(r);
        return;
    }
    auto* dialog = forms_.form<TF_Hyfl_Modi>(QStringLiteral("TF_Hyfl_Modi"));
    // The check above goes by hl_sn, the dialog by id; both are taken from the same current row.
    dialog->setClass(cxGridView->current().value(QStringLiteral("id")).toLongLong());
    ui::execModal(*dialog);
    reopenLevels();
}

void TF_Hyksz::btnDele2Click()
{
    if (!hasLevels()) return;
    const QString level = cxGridView->current().text(QStringLiteral("hl_sn"));
    // As with the schemes, the check comes first, then the question, then the deletion; each of
    // the first two ends the method without a change.
    if (const QString r = levelDeleteRefusal(db_, level); !r.isEmpty()) {
        ui::msg().notice(r);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该等级信息吗！"))) return;
    deleteLevel(db_, level);
    reopenLevels();
}

void TF_Hyksz::btnExit2Click()
{
    reject();
}

void TF_Hyksz::btnSave1Click()
{
    // The counterpart of loadPointsRules: a field added to the rules has to be handled in both.
    // The choices are stored as their position in the box, so reordering the entries would change
    // the meaning of rules already stored.
    PointsRules p;
    p.rule = comJfgz->currentIndex();
    p.amountPerPoint = tmfje->value();
    p.multiple = tdbjf->value();
    p.multipleFrom = dayOf(tdate1);
    p.multipleTo = dayOf(tdate2);
    p.birthdayKind = comSR->currentIndex();
    p.birthdayDays = tqhts->value();
    p.birthdayMultiple = tjfbs->value();
    p.carryRemainder = chkYelj->isChecked();
    p.memberDay = comHyr->currentIndex();
    p.monthFrom = comMy1->currentText();
    p.monthTo = comMy2->currentText();
    p.dayFrom = dayOf(thyr1);
    p.dayTo = dayOf(thyr2);
    p.discount = tzk->value();
    // The form stays open either way; the message is all that tells success from refusal.
    const QString refusal = savePointsRules(db_, s_, p);
    ui::msg().notice(refusal.isEmpty() ? QStringLiteral("保存成功！") : refusal);
}

void TF_Hyksz::classChosen()
{
    classSn_ = RzPanel_Class->DBTreeView->selectedSn();
    // An empty class number also empties the shown name, so that btnAddClick does not offer the
    // setting for a whole class when none is chosen.
    if (classSn_.isEmpty()) tname->clear();
    cxGridGoods1View->setFilter(ui::GridFilter{ui::GridCondition::containsAny(classSn_, {QStringLiteral("gc_sn")})});
    // The filter may change whether the grid has rows, and the add button depends on that.
    actions_->refresh();
}

void TF_Hyksz::specialDialog(const char* formClass, const QString& goodsNo, bool classAllowed)
{
    // The dialog reports a save by setting formMode to "1". Clearing first keeps an older value
    // from passing as that answer.
    s_.formMode.clear();
    // The dialog is fetched as the common base class, so a form name passed here has to belong to
    // a class derived from it.
    auto* dialog = forms_.form<SpecialGoodsDialog>(QString::fromLatin1(formClass));
    dialog->setGoods(goodsNo, classAllowed);
    ui::execModal(*dialog);
    // Reads the answer and clears it in one step, so it cannot reach a later dialog. After a
    // cancel the lists are left alone, which spares two queries.
    if (std::exchange(s_.formMode, QString()) == QLatin1String("1")) reopenGoods();
}

void TF_Hyksz::btnAddClick()
{
    // The dialog may set a whole class only when the list was narrowed to one, which is told by
    // the name in tname. Editing from the special list always allows it.
    if (hasGoods()) specialDialog("TF_Hyksz_Add", cxGridGoods1View->current().text(QStringLiteral("g_sn")), !tname->text().isEmpty());
}

void TF_Hyksz::btnModiClick()
{
    if (hasSpecialGoods()) specialDialog("TF_Hyksz_Modi", cxGrid2View->current().text(QStringLiteral("g_sn")), true);
}

void TF_Hyksz::btnDeleClick()
{
    // With an empty list the question is not asked, as the second test runs only when the first
    // finds rows.
    if (!hasSpecialGoods() || !ui::msg().confirm(QStringLiteral("您确定要删除该特殊商品信息吗！"))) return;
    clearSpecialPoints(db_, cxGrid2View->current().text(QStringLiteral("g_sn")));
    reopenGoods();
}

void TF_Hyksz::hideEvent(QHideEvent* event)
{
    // Minimising also hides the window, but as a spontaneous event, and the lists then have to
    // stay. On a real close the queries are closed; FormActivate and turning to the goods page
    // open them again.
    if (!event->spontaneous())
        for (foundation::NamedQuery* q : {&Q_Hyfl, &Q_Hyyh, &Q_Goods1, &Q_Tssp}) q->close();
    ui::FormDialog::hideEvent(event);
}

// ---------------------------------------------------------------- 优惠方式设置

namespace {

const std::vector<ui::FormAction<SchemeDialog>> schemeActions = {
    {.control = "btnSave", .keys = {Qt::Key_F5}, .run = &SchemeDialog::btnSaveClick},
    {.control = "btnCzzs", .run = &SchemeDialog::btnCzzsClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &SchemeDialog::btnExitClick},
};

// The length limit is tighter than the range: with 8 characters 12345.67 fits and 123456.78 does
// not. The validator restrains typing, not text set by the program, and belongs to the line, which
// deletes it.
QLineEdit* amountLine(QWidget* parent, const char* name, int maxLength)
{
    auto* e = ui::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    e->setValidator(new QDoubleValidator(0, 99999999, 2, e));
    return e;
}

} // namespace

// Builds what adding and changing a scheme share. The boxes stay empty here; the derived classes
// fill them on activation and supply the saving.
SchemeDialog::SchemeDialog(const shell::FormContext& c, const char* objectName, const char* nameCaption)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QStringLiteral("优惠方式设置"));
    tname = ui::named(new QLineEdit(this), "tname");
    tname->setMaxLength(32);
    comZl = ui::named(new QComboBox(this), "comZl");
    RzPanel1 = ui::named(new QWidget(this), "RzPanel1");
    tyh1 = ui::named(new ui::CurrencyEdit(RzPanel1), "tyh1");
    tyh1->setDecimals(2);
    auto* p1 = new QHBoxLayout(RzPanel1);
    p1->addWidget(label("实际存款=所存金额 X ", RzPanel1));
    p1->addWidget(tyh1);
    RzPanel2 = ui::named(new QWidget(this), "RzPanel2");
    tyh2 = amountLine(RzPanel2, "tyh2", 8);
    tyh3 = amountLine(RzPanel2, "tyh3", 9);
    auto* p2 = new QHBoxLayout(RzPanel2);
    p2->addWidget(label("累计消费", RzPanel2));
    p2->addWidget(tyh2);
    p2->addWidget(label("转换现金", RzPanel2));
    p2->addWidget(tyh3);
    RzPanel4 = ui::named(new QWidget(this), "RzPanel4");
    btnCzzs = ui::actionButton("btnCzzs", "充值赠送金额设置", RzPanel4);
    (new QHBoxLayout(RzPanel4))->addWidget(btnCzzs);
    btnSave = ui::actionButton("btnSave", "保存(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(nameCaption), tname);
    form->addRow(QStringLiteral("优惠种类："), comZl);
    // The kinds' panels share one place as large as the largest, so that the dialog and its
    // buttons stay put whichever kind is chosen.
    kindPanels_ = new QStackedWidget(this);
    for (QWidget* w : {RzPanel1, RzPanel2, RzPanel4}) kindPanels_->addWidget(w);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(kindPanels_);
    layout->addLayout(ui::buttonRow({btnSave, btnExit}));
    // The window keeps the size the layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    actions_ = new ui::FormActions(*this, schemeActions);
    actions_->setEnterMovesOn(true);
}

void SchemeDialog::showKind(int kind)
{
    // The panel numbers do not follow the kinds: kind 0 uses RzPanel1, kind 1 RzPanel2 and kind 2
    // RzPanel4. An index outside these, such as -1, falls back to the first panel.
    kindPanels_->setCurrentWidget(kind == 1 ? RzPanel2 : kind == 2 ? RzPanel4 : RzPanel1);
}

void SchemeDialog::btnSaveClick()
{
    // The add dialog switches the button off for a gift scheme that cannot be added, and this test
    // makes the F5 way obey that too.
    if (btnSave->isEnabled()) save();
}

void SchemeDialog::btnCzzsClick()
{
    // When the flag is set, the gift scheme is already there, so the dialog goes on to the rules
    // without writing anything. Otherwise the scheme is saved first, and the outcome of the save
    // decides whether the rules follow.
    if (giftScheme_) {
        done(true);
        return;
    }
    save();
}

void SchemeDialog::btnExitClick()
{
    reject();
}

void SchemeDialog::done(bool toGiftRules)
{
    // Set before the dialog closes, because the caller looks at the key as soon as it has control
    // again.
    if (toGiftRules) s_.formKey = QStringLiteral("zs");
    accept();
}

TF_Hyyh_Add::TF_Hyyh_Add(const shell::FormContext& c) : SchemeDialog(c, "TF_Hyyh_Add", "优惠名称：")
{
    // Filling the box also signals index changes. The flag mutes them, since comZlChange may show
    // a message and resets the amounts.
    connect(comZl, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) comZlChange();
    });
}

// The dialog object may be used again, so everything an earlier use could have changed is put
// back: button state, gift flag, panel and amounts.
void TF_Hyyh_Add::FormActivate()
{
    filling_ = true;
    giftScheme_ = false;
    btnSave->setEnabled(true);
    comZl->clear();
    for (int k = 0; k < 3; ++k) comZl->addItem(schemeKindText(k));
    comZl->setCurrentIndex(0);
    tname->clear();
    showKind(0);
    // The neutral factor: the panel reads 实际存款=所存金额 X factor, so with 1 a deposit of 100 counts as
    // 100, with 1.1 as 110.
    tyh1->setValue(1);
    tyh2->setText(QStringLiteral("0"));
    tyh3->setText(QStringLiteral("0"));
    filling_ = false;
    tname->setFocus();
}

void TF_Hyyh_Add::comZlChange()
{
    const int kind = comZl->currentIndex();
    // Button and flag are reset before the kind is looked at, because an earlier choice of the
    // gift kind may have locked the one and set the other.
    btnSave->setEnabled(true);
    giftScheme_ = false;
    showKind(kind);
    if (kind == 2) {
        if (const QString r = giftSchemeRefusal(db_, kind); !r.isEmpty()) {
            ui::msg().notice(r);
            // Saving is locked, but the gift button stays usable: with the flag set it leads to
            // the rules of the existing scheme.
            btnSave->setEnabled(false);
            giftScheme_ = true;
        }
        return;
    }
    tyh1->setValue(1);
    tyh2->setText(QStringLiteral("0"));
    tyh3->setText(QStringLiteral("0"));
}

void TF_Hyyh_Add::save()
{
    // The amounts of all kinds are passed, whichever panel is shown. An amount line that was
    // emptied reads as 0.
    const SchemeOutcome r = addScheme(db_, {tname->text(), comZl->currentIndex(), tyh1->value(), tyh2->text().toDouble(), tyh3->text().toDouble()});
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    done(r.toGiftRules);
}

TF_Hyyh_Modi::TF_Hyyh_Modi(const shell::FormContext& c) : SchemeDialog(c, "TF_Hyyh_Modi", "会员卡名称：")
{
    // The kind of an existing scheme is fixed. The box is there to show it and to pass it on when
    // saving, so no reaction to a change is connected.
    comZl->setEnabled(false);
}

void TF_Hyyh_Modi::FormActivate()
{
    filling_ = true;
    const Record r = readRecord(db_, QStringLiteral("SELECT * FROM qvd_hyyh WHERE hh_sn=?"), {schemeNo_});
    // A stored kind outside 0 to 2 is moved to the nearest, as it is used below as the index in
    // the box and to choose the panel.
    const int kind = std::clamp(static_cast<int>(r.integer(QStringLiteral("hh_zl"))), 0, 2);
    comZl->clear();
    for (int k = 0; k < 3; ++k) comZl->addItem(schemeKindText(k));
    comZl->setCurrentIndex(kind);
    tname->setText(r.text(QStringLiteral("hh_name")));
    // Amounts are taken from the record only for the kind they belong to; the hidden ones get the
    // neutral 1 and 0, which are then also what a save passes on.
    tyh1->setValue(kind == 0 ? r.number(QStringLiteral("hh_yh1")) : 1);
    tyh2->setText(smsNumber(kind == 1 ? r.number(QStringLiteral("hh_yh2")) : 0));
    tyh3->setText(smsNumber(kind == 1 ? r.number(QStringLiteral("hh_yh3")) : 0));
    showKind(kind);
    // For a gift scheme the gift button goes straight to the rules and skips the save.
    giftScheme_ = kind == 2;
    btnSave->setEnabled(true);
    filling_ = false;
    tname->setFocus();
}

void TF_Hyyh_Modi::save()
{
    const SchemeOutcome r =
        changeScheme(db_, schemeNo_, {tname->text(), comZl->currentIndex(), tyh1->value(), tyh2->text().toDouble(), tyh3->text().toDouble()});
    if (!r.ok()) {
        ui::msg().notice(r.refusal);
        return;
    }
    done(r.toGiftRules);
}

// ---------------------------------------------------------------- 会员充值赠送设置

namespace {

const std::vector<ui::FormAction<TF_Hyzs>> hyzsActions = {
    {.control = "btnAdd", .run = &TF_Hyzs::btnAddClick},
    {.control = "btnModi", .enabled = &TF_Hyzs::hasRules, .run = &TF_Hyzs::btnModiClick},
    {.control = "btnDele", .enabled = &TF_Hyzs::hasRules, .run = &TF_Hyzs::btnDeleClick},
    {.control = "btnExport", .enabled = &TF_Hyzs::hasRules, .run = &TF_Hyzs::btnExportClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hyzs::btnExitClick},
};

const std::vector<GridColumn> ruleColumns = {
    {.field = "hs_sn", .caption = "编号", .width = 70},
    {.field = "hs_czje", .caption = "充值金额", .width = 80, .kind = ColumnKind::Amount},
    {.field = "hs_zsje", .caption = "赠送金额", .width = 80, .kind = ColumnKind::Amount},
    {.field = "hs_myje", .caption = "每次金额", .width = 80, .kind = ColumnKind::Amount},
    {.field = "hs_note", .caption = "说明", .width = 300, .fills = true},
};

} // namespace

TF_Hyzs::TF_Hyzs(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_GhsDJ(c.db, QStringLiteral("Q_GhsDJ"))
{
    setObjectName(QStringLiteral("TF_Hyzs"));
    setWindowTitle(QStringLiteral("会员充值赠送设置"));
    resize(720, 420);
    cxGrid22View = ui::listGrid("cxGrid22View", ruleColumns, {}, &Q_GhsDJ, this);
    cxGrid22View->setKeyField(QStringLiteral("hs_sn"));
    QHBoxLayout* buttons = ui::tabButtonBar({{&btnAdd, "btnAdd", "增加"},
                                             {&btnModi, "btnModi", "修改"},
                                             {&btnDele, "btnDele", "删除"},
                                             {&btnExport, "btnExport", "导出"},
                                             {&btnExit, "btnExit", "退出"}},
                                            this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(cxGrid22View);
    connect(cxGrid22View, &ui::Grid::activated, this, [this] { btnModiClick(); });
    actions_ = new ui::FormActions(*this, hyzsActions);
}

// As in the settings form, the grid has to go before the query, which is a member and would
// otherwise be destroyed first.
TF_Hyzs::~TF_Hyzs()
{
    delete cxGrid22View;
}

void TF_Hyzs::FormActivate()
{
    cxGrid22View->applySession(s_);
    reopen();
}

void TF_Hyzs::reopen()
{
    foundation::openQuery(Q_GhsDJ, QStringLiteral("SELECT * FROM qvd_hyczzs ORDER BY id"));
    actions_->refresh();
}

bool TF_Hyzs::hasRules() const
{
    return cxGrid22View->rowCount() > 0;
}

// Adding and editing run through here with the mode in the session and the rule number in the
// dialog. The mode has to stay set until the dialog has closed, because the dialog reads it on
// activation and again on saving.
void TF_Hyzs::rule(const char* mode, const QString& ruleNo)
{
    s_.formMode = QString::fromLatin1(mode);
    auto* dialog = forms_.form<TF_Hyzs_Sele>(QStringLiteral("TF_Hyzs_Sele"));
    dialog->setRule(ruleNo);
    ui::execModal(*dialog);
    s_.formMode.clear();
    reopen();
    // Reading the list anew loses the row, so the edited rule is looked up again. After adding
    // there is no number to look for.
    if (!ruleNo.isEmpty()) cxGrid22View->locate(QStringLiteral("hs_sn"), ruleNo);
}

void TF_Hyzs::btnAddClick()
{
    rule("add", {});
}

void TF_Hyzs::btnModiClick()
{
    if (hasRules()) rule("modi", cxGrid22View->current().text(QStringLiteral("hs_sn")));
}

void TF_Hyzs::btnDeleClick()
{
    if (!hasRules() || !ui::msg().confirm(QStringLiteral("您确定要删除该充值赠送信息吗！"))) return;
    deleteGiftRule(db_, cxGrid22View->current().text(QStringLiteral("hs_sn")));
    reopen();
}

void TF_Hyzs::btnExportClick()
{
    if (hasRules()) cxGrid22View->exportToExcel();
}

void TF_Hyzs::btnExitClick()
{
    reject();
}

void TF_Hyzs::hideEvent(QHideEvent* event)
{
    // Closed when the form really goes away, not when it is minimised; the next activation reads
    // the list again.
    if (!event->spontaneous()) Q_GhsDJ.close();
    ui::FormDialog::hideEvent(event);
}

namespace {

const std::vector<ui::FormAction<TF_Hyzs_Sele>> seleActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Hyzs_Sele::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hyzs_Sele::btnExitClick},
};

ui::CurrencyEdit* moneyBox(QWidget* parent, const char* name)
{
    auto* e = ui::named(new ui::CurrencyEdit(parent), name);
    e->setDecimals(2);
    return e;
}

} // namespace

TF_Hyzs_Sele::TF_Hyzs_Sele(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Hyzs_Sele"));
    setWindowTitle(QStringLiteral("充值赠送设置"));
    hs_czje = moneyBox(this, "hs_czje");
    hs_zsje = moneyBox(this, "hs_zsje");
    comZsfs = ui::named(new QComboBox(this), "comZsfs");
    // The position in this list is what is stored as hs_zsfs, so the texts must keep their order.
    comZsfs->addItems(giftModeTexts());
    myjePanel = new QWidget(this);
    hs_myje = moneyBox(myjePanel, "hs_myje");
    auto* each = new QHBoxLayout(myjePanel);
    each->setContentsMargins(0, 0, 0, 0);
    each->addWidget(label("每次赠送：", myjePanel));
    each->addWidget(hs_myje);
    each->addWidget(label("元", myjePanel));
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    const auto withYuan = [this](QWidget* w) {
        auto* h = new QHBoxLayout;
        h->addWidget(w);
        h->addWidget(label("元", this));
        return h;
    };
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("充值："), withYuan(hs_czje));
    form->addRow(QStringLiteral("赠送："), withYuan(hs_zsje));
    form->addRow(QStringLiteral("赠送方式："), comZsfs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(myjePanel);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    // The first way of giving has no amount per instalment, so its line is hidden. Hiding does not
    // clear it: btnOKClick passes the amount whatever the mode.
    connect(comZsfs, &QComboBox::currentIndexChanged, this, [this](int mode) { myjePanel->setVisible(mode > 0); });
    actions_ = new ui::FormActions(*this, seleActions);
    actions_->setEnterMovesOn(true);
}

void TF_Hyzs_Sele::FormActivate()
{
    // In any mode but "modi" the record stays empty, and the lines below turn that into zeros and
    // the first way of giving.
    const Record r = s_.formMode == QLatin1String("modi")
                         ? readRecord(db_, QStringLiteral("SELECT * FROM qvd_hyczzs WHERE hs_sn=?"), {ruleNo_})
                         : Record{};
    hs_czje->setValue(r.isEmpty() ? 0 : r.number(QStringLiteral("hs_czje")));
    hs_zsje->setValue(r.isEmpty() ? 0 : r.number(QStringLiteral("hs_zsje")));
    hs_myje->setValue(r.isEmpty() ? 0 : r.number(QStringLiteral("hs_myje")));
    comZsfs->setCurrentIndex(r.isEmpty() ? 0 : std::clamp(static_cast<int>(r.integer(QStringLiteral("hs_zsfs"))), 0, 4));
    // Needed besides the connection, as setting an index the box already has sends no signal; a
    // first opening with mode 0 would leave the line visible.
    myjePanel->setVisible(comZsfs->currentIndex() > 0);
    hs_czje->setFocus();
}

void TF_Hyzs_Sele::btnOKClick()
{
    // The mode decides, not the number kept in the dialog: unless a rule is being edited, an empty
    // number is passed.
    const QString ruleNo = s_.formMode == QLatin1String("modi") ? ruleNo_ : QString();
    const QString refusal =
        saveGiftRule(db_, ruleNo, {.topUp = hs_czje->value(), .gift = hs_zsje->value(), .mode = comZsfs->currentIndex(), .installment = hs_myje->value()});
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    accept();
}

void TF_Hyzs_Sele::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 特殊商品积分

namespace {

const std::vector<ui::FormAction<SpecialGoodsDialog>> specialActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &SpecialGoodsDialog::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &SpecialGoodsDialog::btnExitClick},
};

} // namespace

SpecialGoodsDialog::SpecialGoodsDialog(const shell::FormContext& c, const char* objectName) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(QStringLiteral("特殊商品积分"));
    auto* form = new QFormLayout;
    // The object name doubles as the field name of the goods record, and FormActivate uses it to
    // fill the labels, so renaming a label breaks its text.
    const auto shown = [&](const char* name, const char* caption) {
        auto* l = ui::named(new QLabel(this), name);
        form->addRow(QString::fromUtf8(caption), l);
        return l;
    };
    g_sn = shown("g_sn", "商品编号：");
    g_name = shown("g_name", "商品名称：");
    gg_name = shown("gg_name", "规格型号：");
    dw_name = shown("dw_name", "单位");
    g_sccs = shown("g_sccs", "生产厂商：");
    color_name = shown("color_name", "颜色");
    g_kc = shown("g_kc", "当前库存：");
    g_bz = shown("g_bz", "备注");
    tjf = ui::named(new QDoubleSpinBox(this), "tjf");
    // Whole points only. The range reaches below zero, so a piece can also cost points.
    tjf->setDecimals(0);
    tjf->setRange(-9999, 99999);
    auto* points = new QHBoxLayout;
    points->addWidget(label("该商品消费一件积", this));
    points->addWidget(tjf);
    points->addWidget(label("分", this));
    points->addStretch();
    chkClass = ui::named(new QCheckBox(QStringLiteral("将此项特殊商品作用于该类别中所有商品"), this), "chkClass");
    // Connected to clicked, which a tick set by the program does not send; the warning thus
    // appears for the user's own tick and not while the dialog is being reset.
    connect(chkClass, &QCheckBox::clicked, this, [](bool on) {
        if (on) ui::msg().notice(QStringLiteral("此设置将作用于该类别的所有商品，请慎重选择！"));
    });
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(points);
    layout->addWidget(chkClass);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    actions_ = new ui::FormActions(*this, specialActions);
}

// Only keeps the values. It has to be called before the dialog runs, as FormActivate reads the
// goods and sets the class box from them.
void SpecialGoodsDialog::setGoods(const QString& goodsNo, bool classAllowed)
{
    goodsNo_ = goodsNo;
    classAllowed_ = classAllowed;
}

void SpecialGoodsDialog::FormActivate()
{
    const Record r = readRecord(db_, QStringLiteral("SELECT * FROM qvd_goods WHERE g_sn=?"), {goodsNo_});
    // g_kc is left out of the loop because the stock is a number and is formatted on the next
    // line.
    for (QLabel* l : {g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz}) l->setText(r.text(l->objectName()));
    g_kc->setText(smsNumber(r.number(QStringLiteral("g_kc"))));
    // With startAtZero_ the points already stored for the goods are not shown and the entry begins
    // at 0.
    tjf->setValue(startAtZero_ ? 0 : r.number(QStringLiteral("g_tsjf")));
    chkClass->setChecked(false);
    // The tick is removed at each opening, so a setting for a whole class has to be chosen anew
    // each time.
    chkClass->setEnabled(classAllowed_);
    tjf->setFocus();
    tjf->selectAll();
}

void SpecialGoodsDialog::btnOKClick()
{
    // The class box counts only while it is enabled, so a locked box never extends the setting to
    // the class.
    const QString refusal = setSpecialPoints(db_, goodsNo_, tjf->value(), chkClass->isEnabled() && chkClass->isChecked());
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // Set on success alone: the caller reloads its lists when it finds this mark, and a refusal or
    // a cancel leaves it unset.
    s_.formMode = QStringLiteral("1");
    accept();
}

void SpecialGoodsDialog::btnExitClick()
{
    reject();
}

} // namespace tarv::members
