/*
 * Shows a supplier's dealings in a three-tab window: documents with their lines or a freight
 * summary, goods purchased, and goods sold. A search method gathers its tab's inputs into a
 * StatementQuery, turns that into an SqlCondition and opens the NamedQuery behind the visible
 * grid. The tabs share one floating supplier panel and, through the session, one chosen supplier
 * number, which has to be set before a search that reads it. A small modal dialog supplies an
 * extra goods key for the second and third tabs. Action tables tie buttons, menu entries and keys
 * to the methods and are refreshed after searches.
 */
#include "purchasing/wlzwghs.h"

#include "foundation/db/record.h"
#include "foundation/documents/kindhandles.h"
#include "foundation/documents/kinds.h"
#include "foundation/services/defaults.h"
#include "foundation/services/oplog.h"
#include "foundation/services/rounding.h"
#include "platform/report/report.h"
#include "platform/report/template.h"
#include "purchasing/docprint.h"
#include "purchasing/formparts_p.h"
#include "purchasing/purchasequery.h"
#include "ui/formactions.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/listkit/periodbox.h"
#include "ui/listreport.h"
#include "ui/messages.h"
#include "ui/report.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace tarv::purchasing {

namespace {

namespace rp = platform::report;
using foundation::SystemParameters;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

// Shown by searchSales and advancedQuery, which both refuse to go on with an empty supplier box.
constexpr auto chooseSupplier = "请选择供货商！";
// These three fields serve both the panel's filter in supplierTyped and the exact comparison in
// takeTypedSupplier, so the two look at the same data.
constexpr auto supplierNameField = "ghs_name";
constexpr auto supplierNoField = "ghs_sn";
constexpr auto supplierCodeField = "ghs_jm";
// btn_FukuanClick says this while the freight summary is up, because its rows are suppliers and
// not documents that could be paid.
constexpr auto paymentOnListOnly = "付款只能在单据表进行！";
// The tax columns follow the purchase tax rule, on the sales tab as well.
using ui::costTaxShown;
using ui::hiddenColumn;
using ui::quantityColumn;

// Shorthand for a money column. Field names are plain ASCII and read as Latin-1, whereas captions
// are Chinese and must go through fromUtf8. A null shown leaves the column without a session rule.
GridColumn amount(const char* field, const char* caption, PriceRight right = PriceRight::None, ui::SessionRule shown = nullptr)
{
    return {.field = QString::fromLatin1(field), .caption = QString::fromUtf8(caption), .priceRight = right,
            .kind = ColumnKind::Amount, .shown = shown};
}

// Columns of the document list on the first tab. The hidden ones are still read by code:
// showDocumentLines takes ck_name from the current row for its caption. Payment and freight
// columns depend on session rules that FormActivate applies through applySession.
const std::vector<GridColumn> statementDocumentColumns = {
    {.field = "ghs_name", .caption = "供货商名称", .width = 140},
    {.field = "rq", .caption = "日期", .width = 80},
    {.field = "djh", .caption = "单据号", .width = 110},
    {.field = "zflx", .caption = "支付类型"},
    amount("yfje", "应付金额", PriceRight::CostPrice),
    amount("sfje", "实付金额", PriceRight::CostPrice),
    amount("wfje", "欠款金额", PriceRight::CostPrice),
    amount("hkje", "付款金额", PriceRight::None, &paymentShown),
    amount("yhje", "优惠金额", PriceRight::CostPrice),
    amount("j_yf", "运费", PriceRight::None, &freightShown),
    amount("j_bzf", "包装费", PriceRight::None, &freightShown),
    {.field = "j_yffs", .caption = "付费方式", .shown = &freightShown},
    {.field = "checker", .caption = "审核人"},
    {.field = "chkrq", .caption = "审核日期", .width = 120},
    {.field = "u_name", .caption = "经办人"},
    {.field = "a_name", .caption = "操作员"},
    {.field = "dnote", .caption = "备注", .width = 160},
    hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"), hiddenColumn("ck_name"), hiddenColumn("ghs_jm"),
    hiddenColumn("dsort"),
};

// Lines of the document selected above. The net amount, tax rate, taxed price and tax come and go
// together under costTaxShown, while the total gl_zje depends on the cost price right alone.
const std::vector<GridColumn> statementLineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gl_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
    {.field = "gl_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
    quantityColumn("gl_sl", "数量"),
    amount("gl_je", "金额", PriceRight::None, &costTaxShown),
    {.field = "gl_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &costTaxShown},
    {.field = "gl_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &costTaxShown},
    amount("gl_taxje", "税额", PriceRight::None, &costTaxShown),
    amount("gl_zje", "总金额", PriceRight::CostPrice),
    {.field = "gg_name", .caption = "产品规格"},
    {.field = "color_name", .caption = "颜色", .width = 60},
    hiddenColumn("id"),
};

// One row of the freight summary holds a supplier's totals. printFreight prints these same visible
// fields from the same query, so a renamed field has to change in both places.
const std::vector<GridColumn> freightColumns = {
    {.field = "ghs_name", .caption = "供货商名称", .width = 160},
    amount("yfje", "消费金额"),
    quantityColumn("sl", "消费数量"),
    amount("yf", "运费"),
    amount("bzf", "包装费"),
    {.field = "j_yffs", .caption = "付费方式", .width = 100},
    hiddenColumn("ghs_sn"),
};

// Goods totals for the purchase tab. The field names differ from those of the sales summary
// further down (g_name here, gname there), so footers and print columns cannot be copied from one
// to the other.
const std::vector<GridColumn> purchaseSummaryColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 140},
    {.field = "dw_name", .caption = "单位", .width = 50},
    quantityColumn("sl", "数量"),
    amount("je", "金额", PriceRight::None, &costTaxShown),
    amount("taxje", "税额", PriceRight::None, &costTaxShown),
    amount("zje", "总金额", PriceRight::CostPrice),
    quantityColumn("g_kc", "库存数量"),
    {.field = "gg_name", .caption = "规格型号"},
    {.field = "color_name", .caption = "颜色", .width = 60},
    {.field = "g_sccs", .caption = "生产厂商", .width = 120},
    {.field = "g_bz", .caption = "备注", .width = 120},
};

// Builds the line-by-line grid for both the purchase and the sales tab. The sales flag picks the
// price right and the captions, adds the profit columns and leaves out the note.
std::vector<GridColumn> flowGridColumns(bool sales)
{
    // One right covers both unit price and total, so a user who may not see the price cannot work
    // it out from total and quantity: a total of 50 for 10 pieces would give away 5.
    const PriceRight price = sales ? PriceRight::SalesPrice : PriceRight::CostPrice;
    std::vector<GridColumn> c = {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "gl_kdrq", .caption = sales ? "销售日期" : "开单日期", .width = 80},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 140},
        {.field = "gl_dj", .caption = "单价", .priceRight = price, .kind = ColumnKind::Price},
        quantityColumn("gl_sl", "数量"),
        amount("gl_je", "金额", PriceRight::None, &costTaxShown),
        {.field = "gl_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &costTaxShown},
        {.field = "gl_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &costTaxShown},
        amount("gl_taxje", "税额", PriceRight::None, &costTaxShown),
        amount("gl_zje", "总金额", price),
    };
    // Profit needs both price rights, since profit together with one price reveals the other: sold
    // for 100 with a profit of 30 means a cost of 70.
    if (sales) {
        c.push_back(amount("gl_lr", "毛利", PriceRight::Both));
        c.push_back({.field = "lrl", .caption = "毛利率(%)", .width = 70, .priceRight = PriceRight::Both, .kind = ColumnKind::Number});
    }
    // Appended after the optional profit columns, so these descriptive columns end up to the right
    // of the money in both variants.
    for (GridColumn g : std::vector<GridColumn>{
             {.field = "dw_name", .caption = "单位", .width = 50},
             {.field = "gg_name", .caption = "规格型号"},
             {.field = "color_name", .caption = "颜色", .width = 60},
             {.field = "ck_name", .caption = "仓库"},
             {.field = "gl_checker", .caption = "审核人"},
             {.field = "gl_chkrq", .caption = "审核日期", .width = 120},
             {.field = "u_name", .caption = "经办人"},
             {.field = "ghs_name", .caption = sales ? "客户名称" : "供货商名称", .width = 140},
         })
        c.push_back(g);
    if (!sales) c.push_back({.field = "gl_note", .caption = "备注", .width = 140});
    c.push_back(hiddenColumn("id"));
    return c;
}

// Sales totals by article. The names without underscores (gname, dwname, gkc) are what the footers
// and btn_Prin3Click refer to as well.
const std::vector<GridColumn> salesSummaryColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "gname", .caption = "商品名称", .width = 140},
    {.field = "dwname", .caption = "单位", .width = 50},
    quantityColumn("xssl", "销售数量"),
    amount("je", "金额", PriceRight::None, &costTaxShown),
    amount("taxje", "税额", PriceRight::None, &costTaxShown),
    amount("xsje", "销售总金额", PriceRight::SalesPrice),
    amount("xslr", "毛利", PriceRight::Both),
    {.field = "lrl", .caption = "毛利率", .width = 70, .priceRight = PriceRight::Both, .kind = ColumnKind::Number},
    quantityColumn("gkc", "库存数量"),
    {.field = "ggname", .caption = "产品规格"},
    {.field = "gsccs", .caption = "生产厂商", .width = 120},
    {.field = "gbz", .caption = "备注", .width = 120},
};

// "记录数：" under the first column and the count under the second.
std::vector<GridFooter> countBeside(const char* first, const char* second, std::vector<GridFooter> sums)
{
    // Both entries go in front of the sums in one insertion, which keeps the label before the
    // count. With g_sn and g_name, a list of 12 rows reads "记录数：" under the number and 12 under
    // the name.
    sums.insert(sums.begin(), {GridFooter::text(QString::fromLatin1(first), QStringLiteral("记录数：")),
                               GridFooter::count(QString::fromLatin1(second), QString())});
    return sums;
}

GridFooter amountSum(const char* field)
{
    // Formats the total as an amount, the same kind that amount() gives the column, so the footer
    // matches the cells above it.
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Amount);
}

// The statement's grids find no row by a key.
ui::Grid* keylessGrid(const char* name, const std::vector<GridColumn>& columns, std::vector<GridFooter> footers,
                      foundation::NamedQuery* model, QWidget* parent)
{
    // The parent owns the grid. Columns and footers are in place before the model is attached, so
    // the grid knows its fields when it first meets the data.
    auto* g = new ui::Grid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setColumns(columns);
    g->setFooters(std::move(footers));
    g->setModel(model);
    return g;
}

ui::KeyBox* keyBox(const char* name, QWidget* parent)
{
    auto* b = new ui::KeyBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QToolButton* dotsButton(const char* name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    // Keeps the button out of the tab order and stops a click from taking the focus;
    // btnGhsSeleClick then puts the focus in the supplier list itself.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QRadioButton* radio(const char* name, const char* caption, QWidget* parent)
{
    auto* r = new QRadioButton(QString::fromUtf8(caption), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

QComboBox* sortCombo(const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    // The order of the items matters: the search methods read index 1 as descending and anything
    // else as ascending.
    c->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    return c;
}

ui::PeriodBox* periodBox(const char* from, const char* to, const char* menu, const foundation::Session& s, QWidget* parent)
{
    // The lambda keeps a reference to the session, so the session must outlive the box. In return
    // the date is read from the session's clock at the moment it is asked for, not when the window
    // was built.
    auto* p = new ui::PeriodBox(parent, [&s] { return s.clock.date(); });
    p->tdate1->setObjectName(QString::fromLatin1(from));
    p->tdate2->setObjectName(QString::fromLatin1(to));
    p->btnMenu->setObjectName(QString::fromLatin1(menu));
    return p;
}

// The period and the print time on every page, the records counted under the totals.
ui::ListReport listReport(const SystemParameters& s, const QString& title, const QString& dataset,
                          std::vector<ui::ListReportColumn> columns, const QString& periodCaption, bool countRows = true)
{
    // An empty periodCaption drops the whole left header. Otherwise the caption is followed by the
    // placeholders: "统计日期：" becomes "统计日期：[date1] 至 [date2]", and the caller has to pass date1 and
    // date2 as variables.
    return {.title = title,
            .dataset = dataset,
            .columns = std::move(columns),
            .leftHeader = periodCaption.isEmpty() ? QString() : periodCaption + QStringLiteral("[date1] 至 [date2]"),
            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
            .countLine = countRows,
            .patterns = ui::listPatterns(s)};
}

// Actions of the goods key dialog. The control strings repeat the names given to the buttons in
// the constructor, so they have to be changed together.
const std::vector<ui::FormAction<TF_WlzwGhs_GhsGh>> advancedActions = {
    {.control = "btnOK", .keys = {Qt::Key_F5}, .run = &TF_WlzwGhs_GhsGh::btnOKClick},
    {.control = "btnCancel", .keys = {Qt::Key_Escape}, .run = &TF_WlzwGhs_GhsGh::btnCancelClick},
};

// Actions of the statement window. Several buttons share a method that works out the active tab
// for itself, as the three supplier buttons do with btnGhsSeleClick. An entry without an enabled
// rule relies on the checks inside its method. The last two entries are keys without a control;
// eventFilter may take Escape first while the supplier panel is up.
const std::vector<ui::FormAction<TF_WlzwGhs>> statementActions = {
    {.control = "btnSearch2", .run = &TF_WlzwGhs::searchDocuments},
    {.control = "btn_ChaKan", .enabled = &TF_WlzwGhs::hasDocuments, .run = &TF_WlzwGhs::btn_ChaKanClick},
    {.control = "N_ChaKan", .enabled = &TF_WlzwGhs::hasDocuments, .run = &TF_WlzwGhs::btn_ChaKanClick},
    {.control = "btn_Fukuan", .run = &TF_WlzwGhs::btn_FukuanClick},
    {.control = "btn_GuoLv", .run = &TF_WlzwGhs::btn_GuoLvClick},
    {.control = "btn_Export", .run = &TF_WlzwGhs::exportActive},
    {.control = "btn_Prin", .run = &TF_WlzwGhs::btn_PrinClick},
    {.control = "btn_Exit", .run = &TF_WlzwGhs::btnExitClick},
    {.control = "btnSearch11", .run = &TF_WlzwGhs::searchPurchases},
    {.control = "btn_Search1", .run = &TF_WlzwGhs::btn_Search1Click},
    {.control = "btn_Export1", .run = &TF_WlzwGhs::exportActive},
    {.control = "btn_Prin1", .enabled = &TF_WlzwGhs::mayPrintPurchases, .run = &TF_WlzwGhs::btn_Prin1Click},
    {.control = "btn_Exit1", .run = &TF_WlzwGhs::btnExitClick},
    {.control = "btnSearch3", .run = &TF_WlzwGhs::searchSales},
    {.control = "btn_Search3", .run = &TF_WlzwGhs::btn_Search3Click},
    {.control = "btn_Export3", .run = &TF_WlzwGhs::exportActive},
    {.control = "btn_Prin3", .enabled = &TF_WlzwGhs::mayPrintSales, .run = &TF_WlzwGhs::btn_Prin3Click},
    {.control = "btn_Exit3", .run = &TF_WlzwGhs::btnExitClick},
    {.control = "btnGhsSele", .run = &TF_WlzwGhs::btnGhsSeleClick},
    {.control = "sBtnGhs1", .run = &TF_WlzwGhs::btnGhsSeleClick},
    {.control = "btnGhsSele3", .run = &TF_WlzwGhs::btnGhsSeleClick},
    {.control = "N_Export", .run = &TF_WlzwGhs::exportActive},
    {.control = "N_Export23", .run = &TF_WlzwGhs::exportActive},
    {.keys = {Qt::Key_F2}, .run = &TF_WlzwGhs::searchActiveTab},
    {.keys = {Qt::Key_Escape}, .run = &TF_WlzwGhs::btnExitClick},
};

} // namespace

// ---- advanced query -------------------------------------------------------------------------

TF_WlzwGhs_GhsGh::TF_WlzwGhs_GhsGh(const shell::FormContext& c) : QDialog(c.parent), s_(c.session)
{
    // Builds the dialog once with empty labels. advancedQuery writes the period and the supplier
    // into LCxsj and LGhsName before each run, so the user sees what the goods key will be
    // combined with.
    setObjectName(QStringLiteral("TF_WlzwGhs_GhsGh"));
    setWindowTitle(QStringLiteral("供货商供货情况高级查询"));
    LCxsj = new QLabel(this);
    LCxsj->setObjectName(QStringLiteral("LCxsj"));
    LGhsName = new QLabel(this);
    LGhsName->setObjectName(QStringLiteral("LGhsName"));
    tkey = keyBox("tkey", this);
    btnOK = ui::actionButton("btnOK", "确定(F5)", this);
    btnCancel = ui::actionButton("btnCancel", "取消(Esc)", this);

    auto* chosen = new QGroupBox(QStringLiteral("以下是您所选择的查询条件："), this);
    auto* chosenLayout = new QGridLayout(chosen);
    chosenLayout->addWidget(new QLabel(QStringLiteral("查询时间："), chosen), 0, 0);
    chosenLayout->addWidget(LCxsj, 0, 1);
    chosenLayout->addWidget(new QLabel(QStringLiteral("供货商名称："), chosen), 1, 0);
    chosenLayout->addWidget(LGhsName, 1, 1);
    auto* goods = new QGroupBox(QStringLiteral("请在下面输入您要查询的商品信息："), this);
    auto* goodsLayout = new QHBoxLayout(goods);
    goodsLayout->addWidget(new QLabel(QStringLiteral("商品信息："), goods));
    goodsLayout->addWidget(tkey, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chosen);
    layout->addWidget(goods);
    layout->addLayout(buttons);
    actions_ = new ui::FormActions(*this, advancedActions);
}

void TF_WlzwGhs_GhsGh::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Skipping it keeps what the user has typed; the box is emptied when the program
    // itself shows the dialog.
    if (event->spontaneous()) return;
    tkey->clear();
    tkey->setFocus();
}

void TF_WlzwGhs_GhsGh::btnOKClick()
{
    // The answer to advancedQuery, which clears runMode before the dialog runs and goes on if it
    // is no longer empty. It must be set before accept() ends the dialog. Cancelling leaves it
    // empty.
    s_.runMode = QStringLiteral("1");
    accept();
}

void TF_WlzwGhs_GhsGh::btnCancelClick()
{
    reject();
}

QString TF_WlzwGhs_GhsGh::key() const
{
    // Read after the dialog has closed. That works because the box is cleared on the next show and
    // not on closing. The caller still has to sanitize the text.
    return tkey->text().trimmed();
}

// ---- the window -----------------------------------------------------------------------------

TF_WlzwGhs::TF_WlzwGhs(const shell::FormContext& c)
    : ui::FormDialog(c.parent), db_(c.db), s_(c.session), forms_(c.forms),
      Q_GhsDJ(new foundation::NamedQuery(c.db, QStringLiteral("Q_GhsDJ"), this)),
      Q_GoodsList(new foundation::NamedQuery(c.db, QStringLiteral("Q_GoodsList"), this)),
      Q_KhQk(new foundation::NamedQuery(c.db, QStringLiteral("Q_KhQk"), this)),
      Q_GHsGh(new foundation::NamedQuery(c.db, QStringLiteral("Q_GHsGh"), this)),
      Q_GoodsList2(new foundation::NamedQuery(c.db, QStringLiteral("Q_GoodsList"), this)),
      Q_GhsXs(new foundation::NamedQuery(c.db, QStringLiteral("Q_GhsXs"), this)),
      Q_Glist7(new foundation::NamedQuery(c.db, QStringLiteral("Q_Glist7"), this)),
      printRows_(new foundation::NamedQuery(c.db, QStringLiteral("ghsdzd"), this))
{
    // The queries are created in the initializer list because the tab builders hand them to their
    // grids. Q_GoodsList and Q_GoodsList2 are separate objects under one query name, so the
    // document lines on the first tab and the purchase flow on the second keep their own rows.
    setObjectName(QStringLiteral("TF_WlzwGhs"));
    setWindowTitle(QStringLiteral("往来账务(供货商)"));
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    // The tab pointers are kept because the rest of the class compares cxPage->currentWidget()
    // with them instead of using tab numbers, so reordering the tabs would not break that code.
    cxTab1 = buildTab1();
    cxTab2 = buildTab2();
    cxTab3 = buildTab3();
    cxPage->addTab(cxTab1, QStringLiteral("供货商所有单据"));
    cxPage->addTab(cxTab2, QStringLiteral("供货商供货情况"));
    cxPage->addTab(cxTab3, QStringLiteral("供货商商品销售情况"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxPage);

    // The supplier panel floats over whichever tab asks for it.
    RzPanel_Ghs1 = new ui::PartnerChooser(db_, ui::PartnerChooser::Kind::Supplier, this);
    RzPanel_Ghs1->setObjectName(QStringLiteral("RzPanel_Ghs1"));
    RzPanel_Ghs1->grid().setObjectName(QStringLiteral("cxGrid2GhsView"));
    RzPanel_Ghs1->setModifyAllowed(false);
    // The tab's supplier box filters it, not a box of its own.
    RzPanel_Ghs1->hideSearch();
    // findChild gives null if the panel has no such button, and then the renaming is skipped.
    if (auto* b = RzPanel_Ghs1->findChild<QPushButton*>(QStringLiteral("btnOK"))) b->setObjectName(QStringLiteral("btnGhs1OK"));
    if (auto* b = RzPanel_Ghs1->findChild<QPushButton*>(QStringLiteral("btnExit"))) b->setObjectName(QStringLiteral("btnGhs1Exit"));
    RzPanel_Ghs1->resize(560, 260);
    RzPanel_Ghs1->hide();

    // Needs the grids for their context menus, and has to come before the action table, which
    // refers to N_ChaKan, N_Export and N_Export23.
    buildMenus();
    resize(1000, 650);

    actions_ = new ui::FormActions(*this, statementActions, db_, s_);
    // After the table's filter, so F5 and Esc reach the supplier panel first while it is up.
    installEventFilter(this);
    // The boxes need the filter of their own because a key press goes to the widget with the focus
    // first; this lets eventFilter see F5 and Escape before the box does.
    for (ui::KeyBox* box : {tGhsName, tghsname1, tGhsName3}) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) { supplierTyped(box, t); });
    }
    // tghsname1 has no such connection, because eventFilter handles its Enter key and swallows it.
    connect(tGhsName3, &QLineEdit::returnPressed, this, &TF_WlzwGhs::searchSales);
    // The tab signal is connected last, after the pages were added. Connected earlier, the first
    // addTab would already change the current tab and call tabChanged on a half-built window.
    connect(RzPanel_Ghs1, &ui::PartnerChooser::chosen, this, &TF_WlzwGhs::supplierChosen);
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_WlzwGhs::tabChanged);
}

TF_WlzwGhs::~TF_WlzwGhs()
{
    // The queries go before the grids that show them; nothing may react to that any more.
    for (ui::Grid* g : findChildren<ui::Grid*>()) {
        // The grid's signals to this window are cut before the model is taken away. The other way
        // round, losing the rows could call showDocumentLines while the window is being destroyed.
        g->disconnect(this);
        g->setModel(nullptr);
    }
}

QWidget* TF_WlzwGhs::buildTab1()
{
    // Builds the document tab: filters on top, buttons below, then a stack that shows either
    // documents with their lines or the freight summary. Initial states are set before signals are
    // connected, so building the tab starts no search.
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab1"));
    period1 = periodBox("tdate1", "tdate2", "btnMenu", s_, tab);
    tGhsName = keyBox("tGhsName", tab);
    btnGhsSele = dotsButton("btnGhsSele", tab);
    tKey1 = keyBox("tKey1", tab);
    btnSearch2 = ui::actionButton("btnSearch2", "查询(F2)", tab);
    RzGroupBox_Kdd = new QGroupBox(tab);
    RzGroupBox_Kdd->setObjectName(QStringLiteral("RzGroupBox_Kdd"));
    // Both buttons have the group box as parent, which makes them exclude each other. FormActivate
    // hides the whole box when the session shows no freight, which leaves the document list as the
    // choice.
    rDjb = radio("rDjb", "单据表", RzGroupBox_Kdd);
    rFyb = radio("rFyb", "费用汇总表", RzGroupBox_Kdd);
    rDjb->setChecked(true);
    auto* kinds = new QHBoxLayout(RzGroupBox_Kdd);
    kinds->addWidget(rDjb);
    kinds->addWidget(rFyb);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("往来时间："), tab));
    filters->addWidget(period1);
    filters->addWidget(new QLabel(QStringLiteral("供货商名称："), tab));
    filters->addWidget(tGhsName, 1);
    filters->addWidget(btnGhsSele);
    filters->addWidget(new QLabel(QStringLiteral("单据号："), tab));
    filters->addWidget(tKey1);
    filters->addWidget(btnSearch2);
    filters->addWidget(RzGroupBox_Kdd);

    auto* buttons = new QHBoxLayout;
    // These buttons have no members of their own. The action table refers to them by name, and
    // FormActivate and btn_GuoLvClick look two of them up with findChild, so a changed name has to
    // be changed there too.
    for (auto [name, caption] : {std::pair{"btn_ChaKan", "查看单据"}, std::pair{"btn_Fukuan", "采购付款"},
                                 std::pair{"btn_GuoLv", "数据过滤"}, std::pair{"btn_Export", "导出"},
                                 std::pair{"btn_Prin", "打印"}, std::pair{"btn_Exit", "退出"}})
        buttons->addWidget(ui::actionButton(name, caption, tab));
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("日期排列："), tab));
    comSort = sortCombo("comSort", tab);
    buttons->addWidget(comSort);

    cxGrid1View = keylessGrid("cxGrid1View", statementDocumentColumns,
                              {GridFooter::count(QStringLiteral("ghs_name")), amountSum("yfje"), amountSum("sfje"), amountSum("wfje"),
                               amountSum("yhje"), amountSum("hkje"), amountSum("j_bzf"), amountSum("j_yf")},
                              Q_GhsDJ, tab);
    // Here the document number does identify a row, and reloadDocumentsOn uses the same field to
    // find a document again after a payment.
    cxGrid1View->setKeyField(QStringLiteral("djh"));
    // Marks non-zero payments in blue and non-zero debts in red. A row with hkje 200 and wfje 50
    // gets one cell of each colour; with wfje 0 that cell falls through to the invalid QColor, as
    // do the other fields.
    cxGrid1View->setCellColour([](const ui::GridRow& row, const QString& field) {
        if (field == QLatin1String("hkje") && row.number(field) != 0) return QColor(Qt::blue);
        if (field == QLatin1String("wfje") && row.number(field) != 0) return ui::cxStyleRed();
        return QColor();
    });
    Label4 = new QLabel(tab);
    Label4->setObjectName(QStringLiteral("Label4"));
    cxGrid11View = keylessGrid("cxGrid11View", statementLineColumns,
                               {GridFooter::count(QStringLiteral("g_sn")), amountSum("gl_zje"), quantitySum("gl_sl"), amountSum("gl_je"),
                                amountSum("gl_taxje")},
                               Q_GoodsList, tab);
    // The caption and the line grid share one panel so that resizeEvent can set the height of both
    // at once.
    linePanel = new QWidget(tab);
    linePanel->setObjectName(QStringLiteral("RzPanel_Lines"));
    auto* lineLayout = new QVBoxLayout(linePanel);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    auto* lineCaption = new QHBoxLayout;
    lineCaption->addWidget(new QLabel(QStringLiteral("单据的详细信息："), linePanel));
    lineCaption->addWidget(Label4, 1);
    lineLayout->addLayout(lineCaption);
    lineLayout->addWidget(cxGrid11View, 1);
    // A starting height that matches the initial window height of 650; resizeEvent recalculates it
    // later.
    linePanel->setFixedHeight(230);

    auto* documents = new QWidget(tab);
    auto* documentsLayout = new QVBoxLayout(documents);
    documentsLayout->setContentsMargins(0, 0, 0, 0);
    documentsLayout->addWidget(cxGrid1View, 1);
    documentsLayout->addWidget(linePanel);
    cxGrid13View = keylessGrid("cxGrid13View", freightColumns,
                               {GridFooter::count(QStringLiteral("ghs_name")), amountSum("yfje"), quantitySum("sl"), amountSum("yf"),
                                amountSum("bzf")},
                               Q_KhQk, tab);
    // The order of the pages is used by number: searchDocuments selects 0 for the documents and 1
    // for the freight summary.
    views1 = new QStackedWidget(tab);
    views1->addWidget(documents);
    views1->addWidget(cxGrid13View);

    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(views1, 1);

    // Selecting a document loads its lines, which ties the lower grid to the upper one. The lambda
    // drops whatever arguments the signal carries.
    connect(cxGrid1View, &ui::Grid::currentRowChanged, this, [this] { showDocumentLines(); });
    connect(cxGrid1View, &ui::Grid::activated, this, [this] { btn_ChaKanClick(); });
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { searchDocuments(); });
    // Switching the pair makes both buttons emit toggled, one with true and one with false. Acting
    // on true alone gives one search for one click.
    connect(rDjb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) searchDocuments();
    });
    connect(rFyb, &QRadioButton::toggled, this, [this](bool on) {
        if (on) searchDocuments();
    });
    connect(period1, &ui::PeriodBox::periodChosen, this, [this] { searchDocuments(); });
    return tab;
}

QWidget* TF_WlzwGhs::buildTab2()
{
    // Builds the purchase tab. It has its own period, supplier box and sort order, independent of
    // the first tab; the chosen supplier number in the session is shared.
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab2"));
    period2 = periodBox("tdate11", "tdate12", "btnMenu1", s_, tab);
    tghsname1 = keyBox("tghsname1", tab);
    tghsname1->setPlaceholderText(QStringLiteral("回车键开始查询"));
    sBtnGhs1 = dotsButton("sBtnGhs1", tab);
    btnSearch11 = ui::actionButton("btnSearch11", "查询(F2)", tab);
    // Both radio buttons have the tab as parent, so Qt lets one of them be checked at a time, and
    // rHzb alone tells which view is wanted.
    rLsb = radio("rLsb", "流水表", tab);
    rHzb = radio("rHzb", "汇总表", tab);
    rHzb->setChecked(true);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询时间："), tab));
    filters->addWidget(period2);
    filters->addWidget(new QLabel(QStringLiteral("供货商名称："), tab));
    filters->addWidget(tghsname1, 1);
    filters->addWidget(sBtnGhs1);
    filters->addWidget(btnSearch11);
    filters->addWidget(rLsb);
    filters->addWidget(rHzb);
    auto* buttons = new QHBoxLayout;
    for (auto [name, caption] : {std::pair{"btn_Search1", "高级查询"}, std::pair{"btn_Export1", "导出"},
                                 std::pair{"btn_Prin1", "打印"}, std::pair{"btn_Exit1", "退出"}})
        buttons->addWidget(ui::actionButton(name, caption, tab));
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("日期排列："), tab));
    comSort2 = sortCombo("comSort2", tab);
    buttons->addWidget(comSort2);

    // The two grids read different queries, so switching between summary and flow does not
    // overwrite the rows of the other one. searchPurchases has to open the query that belongs to
    // the visible page.
    cxGrid21View = keylessGrid("cxGrid21View", purchaseSummaryColumns,
                               countBeside("g_sn", "g_name",
                                           {quantitySum("sl"), amountSum("zje"), quantitySum("g_kc"), amountSum("taxje"), amountSum("je")}),
                               Q_GHsGh, tab);
    cxGrid22View = keylessGrid("cxGrid22View", flowGridColumns(false),
                               {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("gl_sl"), amountSum("gl_zje"), amountSum("gl_je"),
                                amountSum("gl_taxje")},
                               Q_GoodsList2, tab);
    // Page 0 is the summary and page 1 the flow; searchPurchases selects them by number.
    views2 = new QStackedWidget(tab);
    views2->addWidget(cxGrid21View);
    views2->addWidget(cxGrid22View);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(views2, 1);

    connect(rHzb, &QRadioButton::toggled, this, [this] { searchPurchases(); }); // one toggle for both buttons
    connect(comSort2, &QComboBox::currentIndexChanged, this, [this] { searchPurchases(); });
    connect(period2, &ui::PeriodBox::periodChosen, this, [this] { searchPurchases(); });
    return tab;
}

QWidget* TF_WlzwGhs::buildTab3()
{
    // Builds the sales tab. It resembles the purchase tab but has no sort box, so searchSales
    // leaves the descending flag as queryOf returns it.
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("cxTab3"));
    period3 = periodBox("tdate31", "tdate32", "btnMenu3", s_, tab);
    tGhsName3 = keyBox("tGhsName3", tab);
    tGhsName3->setPlaceholderText(QStringLiteral("回车键开始查询"));
    btnGhsSele3 = dotsButton("btnGhsSele3", tab);
    btnSearch3 = ui::actionButton("btnSearch3", "查询(F2)", tab);
    rLsb3 = radio("rLsb3", "流水表", tab);
    rHzb3 = radio("rHzb3", "汇总表", tab);
    rHzb3->setChecked(true);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询时间："), tab));
    filters->addWidget(period3);
    filters->addWidget(new QLabel(QStringLiteral("供货商名称："), tab));
    filters->addWidget(tGhsName3, 1);
    filters->addWidget(btnGhsSele3);
    filters->addWidget(btnSearch3);
    filters->addWidget(rLsb3);
    filters->addWidget(rHzb3);
    auto* buttons = new QHBoxLayout;
    for (auto [name, caption] : {std::pair{"btn_Search3", "高级查询"}, std::pair{"btn_Export3", "导出"},
                                 std::pair{"btn_Prin3", "打印"}, std::pair{"btn_Exit3", "退出"}})
        buttons->addWidget(ui::actionButton(name, caption, tab));
    buttons->addStretch(1);

    // The margin rate lrl gets no footer. Percentages do not add up: 10% on one article and 30% on
    // another say nothing about the whole list without the amounts behind them.
    cxGrid31View = keylessGrid("cxGrid31View", salesSummaryColumns,
                               countBeside("g_sn", "gname",
                                           {quantitySum("xssl"), amountSum("xsje"), amountSum("xslr"), quantitySum("gkc"), amountSum("taxje"),
                                            amountSum("je")}),
                               Q_GhsXs, tab);
    cxGrid32View = keylessGrid("cxGrid32View", flowGridColumns(true),
                               {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("gl_sl"), amountSum("gl_zje"), amountSum("gl_lr"),
                                amountSum("gl_taxje"), amountSum("gl_je")},
                               Q_Glist7, tab);
    // Same page order as on the purchase tab, summary first, and searchSales depends on it.
    views3 = new QStackedWidget(tab);
    views3->addWidget(cxGrid31View);
    views3->addWidget(cxGrid32View);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(views3, 1);

    // toggled fires on rHzb3 for either choice, since checking rLsb3 unchecks it, so one
    // connection covers both directions.
    connect(rHzb3, &QRadioButton::toggled, this, [this] { searchSales(); });
    connect(period3, &ui::PeriodBox::periodChosen, this, [this] { searchSales(); });
    return tab;
}

void TF_WlzwGhs::buildMenus()
{
    // N_ChaKan and N_Export get no connection here because the action table runs them. The payment
    // entry and the filter entries are not in that table and are connected directly.
    documentMenu_ = new QMenu(this);
    namedAction(documentMenu_, "N_ChaKan", "查看单据(&X)");
    QAction* pay = namedAction(documentMenu_, "N_Fukuan", "单据付款(&Y)");
    connect(pay, &QAction::triggered, this, &TF_WlzwGhs::btn_FukuanClick);
    QMenu* docFilters = documentMenu_->addMenu(QStringLiteral("单据过滤(&Z)"));
    const std::pair<const char*, const char*> submenu[] = {
        {"N_All", "所有单据(&W)"}, {"N_Jhd", "进货单(&X)"}, {"N_Thd", "退货单(&Y)"}, {"N_Yhd", "优惠单(&Z)"}};
    const DocFilter submenuFilters[] = {DocFilter::All, DocFilter::Receipts, DocFilter::Returns, DocFilter::Discounted};
    // The two arrays belong together by position, and the loop bound is their length, so an added
    // entry needs all three changed. The filter is copied into the lambda because the arrays are
    // gone when this method returns.
    for (int i = 0; i < 4; ++i)
        connect(namedAction(docFilters, submenu[i].first, submenu[i].second), &QAction::triggered, this,
                [this, f = submenuFilters[i]] { filterDocuments(f); });
    namedAction(documentMenu_, "N_Export", "导出为Excel(&E)");
    // Evaluated whenever the menu opens, so the entry follows the session's current payment rule
    // and not the one in force when the window was built.
    connect(documentMenu_, &QMenu::aboutToShow, this, [this, pay] { pay->setEnabled(paymentShown(s_)); });
    // The callback ties the menu to hasDocuments, as all of its entries work on listed documents.
    cxGrid1View->setContextMenu(documentMenu_, [this] { return hasDocuments(); });

    filterMenu_ = new QMenu(this);
    const std::pair<const char*, const char*> items[] = {{"M_All", "所有单据(&V)"},
                                                         {"M_Jhd", "进货单(&W)"},
                                                         {"M_Thd", "退货单(&X)"},
                                                         {"M_Qk", "欠款单据查询(&Y)"},
                                                         {"M_Yh", "优惠单据查询(&Z)"}};
    // Goes with items by position, in the same way as the submenu above, and adds the filter for
    // documents that still have a debt.
    const DocFilter filters[] = {DocFilter::All, DocFilter::Receipts, DocFilter::Returns, DocFilter::Owing, DocFilter::Discounted};
    for (int i = 0; i < 5; ++i)
        connect(namedAction(filterMenu_, items[i].first, items[i].second), &QAction::triggered, this,
                [this, f = filters[i]] { filterDocuments(f); });

    exportMenu_ = new QMenu(this);
    namedAction(exportMenu_, "N_Export23", "导出为Excel(&E)");
    // The four goods grids share one menu. Its export entry needs no grid of its own, because
    // exportActive asks activeGrid which one is in view.
    for (ui::Grid* g : {cxGrid21View, cxGrid22View, cxGrid31View, cxGrid32View}) g->setContextMenu(exportMenu_);
}

// ---- activation and keys --------------------------------------------------------------------

void TF_WlzwGhs::hideEvent(QHideEvent* event)
{
    // Closes all the queries so that a hidden window holds no result sets. Nothing is lost for
    // good: FormActivate searches the first tab again, and tabChanged does so for the other two
    // when they are entered.
    for (foundation::NamedQuery* q : {Q_GhsDJ, Q_GoodsList, Q_KhQk, Q_GHsGh, Q_GoodsList2, Q_GhsXs, Q_Glist7, printRows_}) q->close();
    QDialog::hideEvent(event);
}

void TF_WlzwGhs::FormActivate()
{
    // Brings the window back to a known state: first tab, document list, current month. The resets
    // come before the search at the end because searchDocuments reads all of them.
    tKey1->clear();
    {
        // Without the blockers, each reset would set off its own handler: the radio button would
        // search with the old period, and the tab change would run tabChanged.
        const QSignalBlocker quiet(rDjb), quietToo(rFyb), tabs(cxPage);
        rDjb->setChecked(true);
        views1->setCurrentIndex(0);
        cxPage->setCurrentWidget(cxTab1);
    }
    // All three tabs start with the same month, counted from the session's date.
    const ui::DateRange month = ui::periodRange(ui::Period::ThisMonth, s_.clock.date());
    for (ui::PeriodBox* p : {period1, period2, period3}) p->setRange(month);
    if (!s_.formKey.isEmpty()) {
        // The overview hands over the name; formSupplierNo already holds its supplier (names may repeat).
        tGhsName->setText(s_.formKey);
        // The name is meant for one activation. Left in place, it would overwrite the supplier box
        // again the next time the window is activated.
        s_.formKey.clear();
    }
    // The other supplier methods filter, scan and show the panel's grid as this call leaves it.
    // The panel is hidden straight away, as it should appear when a box or button asks for it.
    RzPanel_Ghs1->open(s_, QStringLiteral("0"));
    RzPanel_Ghs1->hide();
    // The result of findChild is used without a null test, so the button must keep this name and
    // stay a QPushButton.
    findChild<QPushButton*>(QStringLiteral("btn_Fukuan"))->setVisible(paymentShown(s_));
    RzGroupBox_Kdd->setVisible(freightShown(s_));
    // Column visibility depends on the user's rights and settings, so it is applied on each
    // activation. The panel's grid is left out; the panel received the session in open().
    for (ui::Grid* g : findChildren<ui::Grid*>())
        if (g != &RzPanel_Ghs1->grid()) g->applySession(s_);
    searchDocuments();
    actions_->refresh();
}

bool TF_WlzwGhs::eventFilter(QObject* watched, QEvent* event)
{
    // Enter searches and goes no further: with candidates offered, the panel's 确定 would
    // otherwise take the first of them at once.
    if (event->type() == QEvent::KeyPress && watched == tghsname1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchPurchases();
            // Returning true ends the event here, so the box and the dialog do not see this Enter.
            return true;
        }
    }
    // Reached while the supplier panel is up, for keys that arrive at the window or one of the
    // three supplier boxes. Returning true keeps F5 and Escape from the box and from the action
    // table, where Escape would close the whole window.
    if (event->type() == QEvent::KeyPress && RzPanel_Ghs1->isVisible() &&
        (watched == this || watched == tGhsName || watched == tghsname1 || watched == tGhsName3)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F5) {
            // choose() needs a row to take. With an empty list the key is still swallowed and the
            // panel stays open.
            if (RzPanel_Ghs1->grid().rowCount() > 0) RzPanel_Ghs1->choose();
            return true;
        }
        if (key == Qt::Key_Escape) {
            RzPanel_Ghs1->leave();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_WlzwGhs::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Up to a height of 650 the lines keep 230 pixels. Above that they get half of what remains
    // after 270: at a height of 1000 that is (1000 - 270) / 2 = 365.
    linePanel->setFixedHeight(height() <= 650 ? 230 : (height() - 270) / 2);
}

void TF_WlzwGhs::btnExitClick()
{
    close();
}

// ---- supplier panel -------------------------------------------------------------------------

ui::KeyBox* TF_WlzwGhs::activeSupplierBox() const
{
    // Any tab other than the second and third falls through to the first tab's box, so the result
    // is never null once the tabs are built.
    if (cxPage->currentWidget() == cxTab2) return tghsname1;
    if (cxPage->currentWidget() == cxTab3) return tGhsName3;
    return tGhsName;
}

void TF_WlzwGhs::supplierTyped(ui::KeyBox* box, const QString& text)
{
    // One text is looked for in name, short code and number at once, so the user need not say
    // which of them was typed.
    RzPanel_Ghs1->grid().setFilter(text.trimmed(), {QString::fromLatin1(supplierNameField), QString::fromLatin1(supplierCodeField),
                                                    QString::fromLatin1(supplierNoField)});
    // The box sits inside a tab and the panel is a child of the window, so the point has to be
    // translated. A y equal to the box's height puts the panel directly below it, and raise()
    // lifts it above the tabs.
    RzPanel_Ghs1->move(box->mapTo(this, QPoint(0, box->height())));
    RzPanel_Ghs1->show();
    RzPanel_Ghs1->raise();
}

// A typed supplier counts only when the text names one supplier: the one chosen already (names
// may repeat), or the only one whose name, number or short code it is. Other candidates are
// offered in the panel to pick from; a text that names no supplier is said so, instead of
// querying whichever supplier was chosen before.
TF_WlzwGhs::TypedSupplier TF_WlzwGhs::takeTypedSupplier(ui::KeyBox* box)
{
    // Taken means formSupplierNo holds the supplier and the panel is closed. Offered means the
    // panel is open and waits for a choice. Unknown means the user has been told that nothing
    // matched. formSupplierNo changes in the Taken case alone, so the caller must not search with
    // it after the other two.
    const QString nameField = QString::fromLatin1(supplierNameField);
    const QString noField = QString::fromLatin1(supplierNoField);
    const QString codeField = QString::fromLatin1(supplierCodeField);
    const QString typed = box->text().trimmed();
    // Comparisons use the sanitized text; the untouched one is kept for the message, so users see
    // what they typed.
    const QString text = foundation::sanitizeText(typed);
    // Reads the chosen supplier afresh by number. If two suppliers share a name and the second was
    // picked from the panel, its name still matches here and the choice stands, whereas the scan
    // below would find two and ask again.
    if (!s_.formSupplierNo.isEmpty()) {
        const foundation::Record current =
            foundation::readRecord(db_, QStringLiteral("SELECT ghs_sn, ghs_name FROM qvd_ghsxx WHERE ghs_sn=? ORDER BY id LIMIT 1"),
                                   {s_.formSupplierNo});
        if (!current.isEmpty() && (current.text(nameField) == text || current.text(noField) == text)) return TypedSupplier::Taken;
    }
    // Reuses the typing handler to filter the list, which also shows the panel. The branches below
    // that do not offer a choice therefore hide it again.
    supplierTyped(box, text);
    ui::Grid& list = RzPanel_Ghs1->grid();
    int exact = -1;
    int exactCount = 0;
    // Counts full matches among the filtered rows. Name and number must agree exactly, the short
    // code regardless of case. A row counts once even if several of its fields match.
    for (int r = 0; r < list.rowCount(); ++r) {
        const ui::GridRow row = list.row(r);
        if (row.text(nameField) == text || row.text(noField) == text || row.text(codeField).compare(text, Qt::CaseInsensitive) == 0) {
            exact = r;
            ++exactCount;
        }
    }
    // One full match wins over partial ones: if "AB" is the short code of one supplier and merely
    // part of two other names, the first is taken. With two full matches the count is 2 and the
    // user has to choose.
    if (exactCount == 1) {
        RzPanel_Ghs1->hide();
        const ui::GridRow row = list.row(exact);
        s_.formSupplierNo = row.text(noField);
        // Replaces a typed number or code by the name, so the next search recognises the supplier
        // in the first check and need not scan the list. setText does not emit textEdited, so the
        // panel stays closed.
        box->setText(row.text(nameField));
        return TypedSupplier::Taken;
    }
    // exactCount is 0 here as well, since the scan had no rows to look at. formSupplierNo keeps
    // its old value, which is why the caller must not go on.
    if (list.rowCount() == 0) {
        RzPanel_Ghs1->hide();
        ui::msg().notice(QStringLiteral("没有找到供货商“") + typed + QStringLiteral("”，请重新输入或选择供货商！"));
        return TypedSupplier::Unknown;
    }
    // Puts the focus on the first candidate, so the user can pick one with the keyboard. The
    // search resumes through supplierChosen.
    list.setCurrentRow(0);
    list.setFocus();
    return TypedSupplier::Offered;
}

void TF_WlzwGhs::btnGhsSeleClick()
{
    ui::KeyBox* box = activeSupplierBox();
    // On the first tab the button lists the suppliers unfiltered. On the other two, a filter left
    // by earlier typing stays in force.
    if (box == tGhsName) RzPanel_Ghs1->grid().clearFilter();
    RzPanel_Ghs1->move(box->mapTo(this, QPoint(0, box->height())));
    RzPanel_Ghs1->show();
    RzPanel_Ghs1->raise();
    RzPanel_Ghs1->grid().setFocus();
}

void TF_WlzwGhs::supplierChosen(const QString& number, const QString& name)
{
    // The number has to be stored before the search at the end, which reads it from the session.
    // The box is filled by setText, which does not count as typing and so does not reopen the
    // panel.
    s_.formSupplierNo = number;
    RzPanel_Ghs1->hide();
    activeSupplierBox()->setText(name);
    searchActiveTab();
}

void TF_WlzwGhs::searchActiveTab()
{
    // F2, a choice in the panel and the goods key dialog all come through here, so they act on the
    // tab in view.
    if (cxPage->currentWidget() == cxTab2) searchPurchases();
    else if (cxPage->currentWidget() == cxTab3) searchSales();
    else searchDocuments();
}

StatementQuery TF_WlzwGhs::queryOf(ui::PeriodBox* period) const
{
    // Fills in what the three tabs have in common: the bounds of the period and the operator that
    // the session prescribes for them. Supplier, goods or document key and sort order are added by
    // the calling search.
    const ui::PeriodBounds b = period->bounds();
    StatementQuery q;
    q.from = b.from;
    q.to = b.to;
    q.boundOperator = warehouseBoundOperator(s_);
    return q;
}

// ---- tab 1 ----------------------------------------------------------------------------------

bool TF_WlzwGhs::hasDocuments() const
{
    // False for the freight summary too, even if the hidden document grid still has rows. Viewing,
    // paying and printing the statement rest on this.
    return rDjb->isChecked() && cxGrid1View->rowCount() > 0;
}

void TF_WlzwGhs::searchDocuments()
{
    Label4->clear();
    RzPanel_Ghs1->hide();
    StatementQuery q = queryOf(period1);
    // The text decides whether to restrict by supplier, while the number comes from the session.
    // With an empty box a supplier chosen earlier is ignored.
    if (!foundation::sanitizeText(tGhsName->text().trimmed()).isEmpty()) q.supplierNo = s_.formSupplierNo;
    q.key = foundation::sanitizeText(tKey1->text().trimmed());
    q.descending = comSort->currentIndex() == 1;
    views1->setCurrentIndex(rDjb->isChecked() ? 0 : 1);
    if (rDjb->isChecked()) {
        // Keeps the query behind the list on screen. Printing uses it later, when the supplier box
        // or the session's supplier may already have changed.
        listed_ = q;
        const foundation::SqlCondition list = statementDocuments(q);
        foundation::openQuery(*Q_GhsDJ, list.text, list.values);
        // Without a current row there would be nothing to load lines for, so the first one is
        // selected if the grid has not chosen any.
        if (cxGrid1View->rowCount() > 0 && cxGrid1View->currentRow() < 0) cxGrid1View->setCurrentRow(0);
        // Called directly as well as through currentRowChanged: if the new list has the same row
        // position selected, there may be no signal, and the old lines would stay.
        showDocumentLines();
        if (isVisible()) cxGrid1View->setFocus();
    } else {
        // The freight summary has no line grid. The document query and listed_ stay as they were.
        const foundation::SqlCondition summary = freightSummary(q);
        foundation::openQuery(*Q_KhQk, summary.text, summary.values);
    }
    // The handlers that lead here are connected in buildTab1, before the constructor creates
    // actions_, hence the test.
    if (actions_) actions_->refresh();
}

void TF_WlzwGhs::reloadDocumentsOn(const QString& number)
{
    // Loads the amounts anew and returns to the same document. If it no longer meets the
    // conditions, locate fails and the row selected by searchDocuments stays.
    searchDocuments();
    if (cxGrid1View->locate(QStringLiteral("djh"), number)) showDocumentLines();
}

void TF_WlzwGhs::showDocumentLines()
{
    // Without a current document, the lines and caption of the previous one are removed, for
    // example when a filter has emptied the list.
    if (cxGrid1View->rowCount() == 0 || cxGrid1View->currentRow() < 0) {
        Label4->clear();
        Q_GoodsList->close();
        return;
    }
    const ui::GridRow row = cxGrid1View->current();
    const QString number = row.text(QStringLiteral("djh"));
    // Ends up as number, blank, supplier, and for receipts and returns the warehouse. Kinds are
    // compared by address, so a number of no known kind matches neither case and keeps the short
    // form.
    QString label = number + QLatin1Char(' ') + row.text(QStringLiteral("ghs_name"));
    if (const foundation::DocumentKind* k = foundation::kindOfNumber(number); k == &foundation::kinds::purchaseReceipt())
        label += QStringLiteral("  入货仓库：") + row.text(QStringLiteral("ck_name"));
    else if (k == &foundation::kinds::purchaseReturn())
        label += QStringLiteral("  出货仓库：") + row.text(QStringLiteral("ck_name"));
    Label4->setText(label);
    const foundation::SqlCondition lines = documentLines(number);
    foundation::openQuery(*Q_GoodsList, lines.text, lines.values);
}

void TF_WlzwGhs::filterDocuments(DocFilter f)
{
    // Works on the rows already loaded, without a new database search. All leaves the filter
    // empty, which brings every loaded document back.
    ui::GridFilter filter;
    switch (f) {
    case DocFilter::All:
        break;
    case DocFilter::Receipts:
        // Recognises the kind by its prefix within the document number, as the comparison is made
        // on djh and not on a field for the kind.
        filter.push_back(
            ui::GridCondition::containsAny(QString::fromLatin1(foundation::kinds::purchaseReceipt().prefix), {QStringLiteral("djh")}));
        break;
    case DocFilter::Returns:
        filter.push_back(
            ui::GridCondition::containsAny(QString::fromLatin1(foundation::kinds::purchaseReturn().prefix), {QStringLiteral("djh")}));
        break;
    case DocFilter::Owing:
        filter.push_back(ui::GridCondition::nonZero(QStringLiteral("wfje")));
        break;
    case DocFilter::Discounted:
        filter.push_back(ui::GridCondition::nonZero(QStringLiteral("yhje")));
        break;
    }
    cxGrid1View->setFilter(filter);
    // The filter may have removed the selected document. Then a remaining row is selected, and the
    // lines below are loaded for it or cleared.
    if (cxGrid1View->rowCount() > 0 && cxGrid1View->currentRow() < 0) cxGrid1View->setCurrentRow(0);
    showDocumentLines();
    actions_->refresh();
}

void TF_WlzwGhs::btn_GuoLvClick()
{
    // The menu's filters apply to the document list, so nothing opens while the freight summary is
    // shown.
    if (!rDjb->isChecked()) return;
    QWidget* button = findChild<QPushButton*>(QStringLiteral("btn_GuoLv"));
    // The menu is a window of its own and needs screen coordinates; the button's height places it
    // just below the button.
    filterMenu_->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TF_WlzwGhs::btn_ChaKanClick()
{
    // The action table disables the button without documents, but activating a grid row calls this
    // method directly, so it has to check for itself.
    if (!hasDocuments()) return;
    showPurchaseDocument(forms_, cxGrid1View->currentValue(QStringLiteral("djh")).toString());
}

void TF_WlzwGhs::btn_FukuanClick()
{
    if (rFyb->isChecked()) {
        ui::msg().notice(QString::fromUtf8(paymentOnListOnly));
        return;
    }
    if (!hasDocuments()) return;
    const QString number = cxGrid1View->currentValue(QStringLiteral("djh")).toString();
    // Despite its name, formGoodsNo carries the document number to the payment form. formResult is
    // emptied first, so a value in it afterwards can only come from this run.
    s_.formGoodsNo = number;
    s_.formResult.clear();
    forms_.exec(QStringLiteral("TF_Yfkgl_Fk"));
    // Reloads when the payment form has left a result, so paid and owed amounts are current and
    // the same document is selected again. An empty result leaves the list untouched.
    if (!s_.formResult.isEmpty()) reloadDocumentsOn(number);
}

bool TF_WlzwGhs::prepareStatement(platform::report::Report& r)
{
    // False tells the caller that there is nothing to print; the report has not been touched by
    // then.
    if (!hasDocuments()) return false;
    foundation::SqlCondition shown;
    try {
        // Turns the grid's filter into a condition for the database, so the printed statement
        // shows the same selection as the screen.
        shown = cxGrid1View->filterCondition();
    } catch (const std::invalid_argument&) {
        shown = {}; // a filter the list's fields cannot take: the statement shows every document
    }
    // Goes back to the query of the last search, not to the current inputs, and narrows it by the
    // grid's filter.
    foundation::SqlCondition rows = statementDocuments(listed_, shown);
    try {
        foundation::openQuery(*printRows_, rows.text, rows.values);
    } catch (const foundation::DbError&) {
        // If the database rejects the filtered query, the statement is tried again without the
        // filter. An error in this second attempt is not caught and reaches the caller.
        rows = statementDocuments(listed_);
        foundation::openQuery(*printRows_, rows.text, rows.values);
    }
    const QString supplier = foundation::sanitizeText(tGhsName->text().trimmed());
    const QString endDate = dateText(period1->to());
    // The balance of the supplier whose documents are listed (another tab may have chosen
    // another one since); a name typed without choosing a supplier has no ledger of its own.
    const double carried = supplier.isEmpty() ? supplierBalanceAt(db_, {}, endDate)
                           : listed_.supplierNo.isEmpty() ? 0
                                                          : supplierBalanceAt(db_, listed_.supplierNo, endDate);
    r.load(ui::reportFile(QStringLiteral("ghsdzd")));
    r.setVariable(QStringLiteral("bTitle"), statementTitle(supplier));
    // Rounded to the number of decimals set in the session: with totalDecimals "2", the balance is
    // given with two places.
    r.setVariable(QStringLiteral("sLjjeAll"), foundation::roundedText(carried, s_.totalDecimals.toInt()));
    r.setVariable(QStringLiteral("date1"), dateText(period1->from()));
    r.setVariable(QStringLiteral("date2"), endDate);
    // The report reads from printRows_, its own query, so paging through it does not move the
    // document list. The query must stay open until the report is finished.
    r.setDataset(QStringLiteral("ghsdzd"), printRows_);
    return true;
}

void TF_WlzwGhs::btn_PrinClick()
{
    // The freight summary has its own list report, and an empty one is not printed.
    if (rFyb->isChecked()) {
        if (cxGrid13View->rowCount() > 0) printFreight();
        return;
    }
    rp::Report r;
    if (!prepareStatement(r)) return;
    ui::previewReport(r);
    // The datasets are cleared before the query is closed, so the report no longer refers to
    // printRows_ when its rows go.
    r.clearDatasets();
    printRows_->close();
}

void TF_WlzwGhs::printFreight()
{
    // Prints the query that the grid shows, without running it again. The final false switches off
    // the record count that listReport adds by default.
    ui::previewListReport(listReport(s_, QStringLiteral("供货商消费统计表"), QStringLiteral("frxDBDataset6"),
                                     {{"ghs_name", "供货商名称", 70},
                                      {"yfje", "消费金额", 35, ColumnKind::Amount, true},
                                      {"sl", "消费数量", 30, ColumnKind::Quantity, true},
                                      {"yf", "运费", 30, ColumnKind::Amount, true},
                                      {"bzf", "包装费", 30, ColumnKind::Amount, true},
                                      {"j_yffs", "付费方式", 40}},
                                     QStringLiteral("统计日期："), false),
                          *Q_KhQk,
                          {{QStringLiteral("date1"), dateText(period1->from())}, {QStringLiteral("date2"), dateText(period1->to())}});
}

// ---- tabs 2 and 3 ---------------------------------------------------------------------------

void TF_WlzwGhs::tabChanged(int)
{
    // The panel was placed under the box of the tab just left, so it must not stay open over
    // another one.
    RzPanel_Ghs1->hide();
    if (cxPage->currentWidget() == cxTab2) {
        // The purchase tab gets the default supplier while its box is empty. Text already there is
        // kept, and searchPurchases resolves it again, since another tab may have changed the
        // session's supplier meanwhile.
        if (tghsname1->text().trimmed().isEmpty()) {
            s_.formSupplierNo = foundation::getDefaultSupplierNo(db_);
            tghsname1->setText(foundation::getDefaultSupplierName(db_));
            // Stays in force to the end of this block. Without it, checking the summary button
            // could search once by itself and again below.
            const QSignalBlocker quiet(rHzb);
            rHzb->setChecked(true);
        }
        searchPurchases();
    } else if (cxPage->currentWidget() == cxTab3) {
        // The second and third tabs share this key. Clearing it keeps a goods key entered for
        // purchases from silently narrowing the sales list. This tab also starts over with the
        // default supplier each time it is entered.
        advancedKey_.clear();
        s_.formSupplierNo = foundation::getDefaultSupplierNo(db_);
        tGhsName3->setText(foundation::getDefaultSupplierName(db_));
        {
            const QSignalBlocker quiet(rHzb3);
            rHzb3->setChecked(true);
        }
        searchSales();
    }
    // Needed for a return to the first tab as well, which runs no search but changes which actions
    // apply.
    actions_->refresh();
}

void TF_WlzwGhs::searchPurchases()
{
    RzPanel_Ghs1->hide();
    StatementQuery q = queryOf(period2);
    // An empty box skips the supplier check and leaves supplierNo as queryOf returned it, so here,
    // unlike on the sales tab, a supplier is not required.
    if (!foundation::sanitizeText(tghsname1->text().trimmed()).isEmpty()) {
        const TypedSupplier typed = takeTypedSupplier(tghsname1);
        if (typed == TypedSupplier::Unknown) {
            // Nothing listed rather than the last supplier's goods under a name that is nobody's.
            Q_GHsGh->close();
            Q_GoodsList2->close();
        }
        // For an offered choice the old rows stay on screen until the user picks a supplier, which
        // starts the search again. For an unknown name both lists have just been closed.
        if (typed != TypedSupplier::Taken) {
            if (actions_) actions_->refresh();
            return;
        }
        // Read after takeTypedSupplier, which may have just replaced the number.
        q.supplierNo = s_.formSupplierNo;
    }
    // Stays in effect for later searches until the goods key dialog changes it or the sales tab is
    // entered.
    q.key = advancedKey_;
    q.descending = comSort2->currentIndex() == 1;
    const bool summary = rHzb->isChecked();
    views2->setCurrentIndex(summary ? 0 : 1);
    // Page, condition and query must come from the same flag; a mix would open rows in the grid
    // that is not visible.
    const foundation::SqlCondition c = summary ? purchaseSummary(q) : purchaseFlow(q);
    foundation::openQuery(summary ? *Q_GHsGh : *Q_GoodsList2, c.text, c.values);
    if (actions_) actions_->refresh();
}

void TF_WlzwGhs::searchSales()
{
    RzPanel_Ghs1->hide();
    StatementQuery q = queryOf(period3);
    // This tab hands over the typed text itself, not the supplier number from the session, and
    // does not go through takeTypedSupplier.
    q.supplierText = foundation::sanitizeText(tGhsName3->text().trimmed());
    // Stops before a query is opened, so the rows of the last search remain.
    if (q.supplierText.isEmpty()) {
        ui::msg().notice(QString::fromUtf8(chooseSupplier));
        return;
    }
    q.key = advancedKey_;
    const bool summary = rHzb3->isChecked();
    views3->setCurrentIndex(summary ? 0 : 1);
    ui::Grid* grid = summary ? cxGrid31View : cxGrid32View;
    // Removes a filter left in the grid, so the new result is shown in full and not narrowed by a
    // choice made for the old one.
    grid->clearFilter();
    const foundation::SqlCondition c = summary ? salesSummary(q) : salesFlow(q);
    foundation::openQuery(summary ? *Q_GhsXs : *Q_Glist7, c.text, c.values);
    if (actions_) actions_->refresh();
}

void TF_WlzwGhs::advancedQuery(ui::PeriodBox* period, ui::KeyBox* box)
{
    // The dialog shows the supplier as a given condition, so one has to be entered first.
    if (box->text().trimmed().isEmpty()) {
        ui::msg().notice(QString::fromUtf8(chooseSupplier));
        return;
    }
    // Fetched under the same name that exec uses below, so the labels are set on the dialog that
    // is shown and the key can be read from it afterwards. Without such a form, nothing happens.
    auto* dialog = forms_.form<TF_WlzwGhs_GhsGh>(QStringLiteral("TF_WlzwGhs_GhsGh"));
    if (!dialog) return;
    // Empties the flag that btnOKClick sets; otherwise a leftover value would make a cancelled
    // dialog look confirmed.
    s_.runMode.clear();
    dialog->LCxsj->setText(dateText(period->from()) + QStringLiteral(" 至 ") + dateText(period->to()));
    dialog->LGhsName->setText(box->text());
    forms_.exec(QStringLiteral("TF_WlzwGhs_GhsGh"));
    if (s_.runMode.isEmpty()) return;
    // Reset once it has been read, as the session is shared and the value was meant for this call.
    s_.runMode.clear();
    // Confirming with an empty box stores an empty key, which is how an earlier goods key is taken
    // back.
    advancedKey_ = foundation::sanitizeText(dialog->key());
    searchActiveTab();
}

void TF_WlzwGhs::btn_Search1Click()
{
    advancedQuery(period2, tghsname1);
}

void TF_WlzwGhs::btn_Search3Click()
{
    advancedQuery(period3, tGhsName3);
}

bool TF_WlzwGhs::mayPrintPurchases() const
{
    // The printed purchase lists contain cost prices, so the action table enables the button for
    // users who may see those.
    return s_.canSeeCostPrice;
}

bool TF_WlzwGhs::mayPrintSales() const
{
    // Asks for both rights, unlike the purchase tab: this is the combination that the profit
    // columns of the sales grids require too.
    return s_.canSeeCostPrice && s_.canSeeSalesPrice;
}

void TF_WlzwGhs::btn_Prin1Click()
{
    // Used by the summary below. The flow report has no period header and is given no variables.
    const QHash<QString, QString> period{{QStringLiteral("date1"), dateText(period2->from())},
                                         {QStringLiteral("date2"), dateText(period2->to())}};
    if (rHzb->isChecked()) {
        // An empty list is not printed. The check uses the grid, while the report reads the query
        // behind it.
        if (cxGrid21View->rowCount() == 0) return;
        ui::previewListReport(listReport(s_, QStringLiteral("商品采购汇总表"), QStringLiteral("frxDBDataset5"),
                                         {{"g_sn", "商品编号", 28},
                                          {"g_name", "商品名称", 60},
                                          {"dw_name", "单位", 14},
                                          {"sl", "数量", 24, ColumnKind::Quantity, true},
                                          {"zje", "总金额", 30, ColumnKind::Amount, true},
                                          {"g_kc", "库存数量", 24, ColumnKind::Quantity},
                                          {"gg_name", "规格型号", 40},
                                          {"color_name", "颜色", 20}},
                                         QStringLiteral("查询日期：")),
                              *Q_GHsGh, period);
        return;
    }
    if (cxGrid22View->rowCount() == 0) return;
    // Without a period caption listReport leaves out the left header, so the empty variable list
    // leaves no placeholder unfilled.
    ui::previewListReport(listReport(s_, QStringLiteral("商品采购流水表"), QStringLiteral("frxDBDataset11"),
                                     {{"gl_kdrq", "开单日期", 22},
                                      {"gl_djh", "采购单号", 30},
                                      {"g_name", "商品名称", 50},
                                      {"gl_dj", "单价", 20, ColumnKind::Price},
                                      {"gl_sl", "数量", 20, ColumnKind::Quantity, true},
                                      {"gl_zje", "总金额", 26, ColumnKind::Amount, true},
                                      {"dw_name", "单位", 12},
                                      {"gg_name", "规格型号", 30},
                                      {"color_name", "颜色", 16},
                                      {"gl_bz", "备注", 50}},
                                     QString()),
                          *Q_GoodsList2, {});
}

void TF_WlzwGhs::btn_Prin3Click()
{
    // Goes into the printed title, from the box as it reads now.
    const QString supplier = foundation::sanitizeText(tGhsName3->text().trimmed());
    QHash<QString, QString> vars{{QStringLiteral("date1"), dateText(period3->from())}, {QStringLiteral("date2"), dateText(period3->to())}};
    if (rHzb3->isChecked()) {
        if (cxGrid31View->rowCount() == 0) return;
        // The title in the report is the placeholder [title], filled from vars: supplier "甲" gives
        // "甲商品销售情况". Summary and flow insert their own wording under the same key.
        vars.insert(QStringLiteral("title"), supplier + QStringLiteral("商品销售情况"));
        ui::previewListReport(listReport(s_, QStringLiteral("[title]"), QStringLiteral("frxDBDataset7"),
                                         {{"g_sn", "商品编号", 28},
                                          {"gname", "商品名称", 60},
                                          {"dwname", "单位", 14},
                                          {"xssl", "销售数量", 24, ColumnKind::Quantity, true},
                                          {"xsje", "销售总金额", 30, ColumnKind::Amount, true},
                                          {"gkc", "库存数量", 24, ColumnKind::Quantity},
                                          {"ggname", "商品规格", 40},
                                          {"gsccs", "生产厂商", 40}},
                                         QStringLiteral("统计日期：")),
                              *Q_GhsXs, vars);
        return;
    }
    if (cxGrid32View->rowCount() == 0) return;
    vars.insert(QStringLiteral("title"), supplier + QStringLiteral("商品销售流水表"));
    // Unlike the purchase flow, this one has a period caption, so it depends on date1 and date2 in
    // vars.
    ui::previewListReport(listReport(s_, QStringLiteral("[title]"), QStringLiteral("frxDBDataset8"),
                                     {{"gl_kdrq", "开单日期", 22},
                                      {"gl_djh", "销售单号", 30},
                                      {"g_name", "商品名称", 56},
                                      {"gl_dj", "单价", 22, ColumnKind::Price},
                                      {"gl_sl", "数量", 22, ColumnKind::Quantity, true},
                                      {"gl_zje", "总金额", 28, ColumnKind::Amount, true},
                                      {"dw_name", "单位", 12},
                                      {"gg_name", "规格型号", 34},
                                      {"color_name", "颜色", 18}},
                                     QStringLiteral("统计日期：")),
                          *Q_Glist7, vars);
}

// ---- export ---------------------------------------------------------------------------------

ui::Grid* TF_WlzwGhs::activeGrid() const
{
    // Has to agree with the page that the search methods select for the same radio button, or the
    // export would take the grid that is not in view. The line grid under the documents is not
    // among the results.
    if (cxPage->currentWidget() == cxTab2) return rHzb->isChecked() ? cxGrid21View : cxGrid22View;
    if (cxPage->currentWidget() == cxTab3) return rHzb3->isChecked() ? cxGrid31View : cxGrid32View;
    return rDjb->isChecked() ? cxGrid1View : cxGrid13View;
}

bool TF_WlzwGhs::hasActiveRows() const
{
    return activeGrid()->rowCount() > 0;
}

void TF_WlzwGhs::exportActive()
{
    // Does nothing for an empty list, whether it was started by a button, the menu or the shared
    // export entry.
    if (hasActiveRows()) activeGrid()->exportToExcel();
}

} // namespace tarv::purchasing
