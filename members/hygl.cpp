/*
 * Shows the members with their consumption, top-ups and birthdays on four tabs, and holds the
 * small dialogs for advanced conditions and for exporting mobile numbers. Each tab has its own
 * query, filled by its own search method from the boxes on that tab. Commands on one member take
 * hy_sn from the current row, and those that may change members end with reopenMembers, so that
 * rows and enabled commands follow. Values pass to and from other forms through the session fields
 * formCaller, formMode, formKey and formDocKind, which are cleared afterwards so that the next
 * form does not find them.
 */
#include "members/hygl.h"

#include "foundation/services/oplog.h"
#include "masterdata/spxxgl_pic.h"
#include "members/hygl_add.h"
#include "members/hyxf.h"
#include "members/topups.h"
#include "platform/report/report.h"
#include "ui/exports.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/grid/gridlayout.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/listform.h"
#include "ui/listkit/periodbox.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarv::members {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;

namespace {

// Lets a command stay grey when the form it would open is not registered, instead of failing on
// the click.
bool registered(const char* formClass)
{
    return shell::FormRegistry::isRegistered(QString::fromLatin1(formClass));
}

// A toolbar button and its twin in the context menu share one handler and one condition, so both
// act alike; a change to one entry belongs in the other too. F2 searches the members whichever tab
// is shown. The commands on the other three tabs carry no condition and have to cope with an empty
// list themselves.
const std::vector<ui::FormAction<TF_Hygl>> hyglActions = {
    {.control = "btnSearch2", .run = &TF_Hygl::btnSearch2Click},
    {.control = "btn_Add", .run = &TF_Hygl::btn_AddClick},
    {.control = "btn_Modi", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_ModiClick},
    {.control = "btnRModi", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_ModiClick},
    {.control = "btn_Dele", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_DeleClick},
    {.control = "btnRDel", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_DeleClick},
    {.control = "btn_In", .enabled = &TF_Hygl::importReady, .run = &TF_Hygl::btn_InClick},
    {.control = "btn_Hysz", .enabled = &TF_Hygl::settingsReady, .run = &TF_Hygl::btn_HyszClick},
    {.control = "btn_Cz", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_CzClick},
    {.control = "btnRCz", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btn_CzClick},
    {.control = "btn_Gjcx", .run = &TF_Hygl::btn_GjcxClick},
    {.control = "btn_Out", .run = &TF_Hygl::btn_OutClick},
    {.control = "btnDhzp", .enabled = &TF_Hygl::exchangeReady, .run = &TF_Hygl::btnDhzpClick},
    {.control = "btnSms", .enabled = &TF_Hygl::smsAllowed, .run = &TF_Hygl::btnSmsClick},
    {.control = "btn_Prin", .run = &TF_Hygl::btn_PrinClick},
    {.control = "btn_Exit", .run = &TF_Hygl::btnExitClick},
    {.control = "btnRHyhk", .enabled = &TF_Hygl::cardChangeReady, .run = &TF_Hygl::btnRHyhkClick},
    {.control = "btnRHyzz", .enabled = &TF_Hygl::transferReady, .run = &TF_Hygl::btnRHyzzClick},
    {.control = "btnRZt", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btnRZtClick},
    {.control = "btnRPwd", .enabled = &TF_Hygl::passwordReady, .run = &TF_Hygl::btnRPwdClick},
    {.control = "btnRPl", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btnRPlClick},
    {.control = "btnRCurrJf", .enabled = &TF_Hygl::pointsReady, .run = &TF_Hygl::btnRCurrJfClick},
    {.control = "btnRAlljf", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btnRAlljfClick},
    {.control = "btnRCurrJe", .enabled = &TF_Hygl::amountReady, .run = &TF_Hygl::btnRCurrJeClick},
    {.control = "btnRAllJe", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btnRAllJeClick},
    {.control = "btnRMobile", .run = &TF_Hygl::btnRMobileClick},
    {.control = "btnRPic", .enabled = &TF_Hygl::hasMembers, .run = &TF_Hygl::btnRPicClick},
    {.control = "btnRDybj", .run = &TF_Hygl::btnRDybjClick},
    {.control = "btnRDybj2", .run = &TF_Hygl::btnRDybj2Click},
    {.control = "btnSearch3", .run = &TF_Hygl::btnSearch3Click},
    {.control = "cxButton2", .run = &TF_Hygl::btn_PrinClick},
    {.control = "btn_Export", .run = &TF_Hygl::exportShownTab},
    {.control = "cxButton3", .run = &TF_Hygl::btnExitClick},
    {.control = "btnSearch4", .run = &TF_Hygl::btnSearch4Click},
    {.control = "btnPrin3", .run = &TF_Hygl::btn_PrinClick},
    {.control = "btnExport3", .run = &TF_Hygl::exportShownTab},
    {.control = "btn_Chakan3", .run = &TF_Hygl::btn_Chakan3Click},
    {.control = "btnExit3", .run = &TF_Hygl::btnExitClick},
    {.control = "btnSearch5", .run = &TF_Hygl::btnSearch5Click},
    {.control = "btnPrin5", .run = &TF_Hygl::btn_PrinClick},
    {.control = "btnExport5", .run = &TF_Hygl::exportShownTab},
    {.control = "btnExit5", .run = &TF_Hygl::btnExitClick},
    {.keys = {Qt::Key_F2}, .run = &TF_Hygl::btnSearch2Click},
    {.keys = {Qt::Key_F3}, .run = &TF_Hygl::f3Key},
    {.keys = {Qt::Key_Escape}, .run = &TF_Hygl::btnExitClick},
};

// Gives the money columns of the tables below one width and one number format.
GridColumn amount(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .width = 80, .kind = ColumnKind::Amount};
}

// The hidden columns are for the code: hy_sn identifies the member in the commands, and hy_status
// is the number from which the context menu tells whether the member is usable, while status is
// the text shown for it.
const std::vector<GridColumn> memberColumns = {
    {.field = "hy_bh", .caption = "会员编号", .width = 90},
    {.field = "hy_name", .caption = "会员姓名", .width = 90},
    {.field = "status", .caption = "会员状态", .width = 60},
    {.field = "hy_sex", .caption = "性别", .width = 40},
    {.field = "hy_jrrq", .caption = "加入日期", .width = 85},
    {.field = "hh_name", .caption = "优惠方式"},
    {.field = "hl_name", .caption = "会员级别"},
    {.field = "hy_jf", .caption = "会员积分", .width = 70},
    amount("hy_zje", "累计消费"),
    amount("hy_zhje", "卡内金额"),
    {.field = "jfsj", .caption = "按积分升级", .width = 70},
    {.field = "hy_zjf", .caption = "累计积分", .width = 70},
    {.field = "qx", .caption = "使用期限", .width = 60},
    {.field = "hy_dqrq", .caption = "失效日期", .width = 85},
    {.field = "hy_sr", .caption = "会员生日", .width = 85},
    {.field = "hy_tele", .caption = "固定电话"},
    {.field = "hy_mobile", .caption = "移动电话", .width = 100},
    {.field = "hy_email", .caption = "电子邮件"},
    {.field = "hy_zjlx", .caption = "证件类型"},
    {.field = "hy_zjhm", .caption = "证件号码"},
    {.field = "hy_dwzy", .caption = "单位职务"},
    {.field = "hy_address", .caption = "联系地址", .width = 140},
    {.field = "hy_qtxx", .caption = "其他信息"},
    {.field = "hy_note", .caption = "备注", .width = 140},
    ui::hiddenColumn("hy_sn"),
    ui::hiddenColumn("hy_status"),
    ui::hiddenColumn("hy_mm"),
};

const std::vector<GridColumn> consumptionColumns = {
    {.field = "xsrq", .caption = "消费日期", .width = 130}, {.field = "hy_bh", .caption = "会员卡号"},
    {.field = "hy_name", .caption = "会员姓名"},            {.field = "gl_djh", .caption = "单据号", .width = 120},
    amount("yfje", "应付金额"),  amount("sfje", "实付金额"),  amount("pos_xj", "现金"),      amount("pos_czk", "储值卡"),
    amount("pos_yhk", "信用卡"), amount("pos_djq", "代金券"), amount("pos_wxje", "微信金额"), amount("pos_zfbje", "支付宝"),
    amount("pos_zlje", "找零金额"), amount("pos_mlje", "抹零金额"),
};

const std::vector<GridColumn> topUpColumns = {
    {.field = "xf_rq", .caption = "交费日期", .width = 130}, {.field = "hy_bh", .caption = "会员卡号"},
    {.field = "hy_name", .caption = "会员姓名"},             amount("xf_je", "续费金额"),
    amount("sjje", "实际存入"),  amount("xf_xj", "现金"),     amount("xf_xyk", "银行卡"),
    amount("xf_wxje", "微信"),   amount("xf_zfbje", "支付宝"), amount("xf_zlje", "找零金额"),
    {.field = "xf_zt", .caption = "续费类别"},               {.field = "gl_djh", .caption = "续费单号", .width = 120},
    {.field = "xf_note", .caption = "备注", .width = 140},
};

const std::vector<GridColumn> birthdayColumns = {
    {.field = "hy_bh", .caption = "会员编号"},   {.field = "hy_name", .caption = "会员姓名"},
    {.field = "hy_sr", .caption = "出生日期"},   {.field = "hy_sex", .caption = "性别", .width = 40},
    {.field = "hy_tele", .caption = "联系电话"}, {.field = "hy_mobile", .caption = "手机"},
    {.field = "hy_email", .caption = "Email"},   {.field = "hy_address", .caption = "联系地址", .width = 140},
    {.field = "hy_note", .caption = "备注", .width = 140},
};

// The names under which grid layouts are stored. FormActivate restores by the same name the layout
// commands define by, so a changed name would leave a stored layout unfound.
constexpr auto memberLayout = "hygl";
constexpr auto consumptionLayout = "hyglxs";
constexpr auto topUpLayout = "hyglxf";

ui::KeyBox* keyBox(const char* name, const char* hint, QWidget* parent)
{
    auto* k = ui::named(new ui::KeyBox(parent), name);
    // The hint is Chinese text in UTF-8, which fromLatin1 would garble; the widget names are plain
    // ASCII.
    k->setPlaceholderText(QString::fromUtf8(hint));
    k->setMinimumWidth(200);
    return k;
}

// The searches, the advanced conditions and the texts for the log clean their input here, so the
// same typing gives the same key in each of them.
QString cleanKey(const QLineEdit* box)
{
    return foundation::memberFieldText(box->text());
}

} // namespace

// The order matters: buildMenus attaches its menus to grids made by the tab builders, and the
// actions need the buttons and menu entries to exist. The tab signal is connected after the tabs
// are added, so building the form starts no search.
TF_Hygl::TF_Hygl(const shell::FormContext& c)
    : ui::FormDialog(c.parent), forms_(c.forms), db_(c.db), s_(c.session), Q_Hyxx(c.db, QStringLiteral("Q_Hyxx")),
      Q_Hyxs(c.db, QStringLiteral("Q_Hyxs")), Q_Hyxf(c.db, QStringLiteral("Q_Hyxf")), Q_Hysr(c.db, QStringLiteral("Q_Hysr"))
{
    setObjectName(QStringLiteral("TF_Hygl"));
    setWindowTitle(QStringLiteral("会员管理"));
    resize(1100, 640);
    cxPage = ui::named(new QTabWidget(this), "cxPage");
    buildMemberTab();
    buildConsumptionTab();
    buildTopUpTab();
    buildBirthdayTab();
    buildMenus();
    (new QVBoxLayout(this))->addWidget(cxPage);
    ui::turnPagesByKeys(cxPage);
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { cxPageChange(); });
    actions_ = new ui::FormActions(*this, hyglActions, db_, s_);
}

// Members such as the queries are destroyed after this body but before the base class deletes the
// child widgets, so leaving the grids to their parent would let them outlive their data.
TF_Hygl::~TF_Hygl()
{
    // The grids go before the queries they show.
    delete cxGrid1View;
    delete cxGrid21View;
    delete cxGrid3View;
    delete cxGrid5View;
}

void TF_Hygl::buildMemberTab()
{
    cxTab1 = ui::named(new QWidget(cxPage), "cxTab1");
    // The bar receives the address of each button pointer and fills it in, so these members are
    // null until this call.
    QHBoxLayout* buttons = ui::tabButtonBar({{&btn_Add, "btn_Add", "增加会员"},
                                             {&btn_Modi, "btn_Modi", "修改会员"},
                                             {&btn_Dele, "btn_Dele", "删除会员"},
                                             {&btn_In, "btn_In", "导入会员"},
                                             {&btn_Hysz, "btn_Hysz", "会员设置"},
                                             {&btn_Cz, "btn_Cz", "储值续费"},
                                             {&btn_Gjcx, "btn_Gjcx", "高级查询"},
                                             {&btn_Out, "btn_Out", "导出会员"},
                                             {&btnDhzp, "btnDhzp", "兑换赠品"},
                                             {&btnSms, "btnSms", "发送短信"},
                                             {&btn_Prin, "btn_Prin", "打印"},
                                             {&btn_Exit, "btn_Exit", "退出"}},
                                            cxTab1);
    tKey = keyBox("tKey", "会员卡号、简码、姓名、电话、手机进行查询", cxTab1);
    comHyfl = ui::named(new QComboBox(cxTab1), "comHyfl");
    comStatus = ui::named(new QComboBox(cxTab1), "comStatus");
    // The order is fixed: btnSearch2Click turns the index straight into a MemberStatus.
    comStatus->addItems({QStringLiteral("所有状态"), QStringLiteral("可用状态"), QStringLiteral("不可用状态")});
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", cxTab1);
    // The label and the count stand under two neighbouring columns, so the footer reads as one
    // phrase, followed by the totals of consumption and card balance.
    cxGrid1View = ui::listGrid("cxGrid1View", memberColumns,
                               {GridFooter::text(QStringLiteral("hy_bh"), QStringLiteral("记录数：")), GridFooter::count(QStringLiteral("hy_name"), {}),
                                GridFooter::sum(QStringLiteral("hy_zje"), ColumnKind::Amount),
                                GridFooter::sum(QStringLiteral("hy_zhje"), ColumnKind::Amount)},
                               &Q_Hyxx, cxTab1);
    cxGrid1View->setKeyField(QStringLiteral("hy_sn"));
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("会员信息："), cxTab1));
    search->addWidget(tKey, 1);
    search->addWidget(new QLabel(QStringLiteral("会员等级："), cxTab1));
    search->addWidget(comHyfl);
    search->addWidget(new QLabel(QStringLiteral("会员状态："), cxTab1));
    search->addWidget(comStatus);
    search->addWidget(btnSearch2);
    auto* layout = new QVBoxLayout(cxTab1);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid1View, 1);
    cxPage->addTab(cxTab1, QStringLiteral("会员基本信息"));
    // Activating a row edits the member just as the button does, with the same refusal for the
    // walk-in member.
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ModiClick(); });
}

void TF_Hygl::buildConsumptionTab()
{
    cxTab2 = ui::named(new QWidget(cxPage), "cxTab2");
    period2 = ui::tabPeriodBox(2, s_, cxTab2);
    period2->btnMenu->setObjectName(QStringLiteral("btnMenu"));
    tKey2 = keyBox("tKey2", "会员卡号、姓名、简码进行查询", cxTab2);
    btnSearch3 = ui::actionButton("btnSearch3", "查询(F3)", cxTab2);
    QHBoxLayout* buttons = ui::tabButtonBar({{&cxButton2, "cxButton2", "打印"}, {&btn_Export, "btn_Export", "导出"}, {&cxButton3, "cxButton3", "退出"}}, cxTab2);
    std::vector<GridFooter> footers = {GridFooter::text(QStringLiteral("xsrq"), QStringLiteral("记录数：")), GridFooter::count(QStringLiteral("hy_bh"), {})};
    // These are the ten amount columns of consumptionColumns. A new amount column there gets a
    // total only when its field is added here as well.
    for (const char* f : {"yfje", "sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje", "pos_zlje", "pos_mlje"})
        footers.push_back(GridFooter::sum(QString::fromLatin1(f), ColumnKind::Amount));
    cxGrid21View = ui::listGrid("cxGrid21View", consumptionColumns, std::move(footers), &Q_Hyxs, cxTab2);
    auto* search = new QHBoxLayout;
    search->addWidget(period2);
    search->addWidget(tKey2, 1);
    search->addWidget(btnSearch3);
    auto* layout = new QVBoxLayout(cxTab2);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid21View, 1);
    cxPage->addTab(cxTab2, QStringLiteral("会员消费情况"));
    // Choosing a period searches at once, without a click on the button.
    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { btnSearch3Click(); });
}

void TF_Hygl::buildTopUpTab()
{
    cxTab3 = ui::named(new QWidget(cxPage), "cxTab3");
    period3 = ui::tabPeriodBox(3, s_, cxTab3);
    tKey3 = keyBox("tKey3", "会员卡号、简码、姓名进行查询", cxTab3);
    btnSearch4 = ui::actionButton("btnSearch4", "查询(F3)", cxTab3);
    QHBoxLayout* buttons = ui::tabButtonBar({{&btnPrin3, "btnPrin3", "打印"},
                                             {&btnExport3, "btnExport3", "导出"},
                                             {&btn_Chakan3, "btn_Chakan3", "查看单据"},
                                             {&btnExit3, "btnExit3", "退出"}},
                                            cxTab3);
    // Totals the topped-up and the credited amounts; the columns that split a payment by its means
    // go without a sum.
    cxGrid3View = ui::listGrid("cxGrid3View", topUpColumns,
                               {GridFooter::text(QStringLiteral("xf_rq"), QStringLiteral("记录数：")), GridFooter::count(QStringLiteral("hy_bh"), {}),
                                GridFooter::sum(QStringLiteral("xf_je"), ColumnKind::Amount), GridFooter::sum(QStringLiteral("sjje"), ColumnKind::Amount)},
                               &Q_Hyxf, cxTab3);
    auto* search = new QHBoxLayout;
    search->addWidget(period3);
    search->addWidget(tKey3, 1);
    search->addWidget(btnSearch4);
    auto* layout = new QVBoxLayout(cxTab3);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid3View, 1);
    cxPage->addTab(cxTab3, QStringLiteral("会员续费情况"));
    connect(period3, &ui::PeriodBox::periodChosen, this, [this] { btnSearch4Click(); });
}

void TF_Hygl::buildBirthdayTab()
{
    cxTab4 = ui::named(new QWidget(cxPage), "cxTab4");
    tts = ui::named(new QSpinBox(cxTab4), "tts");
    // Zero and negative numbers can be typed, but btnSearch5Click puts 10 in their place before it
    // searches.
    tts->setRange(-999, 999);
    btnSearch5 = ui::actionButton("btnSearch5", "查询(F3)", cxTab4);
    QHBoxLayout* buttons = ui::tabButtonBar({{&btnPrin5, "btnPrin5", "打印"}, {&btnExport5, "btnExport5", "导出"}, {&btnExit5, "btnExit5", "退出"}}, cxTab4);
    cxGrid5View = ui::listGrid("cxGrid5View", birthdayColumns,
                               {GridFooter::text(QStringLiteral("hy_bh"), QStringLiteral("记录数：")), GridFooter::count(QStringLiteral("hy_name"), {})},
                               &Q_Hysr, cxTab4);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("查询还有"), cxTab4));
    search->addWidget(tts);
    search->addWidget(new QLabel(QStringLiteral("天过生日的会员"), cxTab4));
    search->addWidget(btnSearch5);
    search->addStretch();
    auto* layout = new QVBoxLayout(cxTab4);
    layout->addLayout(buttons);
    layout->addLayout(search);
    layout->addWidget(cxGrid5View, 1);
    cxPage->addTab(cxTab4, QStringLiteral("会员生日提醒"));
}

// Builds one menu for the member grid and a second one shared by the consumption and top-up grids,
// so the grids must exist already.
void TF_Hygl::buildMenus()
{
    barPopupMenu = new QMenu(this);
    btnRHyhk = ui::menuAction(barPopupMenu, "btnRHyhk", "会员换卡(&S)");
    btnRHyzz = ui::menuAction(barPopupMenu, "btnRHyzz", "会员转账(&T)");
    btnRZt = ui::menuAction(barPopupMenu, "btnRZt", "设置会员状态为“不可用”(&U)");
    btnRPwd = ui::menuAction(barPopupMenu, "btnRPwd", "修改会员密码(&V)");
    QMenu* topUps = barPopupMenu->addMenu(QStringLiteral("会员续费(&W)"));
    btnRCz = ui::menuAction(topUps, "btnRCz", "储值续费(&Y)");
    btnRPl = ui::menuAction(topUps, "btnRPl", "批量续费(&Z)");
    QMenu* points = barPopupMenu->addMenu(QStringLiteral("调整会员积分(&X)"));
    btnRCurrJf = ui::menuAction(points, "btnRCurrJf", "调整当前会员积分(&Y)");
    btnRAlljf = ui::menuAction(points, "btnRAlljf", "清除所有会员积分(&Z)");
    QMenu* amounts = barPopupMenu->addMenu(QStringLiteral("调整累计消费(&R)"));
    btnRCurrJe = ui::menuAction(amounts, "btnRCurrJe", "调整当前会员消费金额(&Y)");
    btnRAllJe = ui::menuAction(amounts, "btnRAllJe", "清除所有会员消费金额(&Z)");
    barPopupMenu->addSeparator();
    btnRModi = ui::menuAction(barPopupMenu, "btnRModi", "修改会员信息(&Y)");
    btnRDel = ui::menuAction(barPopupMenu, "btnRDel", "删除会员信息(&Z)");
    btnRMobile = ui::menuAction(barPopupMenu, "btnRMobile", "导出会员手机号(&E)");
    btnRPic = ui::menuAction(barPopupMenu, "btnRPic", "查看照片(&D)");
    btnRDybj = ui::menuAction(barPopupMenu, "btnRDybj", "定义列表布局(&B)");
    // Over an empty list the menu does not open, as most of its entries need a current member.
    cxGrid1View->setContextMenu(barPopupMenu, [this] { return cxGrid1View->rowCount() > 0; });
    connect(barPopupMenu, &QMenu::aboutToShow, this, [this] {
        // The wording follows the current row each time the menu opens: with hy_status 1 the entry
        // offers to make the member unusable, with 0 to make it usable. The caption is display
        // only; toggleStatus works from the member number.
        const bool usable = cxGrid1View->current().number(QStringLiteral("hy_status")) != 0;
        btnRZt->setText(usable ? QStringLiteral("设置会员状态为“不可用”(&U)") : QStringLiteral("设置会员状态为“可用”(&U)"));
        ui::captionLayoutCommand(btnRDybj, s_);
        // The conditions depend on the rows and on registered forms, so they are checked again
        // just before the menu is seen.
        actions_->refresh();
    });

    barPopupMenu1 = new QMenu(this);
    btnRDybj2 = ui::menuAction(barPopupMenu1, "btnRDybj2", "定义列表布局(&B)");
    for (ui::Grid* g : {cxGrid21View, cxGrid3View}) g->setContextMenu(barPopupMenu1);
    connect(barPopupMenu1, &QMenu::aboutToShow, this, [this] { ui::captionLayoutCommand(btnRDybj2, s_); });
}

void TF_Hygl::hideEvent(QHideEvent* event)
{
    // A spontaneous event comes from the window system, for example on minimising, and must leave
    // the lists in place. When the program hides the form the queries are closed, and FormActivate
    // fills the member list anew.
    if (!event->spontaneous())
        for (foundation::NamedQuery* q : {&Q_Hyxx, &Q_Hyxs, &Q_Hyxf, &Q_Hysr}) q->close();
    QDialog::hideEvent(event);
}

// Runs on opening and puts the boxes back to their starting values, so nothing from an earlier use
// narrows the first list.
void TF_Hygl::FormActivate()
{
    {
        // The tab is switched quietly, because the member search runs at the end of this method,
        // once its boxes are set.
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    const QDate today = s_.clock.date();
    // Consumption starts with today alone, top-ups with the current month.
    period2->setRange({today, today});
    period3->setRange(ui::periodRange(ui::Period::ThisMonth, today));
    for (QLineEdit* k : {static_cast<QLineEdit*>(tKey), static_cast<QLineEdit*>(tKey2), static_cast<QLineEdit*>(tKey3)}) k->clear();
    s_.formDocKind.clear();
    for (ui::Grid* g : {cxGrid1View, cxGrid21View, cxGrid3View, cxGrid5View}) g->applySession(s_);
    // Three grids have a stored layout; the birthday list keeps its built-in columns.
    ui::restoreGridLayout(QString::fromLatin1(memberLayout), *cxGrid1View);
    ui::restoreGridLayout(QString::fromLatin1(consumptionLayout), *cxGrid21View);
    ui::restoreGridLayout(QString::fromLatin1(topUpLayout), *cxGrid3View);
    // The last argument puts an entry for all levels at the top, which index 0 then selects.
    ui::fillCodeCombo(*comHyfl, db_, QStringLiteral("qvd_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"), QStringLiteral("id"),
                      QStringLiteral("所有等级"));
    comHyfl->setCurrentIndex(0);
    comStatus->setCurrentIndex(0);
    // A greyed 发送短信 says where it is switched on.
    const QString smsOff = foundation::isOn(s_.smsOnMemberEvents) ? QString() : QString::fromUtf8(smsSwitchedOffText);
    btnSms->setToolTip(smsOff);
    btnSms->setStatusTip(smsOff);
    // Has to be last, since it reads the key, level and status boxes set above.
    btnSearch2Click();
}

// The row count of the member grid is the base of the conditions below, so actions_ must be
// refreshed whenever that list is reopened.
bool TF_Hygl::hasMembers() const { return cxGrid1View->rowCount() > 0; }
// Does not look at the list: the button stays enabled with no members shown, and btnSmsClick then
// returns without doing anything.
bool TF_Hygl::smsAllowed() const { return foundation::isOn(s_.smsOnMemberEvents) && registered("TF_Sms"); }
bool TF_Hygl::importReady() const { return registered("TF_Hygl_Import"); }
bool TF_Hygl::settingsReady() const { return registered("TF_Hyksz"); }
bool TF_Hygl::exchangeReady() const { return hasMembers() && registered("TF_Dhzp"); }
bool TF_Hygl::cardChangeReady() const { return hasMembers() && registered("TF_Hygl_Hk"); }
// A transfer involves two forms, and the command needs both.
bool TF_Hygl::transferReady() const { return hasMembers() && registered("TF_Hygl_Zz") && registered("TF_Hygl_Zz2"); }
bool TF_Hygl::passwordReady() const { return hasMembers() && registered("TF_Hygl_Pwd"); }
bool TF_Hygl::pointsReady() const { return hasMembers() && registered("TF_Hygl_Jf"); }
bool TF_Hygl::amountReady() const { return hasMembers() && registered("TF_Hygl_Je"); }

// Entering one of the last three tabs searches again, so its list is current. The member tab keeps
// the rows it had, which spares the current row and any advanced conditions behind it.
void TF_Hygl::cxPageChange()
{
    switch (cxPage->currentIndex()) {
    case 1: btnSearch3Click(); break;
    case 2: btnSearch4Click(); break;
    case 3:
        // The number of days goes back to 10 each time the tab is entered, whatever was searched
        // before.
        tts->setValue(10);
        btnSearch5Click();
        break;
    default: break;
    }
}

void TF_Hygl::btnSearch2Click()
{
    MemberFilter f;
    f.key = cleanKey(tKey);
    // "-1" stands in when no level is selected or the chosen entry has no code, so the filter is
    // never left with an empty class number.
    f.classNo = comHyfl->currentIndex() >= 0 ? ui::chosenComboCode(*comHyfl) : QStringLiteral("-1");
    if (f.classNo.isEmpty()) f.classNo = QStringLiteral("-1");
    // Index 0, 1 or 2 becomes the status of that value; an unselected box gives -1, which max
    // lifts to 0, the entry for all states.
    f.status = static_cast<MemberStatus>(std::max(0, comStatus->currentIndex()));
    // exchange takes the advanced conditions out and leaves advanced_ empty, so they count for one
    // search: pressing F2 afterwards lists by the boxes alone.
    f.advanced = std::exchange(advanced_, std::nullopt);
    const ListQuery q = memberListQuery(f);
    foundation::openQuery(Q_Hyxx, q.sql, q.params);
    actions_->refresh();
}

// Runs the last query again with the same conditions. btnSearch2Click would not do here: the
// advanced conditions are used up by then, and boxes changed since the search would slip in. The
// current row may be lost, so callers that need it call locate afterwards.
void TF_Hygl::reopenMembers()
{
    Q_Hyxx.close();
    Q_Hyxx.open();
    actions_->refresh();
}

// Unlike the member search this refreshes no actions, because no command depends on the rows of
// this grid.
void TF_Hygl::btnSearch3Click()
{
    const ListQuery q = consumptionQuery(dayText(period2->from()), dayText(period2->to()), cleanKey(tKey2));
    foundation::openQuery(Q_Hyxs, q.sql, q.params);
}

void TF_Hygl::btnSearch4Click()
{
    const ListQuery q = topUpListQuery(dayText(period3->from()), dayText(period3->to()), cleanKey(tKey3));
    foundation::openQuery(Q_Hyxf, q.sql, q.params);
}

void TF_Hygl::btnSearch5Click()
{
    // The box is set as well as the value used, so -5 is seen to turn into 10 before the list
    // appears.
    if (tts->value() <= 0) tts->setValue(10);
    const ListQuery q = birthdayQuery(s_.clock.date(), tts->value());
    foundation::openQuery(Q_Hysr, q.sql, q.params);
}

void TF_Hygl::f3Key()
{
    btnSearch3Click();
}

// Empty when the list is empty, which callers test before they do anything.
QString TF_Hygl::currentMember() const
{
    return hasMembers() ? cxGrid1View->current().text(QStringLiteral("hy_sn")) : QString();
}

// Takes the rows in the grid, not the members in the database: clearing points or consumption
// reaches those listed and no others.
QStringList TF_Hygl::listedMembers() const
{
    QStringList out;
    for (int r = 0; r < cxGrid1View->rowCount(); ++r) out << cxGrid1View->row(r).text(QStringLiteral("hy_sn"));
    return out;
}

void TF_Hygl::btn_AddClick()
{
    // Emptied first, so that an "ok" left by another form is not taken for the answer of this one.
    // After a cancelled dialog the list is not read again.
    s_.formCaller.clear();
    forms_.exec(QStringLiteral("TF_Hygl_Add"));
    if (s_.formCaller == QLatin1String("ok")) reopenMembers();
    s_.formCaller.clear();
}

void TF_Hygl::btn_ModiClick()
{
    const QString member = currentMember();
    if (member.isEmpty()) return;
    // The walk-in member belongs to the system and is turned away here, before the form opens.
    if (member == QLatin1String(walkInMember)) {
        ui::msg().notice(QStringLiteral("该会员为系统默认会员，不能修改！"));
        return;
    }
    auto* dialog = forms_.form<TF_Hygl_Modi>(QStringLiteral("TF_Hygl_Modi"));
    if (!dialog) return;
    // The member must be set before the dialog runs, since execModal returns only after it closes.
    dialog->setMember(member);
    ui::execModal(*dialog);
    reopenMembers();
    // Reopening loses the place in the list, so the edited member is looked for by number. If the
    // edit took it out of the current conditions, it is no longer in the rows to be found.
    cxGrid1View->locate(QStringLiteral("hy_sn"), member);
}

void TF_Hygl::btn_DeleClick()
{
    const QString member = currentMember();
    if (member.isEmpty()) return;
    // Refuses before asking, so the user does not confirm a deletion that cannot happen.
    // deleteMember may still refuse on its own, and that answer is shown too.
    if (const QString refusal = deleteRefusal(db_, member); !refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (!ui::msg().confirm(QStringLiteral("您确定要删除该会员信息吗！"))) return;
    // deleteMember is given the picture folder, which depends on the data module's own folder.
    const QString folder = masterdata::pictureFolder(forms_.dataModule().folder());
    if (const QString refusal = deleteMember(db_, s_, member, folder); !refusal.isEmpty()) ui::msg().notice(refusal);
    reopenMembers();
}

void TF_Hygl::btn_InClick()
{
    forms_.exec(QStringLiteral("TF_Hygl_Import"));
    // The result of the import is not asked for; the list is read again in either case.
    reopenMembers();
}

void TF_Hygl::btn_HyszClick()
{
    forms_.exec(QStringLiteral("TF_Hyksz"));
}

void TF_Hygl::btn_CzClick()
{
    const QString member = currentMember();
    if (member.isEmpty()) return;
    if (member == QLatin1String(walkInMember)) {
        ui::msg().notice(QStringLiteral("默认会员不能续费！"));
        return;
    }
    // formCaller tells the top-up form who opened it and formMode which member to take. The form
    // answers in the same formCaller: "ok" means a top-up was made and the list must be read
    // again.
    s_.formCaller = QStringLiteral("hygl");
    s_.formMode = member;
    forms_.exec(QStringLiteral("TF_Hyxf"));
    if (s_.formCaller == QLatin1String("ok")) {
        reopenMembers();
        cxGrid1View->locate(QStringLiteral("hy_sn"), member);
    }
    s_.formMode.clear();
    s_.formCaller.clear();
}

void TF_Hygl::btn_GjcxClick()
{
    // Cleared first because "1" in formMode is the only sign that the conditions were confirmed;
    // closing the dialog in another way leaves it empty.
    s_.formMode.clear();
    auto* dialog = forms_.form<TF_Hygl_Gjcx>(QStringLiteral("TF_Hygl_Gjcx"));
    if (!dialog) return;
    ui::execModal(*dialog);
    if (s_.formMode == QLatin1String("1")) {
        // Has to be set before the search, which uses it up. The key, level and status boxes go
        // into the same filter, so the advanced conditions narrow the list beside them.
        advanced_ = dialog->conditions();
        btnSearch2Click();
    }
    s_.formMode.clear();
}

void TF_Hygl::btn_OutClick()
{
    cxGrid1View->exportToExcel();
}

void TF_Hygl::exportShownTab()
{
    // The order must match the tabs. An index of -1, as from a tab widget without a current page,
    // is clamped to 0.
    ui::Grid* grids[] = {cxGrid1View, cxGrid21View, cxGrid3View, cxGrid5View};
    grids[std::clamp(cxPage->currentIndex(), 0, 3)]->exportToExcel();
}

void TF_Hygl::btnDhzpClick()
{
    if (!hasMembers()) return;
    // Hands over hy_bh, not hy_sn: the exchange form puts this text into its card box and looks
    // the member up by it.
    s_.formDocKind = cxGrid1View->current().text(QStringLiteral("hy_bh"));
    forms_.exec(QStringLiteral("TF_Dhzp"));
    s_.formDocKind.clear();
    // An exchange spends points, so the list is read again.
    reopenMembers();
}

void TF_Hygl::btnSmsClick()
{
    if (!hasMembers()) return;
    forms_.exec(QStringLiteral("TF_Sms"));
}

// Previews one tab's list from a report template. The period is null for lists without dates, and
// the query goes to the report under the given dataset name, which must be the one the template
// uses.
void TF_Hygl::printList(const char* templ, const char* dataset, foundation::NamedQuery& query, const ui::PeriodBox* period)
{
    platform::report::Report r;
    r.load(ui::reportFile(QString::fromLatin1(templ)));
    if (period) {
        // The value carries its own single quotes, so the report takes it as a text and not as an
        // expression to calculate.
        r.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + dayText(period->from()) + QLatin1Char('\''));
        r.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + dayText(period->to()) + QLatin1Char('\''));
    }
    // Only the birthday list has a title of its own: with 10 in the box it becomes
    // '还有10要过生日的会员名单'.
    if (&query == &Q_Hysr)
        r.setVariable(QStringLiteral("title"), QStringLiteral("'还有") + QString::number(tts->value()) + QStringLiteral("要过生日的会员名单'"));
    r.setDataset(QString::fromLatin1(dataset), &query);
    ui::previewReport(r);
    r.clearDatasets();
}

void TF_Hygl::btn_PrinClick()
{
    // The member list is printed only when it has rows; the other three go to the preview even
    // when empty. The default branch is the birthday tab.
    switch (cxPage->currentIndex()) {
    case 0:
        if (hasMembers()) printList("hyxx", "frxDBDataset4", Q_Hyxx, nullptr);
        break;
    case 1: printList("hyxs", "hyxs", Q_Hyxs, period2); break;
    case 2: printList("hyxfb", "hyxfb", Q_Hyxf, period3); break;
    default: printList("hysr", "hysr", Q_Hysr, nullptr); break;
    }
}

void TF_Hygl::btn_Chakan3Click()
{
    if (cxGrid3View->rowCount() == 0) return;
    printTopUpReceipt(db_, cxGrid3View->current().text(QStringLiteral("gl_djh")), false);
}

void TF_Hygl::btnRZtClick()
{
    const QString member = currentMember();
    if (member.isEmpty()) return;
    // Switches the status without a question, since the same entry switches it back.
    toggleStatus(db_, member);
    reopenMembers();
    cxGrid1View->locate(QStringLiteral("hy_sn"), member);
}

void TF_Hygl::btnRPlClick()
{
    if (!hasMembers()) return;
    forms_.exec(QStringLiteral("TF_Hyxf_pl"));
    reopenMembers();
}

// Puts the filter boxes into words for the log entry of a clearing.
ClearLogTexts TF_Hygl::clearTexts() const
{
    return {comStatus->currentText(), comHyfl->currentText(), cleanKey(tKey)};
}

void TF_Hygl::btnRAlljfClick()
{
    // The list is taken once, before the question, so the number the user confirms is the number
    // of members cleared.
    const QStringList listed = listedMembers();
    if (listed.isEmpty() || !ui::msg().confirm(clearPointsQuestion(static_cast<int>(listed.size())))) return;
    clearPoints(db_, s_, listed, clearTexts());
    reopenMembers();
}

void TF_Hygl::btnRAllJeClick()
{
    // As with the points, the question and the clearing work on the same list. An empty list ends
    // here without a question.
    const QStringList listed = listedMembers();
    if (listed.isEmpty() || !ui::msg().confirm(clearConsumptionQuestion(static_cast<int>(listed.size())))) return;
    clearConsumption(db_, s_, listed, clearTexts());
    reopenMembers();
}

void TF_Hygl::btnRMobileClick()
{
    forms_.exec(QStringLiteral("TF_Hygl_Mobile"));
}

void TF_Hygl::btnRPicClick()
{
    const QString member = currentMember();
    if (member.isEmpty()) return;
    // The picture form finds its file by this key: member 12 gives "HY12.jpg".
    s_.formKey = QStringLiteral("HY") + member + QStringLiteral(".jpg");
    forms_.exec(QStringLiteral("TF_Spxxgl_Pic2"));
    s_.formKey.clear();
}

void TF_Hygl::btnRDybjClick()
{
    ui::defineGridLayout(QString::fromLatin1(memberLayout), *cxGrid1View);
}

void TF_Hygl::btnRDybj2Click()
{
    // Both grids share the menu entry, so the shown tab decides whose layout is defined.
    if (cxPage->currentIndex() == 1) ui::defineGridLayout(QString::fromLatin1(consumptionLayout), *cxGrid21View);
    if (cxPage->currentIndex() == 2) ui::defineGridLayout(QString::fromLatin1(topUpLayout), *cxGrid3View);
}

void TF_Hygl::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 高级查询

namespace {

const std::vector<ui::FormAction<TF_Hygl_Gjcx>> gjcxActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Hygl_Gjcx::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hygl_Gjcx::btnExitClick},
};

QComboBox* operatorBox(const char* name, QWidget* parent)
{
    // The item texts are the operators themselves; conditions passes them on unchanged, so they
    // must not be translated or decorated.
    auto* c = ui::named(new QComboBox(parent), name);
    c->addItems({QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<")});
    return c;
}

QDoubleSpinBox* numberBox(const char* name, QWidget* parent)
{
    auto* b = ui::named(new QDoubleSpinBox(parent), name);
    // A QDoubleSpinBox stops at 99.99 unless told otherwise, too little for points or amounts.
    b->setRange(-1e9, 1e9);
    b->setDecimals(2);
    return b;
}

QDateEdit* dateBox(const char* name, QWidget* parent)
{
    auto* d = ui::named(new QDateEdit(parent), name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TF_Hygl_Gjcx::TF_Hygl_Gjcx(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Hygl_Gjcx"));
    setWindowTitle(QStringLiteral("高级查询"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one condition as a row: the tick box, then its fields, which are enabled only while it
    // is ticked. The box comes by reference, because the member pointer is set in here.
    const auto option = [&](QCheckBox*& box, const char* name, const char* text, std::initializer_list<QWidget*> fields) {
        box = ui::named(new QCheckBox(QString::fromUtf8(text), this), name);
        grid->addWidget(box, row, 0);
        int col = 1;
        for (QWidget* f : fields) {
            grid->addWidget(f, row, col++);
            connect(box, &QCheckBox::toggled, f, &QWidget::setEnabled);
        }
        ++row;
    };
    comHyyh = ui::named(new QComboBox(this), "comHyyh");
    option(chkHyyh, "chkHyyh", "优惠方式", {comHyyh});
    comJf = operatorBox("comJf", this);
    tjf = numberBox("tjf", this);
    option(chkJf, "chkJf", "会员积分", {comJf, tjf});
    comXf = operatorBox("comXf", this);
    txf = numberBox("txf", this);
    option(chkXf, "chkXf", "累计消费", {comXf, txf});
    comJe = operatorBox("comJe", this);
    tje = numberBox("tje", this);
    option(chkJe, "chkJe", "卡内金额", {comJe, tje});
    tSr1 = dateBox("tSr1", this);
    tSr2 = dateBox("tSr2", this);
    option(chkSr, "chkSr", "出生日期", {tSr1, tSr2});
    tJr1 = dateBox("tJr1", this);
    tJr2 = dateBox("tJr2", this);
    option(chkJr, "chkJr", "加入日期", {tJr1, tJr2});
    tSx1 = dateBox("tSx1", this);
    tSx2 = dateBox("tSx2", this);
    option(chkSx, "chkSx", "失效日期", {tSx1, tSx2});
    tZjhm = ui::named(new ui::KeyBox(this), "tZjhm");
    option(chkZjhm, "chkZjhm", "证件号码", {tZjhm});
    tAddress = ui::named(new ui::KeyBox(this), "tAddress");
    option(chkAddress, "chkAddress", "联系地址", {tAddress});
    btnOK = ui::actionButton("btnOK", "确定", this);
    btnExit = ui::actionButton("btnExit", "取消", this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    actions_ = new ui::FormActions(*this, gjcxActions);
}

void TF_Hygl_Gjcx::FormActivate()
{
    for (QCheckBox* b : {chkHyyh, chkJf, chkXf, chkJe, chkSr, chkJr, chkSx, chkZjhm, chkAddress}) {
        // The two calls together make sure that toggled is sent with false at the end, which
        // disables the fields of a row that was never ticked.
        b->setChecked(true); // toggled even when it was off, so the fields follow
        b->setChecked(false);
    }
    // No entry for all schemes is added here, so index 0 is the first scheme; with no schemes the
    // box stays without a selection.
    ui::fillCodeCombo(*comHyyh, db_, QStringLiteral("qvd_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"), QStringLiteral("id"), {});
    comHyyh->setCurrentIndex(0);
    for (QComboBox* c : {comJf, comXf, comJe}) c->setCurrentIndex(0);
    for (QDoubleSpinBox* b : {tjf, txf, tje}) b->setValue(0);
    const QDate today = s_.clock.date();
    // The starting ranges suit the question asked: births of the last 360 months, which is 30
    // years, joins of today, and cards that expire from today to three days on.
    tSr1->setDate(today.addMonths(-360));
    tSr2->setDate(today);
    tJr1->setDate(today);
    tJr2->setDate(today);
    tSx1->setDate(today);
    tSx2->setDate(today.addDays(3));
    tZjhm->clear();
    tAddress->clear();
}

// An unticked condition stays unset, which differs from a value of 0: points ticked with "=" and 0
// looks for members without points. Ticked with ">" and 100 it gives the pair ">" and 100.
AdvancedQuery TF_Hygl_Gjcx::conditions() const
{
    AdvancedQuery q;
    const auto number = [](const QCheckBox* on, const QComboBox* op, const QDoubleSpinBox* v) -> std::optional<NumberCondition> {
        if (!on->isChecked()) return std::nullopt;
        return NumberCondition{op->currentText(), v->value()};
    };
    const auto range = [](const QCheckBox* on, const QDateEdit* a, const QDateEdit* b) -> std::optional<DateRange> {
        if (!on->isChecked()) return std::nullopt;
        return DateRange{dayText(a->date()), dayText(b->date())};
    };
    // With no schemes in the box the index is -1 and the condition is left out even when ticked.
    if (chkHyyh->isChecked() && comHyyh->currentIndex() >= 0) q.schemeNo = ui::chosenComboCode(*comHyyh);
    q.points = number(chkJf, comJf, tjf);
    q.consumption = number(chkXf, comXf, txf);
    q.balance = number(chkJe, comJe, tje);
    q.birthday = range(chkSr, tSr1, tSr2);
    q.joined = range(chkJr, tJr1, tJr2);
    q.expiry = range(chkSx, tSx1, tSx2);
    if (chkZjhm->isChecked()) q.idNo = cleanKey(tZjhm);
    if (chkAddress->isChecked()) q.address = cleanKey(tAddress);
    return q;
}

void TF_Hygl_Gjcx::btnOKClick()
{
    // Tells btn_GjcxClick to read the conditions; cancelling leaves the field as the caller
    // emptied it.
    s_.formMode = QStringLiteral("1");
    accept();
}

void TF_Hygl_Gjcx::btnExitClick()
{
    reject();
}

// ---------------------------------------------------------------- 导出手机号

namespace {

const std::vector<ui::FormAction<TF_Hygl_Mobile>> mobileActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_Hygl_Mobile::btnOKClick},
    {.control = "btnExit", .keys = {Qt::Key_Escape}, .run = &TF_Hygl_Mobile::btnExitClick},
};

} // namespace

TF_Hygl_Mobile::TF_Hygl_Mobile(const shell::FormContext& c) : ui::FormDialog(c.parent), db_(c.db), s_(c.session)
{
    setObjectName(QStringLiteral("TF_Hygl_Mobile"));
    setWindowTitle(QStringLiteral("导出手机号"));
    rAll = ui::named(new QRadioButton(QStringLiteral("导出所有会员的手机号"), this), "rAll");
    rJf = ui::named(new QRadioButton(QStringLiteral("导出指定积分会员的手机号"), this), "rJf");
    rWjf = ui::named(new QRadioButton(QStringLiteral("导出无积分会员的手机号"), this), "rWjf");
    rSr = ui::named(new QRadioButton(QStringLiteral("导出今天生日会员的手机号"), this), "rSr");
    tjf = numberBox("tjf", this);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnExit = ui::actionButton("btnExit", "退出(Esc)", this);
    auto* points = new QHBoxLayout;
    points->addWidget(new QLabel(QStringLiteral("积分大于"), this));
    points->addWidget(tjf);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rAll);
    layout->addWidget(rJf);
    layout->addLayout(points);
    layout->addWidget(rWjf);
    layout->addWidget(rSr);
    layout->addLayout(ui::buttonRow({btnOK, btnExit}));
    // Leaving this choice sets the limit back to 0, so a number typed for it does not reach
    // mobileLines with another choice.
    connect(rJf, &QRadioButton::toggled, this, [this](bool on) {
        tjf->setEnabled(on);
        if (!on) tjf->setValue(0);
    });
    // Held in a member, so another way to get a file name can be put in its place. An empty result
    // means the user cancelled.
    chooseFile = [this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("exportDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("(*.txt)"));
        // The name goes without its suffix: the file always gets ".txt" added.
        ui::proposeExportFile(dialog, windowTitle(), QString());
        if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().constFirst();
    };
    actions_ = new ui::FormActions(*this, mobileActions);
}

void TF_Hygl_Mobile::FormActivate()
{
    rAll->setChecked(true);
    // Set here as well, because the toggled handler does not run when rJf was already off, as on
    // the first opening.
    tjf->setValue(0);
    tjf->setEnabled(false);
}

void TF_Hygl_Mobile::btnOKClick()
{
    // The file is chosen before the members are read, so cancelling costs no query.
    const QString name = chooseFile();
    if (name.isEmpty()) return;
    // Falls through to all members when none of the three special choices is ticked. The limit in
    // tjf matters for the choice by points.
    const MobileChoice choice = rJf->isChecked() ? MobileChoice::PointsFrom
                                : rWjf->isChecked() ? MobileChoice::NoPoints
                                : rSr->isChecked()  ? MobileChoice::BirthdayToday
                                                    : MobileChoice::All;
    const QStringList lines = mobileLines(db_, choice, tjf->value(), s_.clock.date());
    // The name is passed without its suffix, and the messages add ".txt" to show the real file. If
    // writing fails the dialog stays open, so another place can be chosen.
    if (!writeMobileFile(name, lines)) {
        ui::msg().notice(QStringLiteral("文件不能写入：") + name + QStringLiteral(".txt"));
        return;
    }
    // No member qualified: no file was written.
    if (lines.isEmpty()) ui::msg().notice(QStringLiteral("导出成功！"));
    else ui::exportDone(name + QStringLiteral(".txt"));
    accept();
}

void TF_Hygl_Mobile::btnExitClick()
{
    reject();
}

} // namespace tarv::members
