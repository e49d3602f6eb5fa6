#include "purchasing/jthcx.h"

#include "foundation/services/rights.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "purchasing/cgth.h"
#include "purchasing/docprint.h"
#include "purchasing/formparts_p.h"
#include "purchasing/jthcx_search.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/report.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

constexpr auto contractViewer = "TF_Htgl_Chakan";
constexpr auto paymentDialog = "TF_Yfkgl_Fk";
constexpr auto printAllAsk = "您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？";

std::vector<GridColumn> queryDocumentColumns()
{
    return {
        {.field = "djh", .caption = "单据号", .width = 110},
        {.field = "rq", .caption = "开单日期", .width = 90},
        {.field = "ghs_name", .caption = "供货商名称", .width = 150},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "wfje", .caption = "欠款金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "hkje", .caption = "付款金额", .kind = ColumnKind::Total, .shown = paymentShown},
        {.field = "yhje", .caption = "优惠金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "gtype", .caption = "单据类型"},
        {.field = "j_yf", .caption = "运费", .kind = ColumnKind::Total, .shown = freightShown},
        {.field = "j_bzf", .caption = "包装费", .kind = ColumnKind::Total, .shown = freightShown},
        {.field = "j_yffs", .caption = "付费方式", .shown = freightShown},
        {.field = "ht_sn", .caption = "合同编号", .shown = contractShown},
        {.field = "checker", .caption = "审核人"},
        {.field = "chkrq", .caption = "审核日期", .width = 90},
        {.field = "u_name", .caption = "经办人"},
        {.field = "a_name", .caption = "操作员"},
        {.field = "j_sn2", .caption = "原始单号", .width = 100, .shown = originalNoShown},
        {.field = "dnote", .caption = "备注", .width = 150},
    };
}

// Tax columns of every ledger grid follow the tax setting.
std::vector<GridColumn> ledgerMoneyColumns(bool withDiscount)
{
    std::vector<GridColumn> c = {{.field = "gl_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price}};
    if (withDiscount) c.push_back({.field = "gl_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = discountShownWhenSet});
    c.push_back({.field = "gl_sl", .caption = "数量", .kind = ColumnKind::Quantity});
    c.push_back({.field = "gl_je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total});
    return c;
}

std::vector<GridColumn> joined(std::initializer_list<std::vector<GridColumn>> parts)
{
    std::vector<GridColumn> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<GridColumn> queryDocumentLineColumns()
{
    return joined({{{.field = "g_sn", .caption = "商品编号", .width = 90},
                    {.field = "g_name", .caption = "商品名称", .width = 150},
                    {.field = "dw_name", .caption = "单位", .width = 50}},
                   ledgerMoneyColumns(true),
                   {{.field = "gg_name", .caption = "规格型号"},
                    {.field = "color_name", .caption = "颜色", .width = 60},
                    {.field = "a_name", .caption = "操作员"},
                    {.field = "gl_bz", .caption = "备注", .width = 120}}});
}

std::vector<GridColumn> summaryColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 150},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "sl", .caption = "数量", .kind = ColumnKind::Quantity},
        {.field = "je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "g_kc", .caption = "库存数量", .kind = ColumnKind::Quantity},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "g_sccs", .caption = "生产厂商", .visible = false},
        {.field = "gc_name", .caption = "商品类别"},
        {.field = "g_bz", .caption = "备注", .width = 120},
    };
}

std::vector<GridColumn> goodsRowColumns()
{
    return joined({{{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                    {.field = "gl_kdrq", .caption = "开单日期", .width = 90},
                    {.field = "gl_djh", .caption = "单据号", .width = 110},
                    {.field = "g_sn", .caption = "商品编号", .width = 90},
                    {.field = "g_name", .caption = "商品名称", .width = 150}},
                   ledgerMoneyColumns(false),
                   {{.field = "dw_name", .caption = "单位", .width = 50},
                    {.field = "gg_name", .caption = "规格型号"},
                    {.field = "color_name", .caption = "颜色", .width = 60},
                    {.field = "gc_name", .caption = "商品类别"},
                    {.field = "ck_name", .caption = "仓库名称"},
                    {.field = "gl_checker", .caption = "审核人"},
                    {.field = "gl_chkrq", .caption = "审核日期", .width = 90},
                    {.field = "u_name", .caption = "经办人"}}});
}

std::vector<GridColumn> detailColumns()
{
    return joined({{{.field = "gl_kdrq", .caption = "开单日期", .width = 90},
                    {.field = "gl_djh", .caption = "单据号", .width = 110},
                    {.field = "g_sn", .caption = "商品编号", .width = 90},
                    {.field = "g_name", .caption = "商品名称", .width = 150}},
                   ledgerMoneyColumns(false),
                   {{.field = "dw_name", .caption = "单位", .width = 50},
                    {.field = "gg_name", .caption = "规格型号"},
                    {.field = "color_name", .caption = "颜色", .width = 60},
                    {.field = "gc_name", .caption = "商品类别"},
                    {.field = "ck_name", .caption = "仓库"},
                    {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = originalNoShown},
                    {.field = "gl_checker", .caption = "审核人"},
                    {.field = "gl_chkrq", .caption = "审核日期", .width = 90},
                    {.field = "u_name", .caption = "经办人"},
                    {.field = "ghs_name", .caption = "供货商名称", .width = 150},
                    {.field = "gl_bz", .caption = "商品备注", .width = 120},
                    {.field = "gl_note", .caption = "单据备注", .width = 120}}});
}

std::vector<GridFooter> ledgerFooters(const QString& counted)
{
    return {GridFooter::count(counted), GridFooter::sum(QStringLiteral("gl_sl"), ColumnKind::Quantity),
            GridFooter::sum(QStringLiteral("gl_zje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("gl_je"), ColumnKind::Total),
            GridFooter::sum(QStringLiteral("gl_taxje"), ColumnKind::Total)};
}

const std::vector<ui::FormAction<TF_Jthcx>> jthcxActions = {
    {.control = "btnSearch2", .keys = {Qt::Key_F2}, .run = &TF_Jthcx::btnSearch2Click},
    {.control = "btn_ChaKan", .run = &TF_Jthcx::btn_ChaKanClick},
    {.control = "btn_ChaZhao", .run = &TF_Jthcx::btn_ChaZhaoClick},
    {.control = "btn_Prin", .enabled = &TF_Jthcx::canPrint, .run = &TF_Jthcx::btn_PrinClick, .withoutRight = ui::WithoutRight::Hidden},
    {.control = "btn_Zdth", .module = "cggl", .rights = {2}, .run = &TF_Jthcx::btn_ZdthClick},
    {.control = "N_Zdth", .module = "cggl", .rights = {2}, .run = &TF_Jthcx::btn_ZdthClick},
    {.control = "N_Th", .module = "cggl", .rights = {2}, .enabled = &TF_Jthcx::hasDocumentLines, .run = &TF_Jthcx::btn_ZdthClick},
    {.control = "btn_Export", .run = &TF_Jthcx::btn_ExportClick},
    {.control = "btn_UnChk", .module = "cggl", .rights = {10, 11}, .run = &TF_Jthcx::btn_UnChkClick},
    {.control = "N_UnChk", .module = "cggl", .rights = {10, 11}, .run = &TF_Jthcx::btn_UnChkClick},
    {.control = "btn_UnChkAll", .module = "cggl", .rights = {10, 11}, .enabled = &TF_Jthcx::canCancelAll,
     .run = &TF_Jthcx::btn_UnChkAllClick},
    {.control = "btn_Fukuan", .run = &TF_Jthcx::btn_FukuanClick},
    {.control = "N_Fukuan", .run = &TF_Jthcx::btn_FukuanClick},
    {.control = "btnRHt", .run = &TF_Jthcx::btnRHtClick},
    {.control = "btn_Lxdy", .run = &TF_Jthcx::btn_LxdyClick},
    {.control = "btn_Exit", .keys = {Qt::Key_Escape}, .run = &TF_Jthcx::btn_ExitClick},
    {.control = "btnAllDJ", .run = &TF_Jthcx::btnAllDJClick},
    {.control = "btnJhd", .run = &TF_Jthcx::btnJhdClick},
    {.control = "btnThd", .run = &TF_Jthcx::btnThdClick},
    {.control = "btnRQk", .run = &TF_Jthcx::btnRQkClick},
};

struct FlagOn {
    explicit FlagOn(bool& f) : flag(f) { flag = true; }
    ~FlagOn() { flag = false; }
    bool& flag;
};

// A list over the lines of its focused row: the label names that row.
QWidget* masterDetailPage(QWidget* parent, QWidget* master, QLabel* label, QWidget* detail, const QString& note = {})
{
    auto* page = new QWidget(parent);
    auto* lower = new QWidget(page);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("单据详细信息："), lower));
    head->addWidget(label, 1);
    lv->addLayout(head);
    lv->addWidget(detail, 1);
    auto* split = new QSplitter(Qt::Vertical, page);
    split->addWidget(master);
    split->addWidget(lower);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    if (!note.isEmpty()) v->addWidget(new QLabel(note, page));
    v->addWidget(split, 1);
    return page;
}

} // namespace

// ---- window ---------------------------------------------------------------------------------

TF_Jthcx::TF_Jthcx(const shell::FormContext& c)
    : QDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms), Q_Jhd(c.db, QStringLiteral("Q_Jhd"), this),
      Q_Jhsp(c.db, QStringLiteral("Q_Jhsp"), this), Q_Hzb(c.db, QStringLiteral("Q_Hzb"), this),
      Q_Spmx(c.db, QStringLiteral("Q_Spmx"), this), Q_Mxb(c.db, QStringLiteral("Q_Mxb"), this)
{
    setObjectName(QStringLiteral("TF_Jthcx"));
    setWindowTitle(QStringLiteral("进退货查询"));
    resize(1100, 700);

    // Search panel.
    period = new ui::PeriodBox(this, [this] { return s_.clock.date(); });
    period->setObjectName(QStringLiteral("period"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rDjb->setChecked(true);
    auto* views = new QButtonGroup(this);
    for (QRadioButton* r : {rHzb, rMxb, rDjb}) views->addButton(r);
    tchkKey = new ui::KeyBox(this);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    tchkKey->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tchkKey->setMinimumWidth(160);
    comSort = new QComboBox(this);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("倒序"), QStringLiteral("顺序")});
    comRq = new QComboBox(this);
    comRq->setObjectName(QStringLiteral("comRq"));
    comRq->addItems({QStringLiteral("开单日期"), QStringLiteral("审核日期")});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(period);
    for (QRadioButton* r : {rHzb, rMxb, rDjb}) top->addWidget(r);
    top->addWidget(new QLabel(QStringLiteral("按供货商/单据号/单据备注查询："), this));
    top->addWidget(tchkKey, 1);
    top->addWidget(ui::actionButton("btnSearch2", "查询(F2)", this));
    top->addWidget(new QLabel(QStringLiteral("日期排列："), this));
    top->addWidget(comSort);
    top->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    top->addWidget(comRq);

    // 单据表
    cxGrid2View = makeGrid("cxGrid2View", this, queryDocumentColumns(),
                           {GridFooter::count(QStringLiteral("djh")), GridFooter::sum(QStringLiteral("wfje"), ColumnKind::Total),
                            GridFooter::sum(QStringLiteral("yhje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Total),
                            GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("hkje"), ColumnKind::Total),
                            GridFooter::sum(QStringLiteral("j_bzf"), ColumnKind::Total), GridFooter::sum(QStringLiteral("j_yf"), ColumnKind::Total)},
                           &Q_Jhd, "djh");
    cxGrid2View->setCellColour([](const ui::GridRow& row, const QString& field) -> QColor {
        if (field == QLatin1String("gtype") && row.text(QStringLiteral("j_th")) == QLatin1String("1")) return Qt::red;
        if (field == QLatin1String("hkje") && row.number(field) != 0) return Qt::blue;
        if (field == QLatin1String("wfje") && row.number(field) != 0) return Qt::red;
        return {};
    });
    cxGrid3View = makeGrid("cxGrid3View", this, queryDocumentLineColumns(), ledgerFooters(QStringLiteral("g_sn")), &Q_Jhsp);
    lblDj = new QLabel(this);
    lblDj->setObjectName(QStringLiteral("lblDj"));
    auto* docPage = masterDetailPage(this, cxGrid2View, lblDj, cxGrid3View,
                                     QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));

    // 汇总表
    cxGrid4View = makeGrid("cxGrid4View", this, summaryColumns(),
                           {GridFooter::count(QStringLiteral("g_sn")), GridFooter::sum(QStringLiteral("sl"), ColumnKind::Quantity),
                            GridFooter::sum(QStringLiteral("zje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("g_kc"), ColumnKind::Quantity),
                            GridFooter::sum(QStringLiteral("je"), ColumnKind::Total), GridFooter::sum(QStringLiteral("taxje"), ColumnKind::Total)},
                           &Q_Hzb, "g_sn");
    cxGrid5View = makeGrid("cxGrid5View", this, goodsRowColumns(), ledgerFooters(QStringLiteral("ghs_name")), &Q_Spmx);
    lblSp = new QLabel(this);
    lblSp->setObjectName(QStringLiteral("lblSp"));
    auto* sumPage = masterDetailPage(this, cxGrid4View, lblSp, cxGrid5View);

    // 明细表
    cxGrid6View = makeGrid("cxGrid6View", this, detailColumns(), ledgerFooters(QStringLiteral("gl_djh")), &Q_Mxb);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(docPage);
    pages_->addWidget(sumPage);
    pages_->addWidget(cxGrid6View);

    // Buttons.
    filterMenu_ = new QMenu(this);
    namedAction(filterMenu_, "btnAllDJ", "所有单据(&W)");
    namedAction(filterMenu_, "btnJhd", "进货单(&X)");
    namedAction(filterMenu_, "btnThd", "退货单(&Y)");
    namedAction(filterMenu_, "btnRQk", "欠款单据查询(&Z)");
    auto* btnFilter = new QPushButton(QStringLiteral("数据过滤"), this);
    btnFilter->setObjectName(QStringLiteral("btn_Filter"));
    btnFilter->setAutoDefault(false);
    btnFilter->setMenu(filterMenu_);
    btn_Export = ui::actionButton("btn_Export", "导出", this);
    btn_Fukuan = ui::actionButton("btn_Fukuan", "采购付款", this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ui::actionButton("btn_ChaKan", "查看单据", this));
    buttons->addWidget(ui::actionButton("btn_UnChk", "取消审核", this));
    buttons->addWidget(ui::actionButton("btn_UnChkAll", "全部取消", this));
    buttons->addWidget(ui::actionButton("btn_Zdth", "整单退货", this));
    buttons->addWidget(ui::actionButton("btn_Lxdy", "连续打印", this));
    buttons->addWidget(btnFilter);
    buttons->addStretch(1);
    buttons->addWidget(btn_Fukuan);
    buttons->addWidget(ui::actionButton("btn_ChaZhao", "高级查询", this));
    buttons->addWidget(ui::actionButton("btn_Prin", "打印", this));
    buttons->addWidget(btn_Export);
    buttons->addWidget(ui::actionButton("btn_Exit", "退出", this));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // Menus.
    listMenu_ = new QMenu(this);
    namedAction(listMenu_, "N_UnChk", "取消审核(&W)");
    namedAction(listMenu_, "N_Zdth", "整单退货(&X)");
    namedAction(listMenu_, "N_Fukuan", "单据付款(&Y)");
    btnRHt = namedAction(listMenu_, "btnRHt", "查看合同(&Z)");
    lineMenu_ = new QMenu(this);
    namedAction(lineMenu_, "N_Th", "退货(&Z)");
    exportDocMenu_ = new QMenu(this);
    connect(namedAction(exportDocMenu_, "btnExDjb", "采购单据表(&Y)"), &QAction::triggered, this, [this] { exportGrid(cxGrid2View); });
    connect(namedAction(exportDocMenu_, "btnExXxxx", "单据的详细信息(&Z)"), &QAction::triggered, this, [this] { exportGrid(cxGrid3View); });
    exportSumMenu_ = new QMenu(this);
    connect(namedAction(exportSumMenu_, "btnExHzb", "汇总表(&Y)"), &QAction::triggered, this, [this] { exportGrid(cxGrid4View); });
    connect(namedAction(exportSumMenu_, "btnExMxb", "商品采购明细表(&Z)"), &QAction::triggered, this, [this] { exportGrid(cxGrid5View); });
    cxGrid2View->setContextMenu(listMenu_);
    cxGrid3View->setContextMenu(lineMenu_);

    connect(period, &ui::PeriodBox::periodChosen, this, [this] { btnSearch2Click(); });
    connect(tchkKey, &QLineEdit::returnPressed, this, &TF_Jthcx::btnSearch2Click);
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    connect(comRq, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    connect(rDjb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Documents); });
    connect(rHzb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Summary); });
    connect(rMxb, &QRadioButton::toggled, this, [this](bool on) { if (on) setView(View::Detail); });
    connect(cxGrid2View, &ui::Grid::currentRowChanged, this, [this] { setJhspList(); });
    connect(cxGrid4View, &ui::Grid::currentRowChanged, this, [this] { setGoodsList(); });
    for (ui::Grid* g : {cxGrid2View, cxGrid5View, cxGrid6View}) connect(g, &ui::Grid::activated, this, &TF_Jthcx::btn_ChaKanClick);

    actions_ = new ui::FormActions(*this, jthcxActions, db_, s_);
}

TF_Jthcx::~TF_Jthcx()
{
    // The queries go before the grids that show them.
    for (ui::Grid* g : {cxGrid2View, cxGrid3View, cxGrid4View, cxGrid5View, cxGrid6View}) {
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

void TF_Jthcx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar keeps its filters.
    if (!continuousPrinting_ && !event->spontaneous()) FormActivate();
}

void TF_Jthcx::FormActivate()
{
    s_.formReturnedDocNo.clear();
    docTypeFilter_.clear();
    const QDate today = s_.clock.date();
    {
        const QSignalBlocker quiet(rDjb);
        rDjb->setChecked(true);
        pages_->setCurrentIndex(0);
    }
    period->setRange({QDate(today.year(), today.month(), 1).addMonths(-1), today});
    cancelBoth_ = hasRight(db_, s_, QStringLiteral("cggl"), 10) && hasRight(db_, s_, QStringLiteral("cggl"), 11);
    for (ui::Grid* g : {cxGrid2View, cxGrid3View, cxGrid4View, cxGrid5View, cxGrid6View}) g->applySession(s_);
    applyVisibility();
    btnSearch2Click();
}

void TF_Jthcx::applyVisibility()
{
    const bool payment = isOn(s_.docPaymentEnabled);
    btn_Fukuan->setVisible(payment);
    if (auto* a = listMenu_->findChild<QAction*>(QStringLiteral("N_Fukuan"))) a->setVisible(payment);
    // The contract viewer belongs to another module; without it there is nothing to open.
    btnRHt->setVisible(isOn(s_.contractsEnabled) && shell::FormRegistry::isRegistered(QString::fromLatin1(contractViewer)));
    actions_->refresh();
}

TF_Jthcx::View TF_Jthcx::view() const
{
    return static_cast<View>(pages_->currentIndex());
}

void TF_Jthcx::setView(View v)
{
    pages_->setCurrentIndex(int(v));
    const QSignalBlocker a(rDjb), b(rHzb), c(rMxb);
    (v == View::Documents ? rDjb : v == View::Summary ? rHzb : rMxb)->setChecked(true);
    btnSearch2Click();
}

PurchaseQueryFilter TF_Jthcx::filter() const
{
    return {.from = period->from(),
            .to = period->to(),
            .byAuditDate = comRq->currentIndex() == 1,
            .key = tchkKey->text(),
            .docType = docTypeFilter_,
            .boundOperatorNo = warehouseBoundOperator(s_),
            .warehouseNo = searchWarehouseNo_,
            .operatorName = searchOperatorName_,
            .classCode = searchClassCode_,
            .descending = comSort->currentIndex() == 0};
}

void TF_Jthcx::btnSearch2Click()
{
    const PurchaseQueryFilter f = filter();
    switch (view()) {
    case View::Documents: {
        const BoundSql q = documentList(f);
        openQuery(Q_Jhd, q.sql, q.values);
        if (cxGrid2View->rowCount() > 0 && cxGrid2View->currentRow() < 0) cxGrid2View->setCurrentRow(0);
        setJhspList();
        cxGrid2View->setFocus();
        break;
    }
    case View::Summary: {
        const BoundSql q = goodsSummary(f);
        openQuery(Q_Hzb, q.sql, q.values);
        if (cxGrid4View->rowCount() > 0 && cxGrid4View->currentRow() < 0) cxGrid4View->setCurrentRow(0);
        setGoodsList();
        cxGrid4View->setFocus();
        break;
    }
    case View::Detail: {
        const BoundSql q = ledgerDetail(f);
        openQuery(Q_Mxb, q.sql, q.values);
        cxGrid6View->setFocus();
        break;
    }
    }
    actions_->refresh();
}

void TF_Jthcx::setJhspList()
{
    if (!hasDocuments()) {
        Q_Jhsp.close();
        lblDj->clear();
    } else {
        const ui::GridRow row = cxGrid2View->current();
        lblDj->setText(row.text(QStringLiteral("djh")) + QStringLiteral("  ") + row.text(QStringLiteral("ghs_name")));
        const BoundSql q = documentLedgerRows(row.text(QStringLiteral("djh")));
        openQuery(Q_Jhsp, q.sql, q.values);
        if (Q_Jhsp.rowCount() == 0) Q_Jhsp.close();
        else cxGrid3View->setCurrentRow(0);
    }
    actions_->refresh();
}

void TF_Jthcx::setGoodsList()
{
    if (cxGrid4View->rowCount() == 0) {
        Q_Spmx.close();
        lblSp->clear();
        return;
    }
    const ui::GridRow row = cxGrid4View->current();
    lblSp->setText(row.text(QStringLiteral("g_name")));
    const BoundSql q = goodsLedgerRows(filter(), row.text(QStringLiteral("g_sn")));
    openQuery(Q_Spmx, q.sql, q.values);
}

bool TF_Jthcx::hasDocuments() const
{
    return Q_Jhd.isOpen() && cxGrid2View->rowCount() > 0;
}

bool TF_Jthcx::hasDocumentLines() const
{
    return Q_Jhsp.isOpen() && cxGrid3View->rowCount() > 0;
}

bool TF_Jthcx::canCancelAll() const
{
    return cancelBoth_;
}

bool TF_Jthcx::canPrint() const
{
    return s_.canSeeCostPrice;
}

ui::Grid* TF_Jthcx::activeGrid() const
{
    switch (view()) {
    case View::Documents: return cxGrid2View;
    case View::Summary: return cxGrid5View;
    case View::Detail: return cxGrid6View;
    }
    return cxGrid2View;
}

QString TF_Jthcx::currentNumber() const
{
    ui::Grid* g = activeGrid();
    if (g->rowCount() == 0) return {};
    return g->currentValue(view() == View::Documents ? QStringLiteral("djh") : QStringLiteral("gl_djh")).toString();
}

// ---- documents ------------------------------------------------------------------------------

void TF_Jthcx::viewDocument(const QString& number, bool direct)
{
    showPurchaseDocument(forms_, number, {.direct = direct, .chooseFormat = !continuousPrinting_});
}

void TF_Jthcx::btn_ChaKanClick()
{
    const QString number = currentNumber();
    if (!number.isEmpty()) viewDocument(number, false);
}

void TF_Jthcx::btn_LxdyClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("连续打印只能在“单据表”进行。"));
        return;
    }
    if (!hasDocuments() || !ui::msg().confirm(QString::fromUtf8(printAllAsk))) return;
    QStringList numbers;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) numbers << cxGrid2View->row(r).text(QStringLiteral("djh"));
    const FlagOn printing(continuousPrinting_);
    for (const QString& n : numbers) viewDocument(n, true);
}

void TF_Jthcx::btn_UnChkClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    if (!hasDocuments()) return;
    ui::MessagePrompter ask;
    if (cancelDocumentAudit(db_, s_, currentNumber(), ask)) btnSearch2Click();
}

void TF_Jthcx::btn_UnChkAllClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    if (!hasDocuments() || !ui::msg().confirm(QString::fromUtf8(cancelAllAsk))) return;
    QStringList numbers;
    for (int r = 0; r < cxGrid2View->rowCount(); ++r) numbers << cxGrid2View->row(r).text(QStringLiteral("djh"));
    ui::MessagePrompter ask;
    const CancelAllOutcome o = cancelAllAudits(db_, s_, numbers, ask);
    btnSearch2Click();
    ui::msg().notice(cancelAllReport(o));
}

void TF_Jthcx::btn_ZdthClick()
{
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    const QString refusal = wholeReturnRefusal(db_, *findKind(QStringLiteral("CT")), number);
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    if (startWholeReturn(forms_, number) == WholeReturn::CloseQueryCentre) {
        accept();
        return;
    }
    btnSearch2Click();
}

void TF_Jthcx::btn_FukuanClick()
{
    if (view() != View::Documents) {
        ui::msg().notice(QStringLiteral("付款只能在“单据表”进行！"));
        return;
    }
    if (!hasDocuments()) return;
    const ui::GridRow row = cxGrid2View->current();
    const QString number = row.text(QStringLiteral("djh"));
    if (!needsPayment(number, row.number(QStringLiteral("yfje")), row.number(QStringLiteral("sfje")), row.number(QStringLiteral("yhje")),
                      row.number(QStringLiteral("hkje")))) {
        ui::msg().notice(QStringLiteral("该单据不需要付款！"));
        return;
    }
    s_.formGoodsNo = number;
    s_.formResult.clear();
    forms_.exec(QString::fromLatin1(paymentDialog));
    if (!s_.formResult.isEmpty()) {
        btnSearch2Click();
        cxGrid2View->locate(QStringLiteral("djh"), number);
    }
}

void TF_Jthcx::btnRHtClick()
{
    if (!hasDocuments()) return;
    s_.formContext = cxGrid2View->currentValue(QStringLiteral("ht_sn")).toString().trimmed();
    if (!s_.formContext.isEmpty()) forms_.exec(QString::fromLatin1(contractViewer));
    s_.formContext.clear();
}

void TF_Jthcx::btn_ChaZhaoClick()
{
    s_.formGoodsNo.clear();
    s_.formContext.clear();
    auto* search = forms_.form<TF_Cgth_Zdth_Search>(QStringLiteral("TF_Cgth_Zdth_Search"));
    if (search) ui::execModal(*search);
    if (search && s_.formContext == QLatin1String("1")) {
        s_.formContext.clear();
        const AdvancedFilters f = search->filters();
        period->setRange({f.from, f.to});
        tchkKey->setText(f.partyText);
        searchWarehouseNo_ = f.warehouseNo;
        searchOperatorName_ = f.operatorName;
        searchClassCode_ = s_.formGoodsNo;
        btnSearch2Click();
    }
    s_.formGoodsNo.clear();
}

void TF_Jthcx::setFilter(const QString& code)
{
    docTypeFilter_ = code;
    btnSearch2Click();
}

void TF_Jthcx::btnAllDJClick() { setFilter({}); }
void TF_Jthcx::btnJhdClick() { setFilter(QStringLiteral("cj")); }
void TF_Jthcx::btnThdClick() { setFilter(QStringLiteral("ct")); }
void TF_Jthcx::btnRQkClick() { setFilter(QStringLiteral("qk")); }

void TF_Jthcx::btn_ExitClick()
{
    reject();
}

// ---- export and print -----------------------------------------------------------------------

void TF_Jthcx::exportGrid(ui::Grid* grid)
{
    if (grid->rowCount() > 0) grid->exportToExcel();
}

void TF_Jthcx::btn_ExportClick()
{
    QMenu* menu = view() == View::Documents ? exportDocMenu_ : view() == View::Summary ? exportSumMenu_ : nullptr;
    if (!menu) {
        exportGrid(cxGrid6View);
        return;
    }
    menu->popup(btn_Export->mapToGlobal(QPoint(0, 57)));
}

void TF_Jthcx::btn_PrinClick()
{
    if (!s_.canSeeCostPrice) return;
    switch (view()) {
    case View::Documents: printDocumentList(); break;
    case View::Summary: printSummary(); break;
    case View::Detail: printDetail(); break;
    }
}

namespace {

// The period and print time stand under the title of the first page only.
ui::ListReport periodList(const Session& s, const QString& title, const QString& dataset)
{
    return {.title = title,
            .dataset = dataset,
            .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
            .headerOnEveryPage = false,
            .patterns = ui::listPatterns(s)};
}

QHash<QString, QString> printedPeriod(const ui::PeriodBox& period)
{
    return {{QStringLiteral("date1"), period.from().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("date2"), period.to().toString(QStringLiteral("yyyy-MM-dd"))}};
}

} // namespace

void TF_Jthcx::printDocumentList()
{
    if (!hasDocuments()) return;
    ui::ListReport list = periodList(s_, QStringLiteral("采购进货单据表"), QStringLiteral("Q_Jhd"));
    list.columns = {{"rq", "日期", 24}, {"ghs_name", "供货商名称", 45}, {"djh", "单据号", 30}, {"gtype", "内容摘要", 20},
                    {"yfje", "应付金额", 25, ColumnKind::Total}, {"sfje", "实付金额", 25, ColumnKind::Total},
                    {"u_name", "经办人", 18}, {"a_name", "操作员", 18}, {"dnote", "备注", 52}};
    list.totalsRow = false;
    list.totalLines = {QStringLiteral("应付金额合计：[SUM(Q_Jhd.yfje)]元"), QStringLiteral("实付金额合计：[SUM(Q_Jhd.sfje)]元")};
    ui::previewListReport(list, Q_Jhd, printedPeriod(*period));
}

void TF_Jthcx::printSummary()
{
    if (cxGrid4View->rowCount() == 0) return;
    ui::ListReport list = periodList(s_, QStringLiteral("商品采购进货汇总表"), QStringLiteral("Q_Hzb"));
    list.columns = {{"g_sn", "商品编号", 28}, {"g_name", "商品名称", 60}, {"dw_name", "单位", 14},
                    {"sl", "数量", 25, ColumnKind::Quantity, true}, {"zje", "总金额", 30, ColumnKind::Total, true},
                    {"g_kc", "库存数量", 25, ColumnKind::Quantity}, {"gg_name", "规格型号", 35}, {"color_name", "颜色", 20}};
    list.lineNumbers = true;
    list.pageNumbers = true;
    list.countLine = true;
    ui::previewListReport(list, Q_Hzb, printedPeriod(*period));
}

void TF_Jthcx::printDetail()
{
    if (cxGrid6View->rowCount() == 0) return;
    platform::report::Report r;
    r.load(ui::reportFile(QStringLiteral("jthmxb")));
    const QHash<QString, QString> dates = printedPeriod(*period);
    for (auto it = dates.begin(); it != dates.end(); ++it) r.setVariable(it.key(), it.value());
    r.setDataset(QStringLiteral("jthmxb"), &Q_Mxb);
    ui::previewReport(r);
    r.clearDatasets();
}

} // namespace tarv::purchasing
