/*
 * Describes the query centre for sales, exchanges and customer returns and opens its window.
 * Separate functions return the columns of the five grids, and salesCentreKind gathers them with
 * control names, texts, right numbers and query functions into one static description. TF_Xsdjcx
 * passes that description to the QueryCentre base and then stores its own names for the grids and
 * the page the base holds. The daily chart is an extra page, which the centre reaches through
 * plain functions that take a QWidget and cast it back to SalesChartPage.
 */
#include "sales/xsdjcx.h"

#include "sales/salesquery.h"
#include "sales/xsdjcx_chart.h"
#include "sales/xsth.h"

#include <QRadioButton>

namespace tarv::sales {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// Amounts the customer owes or pays carry the sales price right, while freight and packing do not
// and depend on freightColumnsShown instead. The field names must match those documentList
// selects.
std::vector<GridColumn> centreDocumentColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "rq", .caption = "开单日期", .width = 90},
        {.field = "kh_name", .caption = "客户名称", .width = 150},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "yfje", .caption = "应收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "sfje", .caption = "实收金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "wfje", .caption = "欠款金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "hkje", .caption = "回款金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total,
         .shown = ui::collectionColumnShown},
        {.field = "yhje", .caption = "优惠金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "ls_yf", .caption = "运费", .kind = ColumnKind::Total, .shown = ui::freightColumnsShown},
        {.field = "ls_bzf", .caption = "包装费", .kind = ColumnKind::Total, .shown = ui::freightColumnsShown},
        {.field = "ls_yffs", .caption = "付费方式", .shown = ui::freightColumnsShown},
        {.field = "ht_sn", .caption = "合同编号", .shown = ui::contractColumnShown},
        {.field = "gtype", .caption = "单据类型"},
        {.field = "checker", .caption = "审核人"},
        {.field = "chkrq", .caption = "审核日期", .width = 90},
        {.field = "u_name", .caption = "经办人"},
        {.field = "a_name", .caption = "操作员"},
        {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = ui::originalNoColumnShown},
        {.field = "dnote", .caption = "备注", .width = 150},
    };
}

std::vector<GridFooter> centreDocumentFooters()
{
    std::vector<GridFooter> f = {GridFooter::count(QStringLiteral("gl_djh"))};
    // A field summed here must also be a column of centreDocumentColumns. Some of these columns,
    // such as hkje and ls_yf, have a `shown` condition, yet their sums are listed without one.
    for (const char* field : {"wfje", "yhje", "sfje", "yfje", "hkje", "ls_bzf", "ls_yf"})
        f.push_back(GridFooter::sum(QString::fromLatin1(field), ColumnKind::Total));
    return f;
}

// Prices and amounts of the sales ledger grids; cost figures and the discount where the grid has them.
std::vector<GridColumn> salesLedgerMoney(bool withCost, bool withDiscount)
{
    // The order of the pushes is the order on screen, so the two cost columns sit apart: unit cost
    // comes first and total cost follows the quantity. Both flags true give 11 columns; both false
    // give 8, without gl_cbj, gl_zcb and gl_dzl.
    std::vector<GridColumn> c;
    if (withCost) c.push_back({.field = "gl_cbj", .caption = "成本价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price});
    c.push_back({.field = "gl_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price,
                 .shown = ui::retailColumnShown});
    c.push_back({.field = "gl_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price});
    if (withDiscount)
        c.push_back({.field = "gl_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = ui::salesDiscountShown});
    c.push_back({.field = "gl_sl", .caption = "数量", .kind = ColumnKind::Quantity});
    if (withCost) c.push_back({.field = "gl_zcb", .caption = "总成本", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total});
    // The amount before tax appears under the same condition as the tax columns. Without tax the
    // grid shows gl_zje alone as the amount, so that one must stay free of the condition.
    c.push_back({.field = "gl_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = ui::salesTaxShown});
    c.push_back({.field = "gl_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::salesTaxShown});
    c.push_back({.field = "gl_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price,
                 .shown = ui::salesTaxShown});
    c.push_back({.field = "gl_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total,
                 .shown = ui::salesTaxShown});
    c.push_back({.field = "gl_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total});
    return c;
}

// Kept apart from goodsShapeColumns because some grids put other columns between the two groups,
// and the goods rows of the summary leave the names out.
std::vector<GridColumn> goodsNameColumns()
{
    return {{.field = "g_sn", .caption = "商品编号", .width = 90}, {.field = "g_name", .caption = "商品名称", .width = 150}};
}

std::vector<GridColumn> goodsShapeColumns()
{
    return {{.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "gg_name", .caption = "规格型号"},
            {.field = "color_name", .caption = "颜色", .width = 60}};
}

// Specification, colour and unit are written out here because this grid shows the unit last,
// whereas goodsShapeColumns puts it first. Cost and discount are both asked for.
std::vector<GridColumn> centreLineColumns()
{
    return masterdata::joinedColumns({goodsNameColumns(),
                                      {{.field = "gg_name", .caption = "规格型号"},
                                       {.field = "color_name", .caption = "颜色", .width = 60},
                                       {.field = "dw_name", .caption = "单位", .width = 50}},
                                      salesLedgerMoney(true, true),
                                      {{.field = "gl_bz", .caption = "备注", .width = 120}, {.field = "a_name", .caption = "操作员"}}});
}

// One row stands for one goods, so the fields are totals with names of their own (sl, zje, je,
// taxje) and not the gl_ fields of single ledger rows. There is no unit price, since a total can
// cover sales at different prices.
std::vector<GridColumn> centreSummaryColumns()
{
    return masterdata::joinedColumns({goodsNameColumns(),
                                      {{.field = "gc_name", .caption = "商品类别"},
                                       {.field = "dw_name", .caption = "单位", .width = 50},
                                       {.field = "sl", .caption = "数量", .kind = ColumnKind::Quantity},
                                       {.field = "zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
                                       {.field = "je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total,
                                        .shown = ui::salesTaxShown},
                                       {.field = "taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total,
                                        .shown = ui::salesTaxShown},
                                       {.field = "g_kc", .caption = "库存数量", .kind = ColumnKind::Quantity},
                                       {.field = "gg_name", .caption = "规格型号"},
                                       {.field = "color_name", .caption = "颜色", .width = 60},
                                       {.field = "g_sccs", .caption = "生产厂商"},
                                       {.field = "g_bz", .caption = "备注", .width = 120}}});
}

// These rows belong to the goods chosen in the summary, so number and name are left out and
// customer and document lead. The rows are counted by ghs_name, as goodsRowsCounted in the kind
// says, so that column has to stay.
std::vector<GridColumn> centreGoodsRowColumns()
{
    return masterdata::joinedColumns({{{.field = "ghs_name", .caption = "客户名称", .width = 150},
                                       {.field = "gl_djh", .caption = "单据号", .width = 110},
                                       {.field = "gl_kdrq", .caption = "开单日期", .width = 90}},
                                      salesLedgerMoney(false, false),
                                      goodsShapeColumns(),
                                      {{.field = "gc_name", .caption = "商品类别"}}});
}

// Profit and margin ask for both price rights, because either figure gives the cost away to
// someone who knows the price: an amount of 100 with a profit of 30 means a cost of 70. The cost
// columns from salesLedgerMoney ask for the cost right alone.
std::vector<GridColumn> centreDetailColumns()
{
    return masterdata::joinedColumns(
        {{{.field = "gl_kdrq", .caption = "开单日期", .width = 90}, {.field = "gl_djh", .caption = "单据号", .width = 110}},
         goodsNameColumns(),
         {{.field = "ghs_name", .caption = "客户名称", .width = 150}},
         salesLedgerMoney(true, false),
         {{.field = "lr", .caption = "毛利", .priceRight = PriceRight::Both, .kind = ColumnKind::Total},
          {.field = "lrl", .caption = "毛利率", .width = 60, .priceRight = PriceRight::Both, .kind = ColumnKind::Number}},
         goodsShapeColumns(),
         {{.field = "gc_name", .caption = "商品类别"},
          {.field = "ck_name", .caption = "仓库"},
          {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = ui::originalNoColumnShown},
          {.field = "gl_bz", .caption = "商品备注", .width = 120},
          {.field = "gl_note", .caption = "单据备注", .width = 120},
          {.field = "gl_checker", .caption = "审核人"},
          {.field = "gl_chkrq", .caption = "审核日期", .width = 90},
          {.field = "u_name", .caption = "经办人"},
          {.field = "kh_lxr", .caption = "客户联系人"},
          {.field = "kh_address", .caption = "客户地址", .width = 150},
          {.field = "kh_tele", .caption = "联系电话", .width = 100}}});
}

// Set as printAllowed below. An operator with just one of the two rights gets false, the same as
// one with neither.
bool seesCostAndSales(const SystemParameters& s)
{
    return s.canSeeCostPrice && s.canSeeSalesPrice;
}

// The centre calls this to create its extra page and knows the result only as a QWidget. The
// functions below cast it back with static_cast, which checks nothing at run time, so they may be
// given no other page than this one.
QWidget* makeChartPage(masterdata::QueryCentre& centre, QWidget* parent)
{
    return new SalesChartPage(centre.db(), centre.session(), centre.forms(), parent);
}

void searchChart(QWidget* page, const ui::DocumentQueryFilter& f)
{
    static_cast<SalesChartPage*>(page)->search(f);
}

void resetChart(QWidget* page)
{
    static_cast<SalesChartPage*>(page)->resetControls();
}

// Lets the centre ask whether the goods panel is open before it passes keys on. The two functions
// after it stand for the panel's confirm and exit buttons, so keyboard and mouse run the same
// code.
bool chartGoodsShown(const QWidget* page)
{
    return static_cast<const SalesChartPage*>(page)->goodsPanelShown();
}

void pickChartGoods(QWidget* page)
{
    static_cast<SalesChartPage*>(page)->btnKhOKClick();
}

void closeChartGoods(QWidget* page)
{
    static_cast<SalesChartPage*>(page)->btnKhExitClick();
}

} // namespace

// The description is built on the first call and shared afterwards. `queries` and `grids` run in
// step: documents, lines of the document, goods summary, rows of the goods, detail. The first pair
// is therefore Q_Lsxsd with cxGrid2View and the fourth Q_GList with cxGrid1View; moving an entry
// in one list means moving it in the other and checking the aliases in the constructor below.
const masterdata::QueryCentreKind& salesCentreKind()
{
    static const masterdata::QueryCentreKind kind{
        .objectName = "TF_Xsdjcx",
        .caption = "销售退货查询",
        .keywordLabel = "按客户/单据号/单据备注查询：",
        .redMarkNote = nullptr,
        .queries = {"Q_Lsxsd", "Q_Lsxssp2", "Q_GXsHZ", "Q_GList", "Q_GList2"},
        .grids = {"cxGrid2View", "cxGrid3View", "cxGrid4View", "cxGrid1View", "cxGrid5View"},
        .documentColumns = centreDocumentColumns,
        .documentFooters = centreDocumentFooters,
        .lineColumns = centreLineColumns,
        .summaryColumns = centreSummaryColumns,
        .goodsRowColumns = centreGoodsRowColumns,
        .detailColumns = centreDetailColumns,
        .goodsRowsCounted = "ghs_name",
        .documentList = documentList,
        .documentLedgerRows = documentLedgerRows,
        .goodsSummary = goodsSummary,
        .goodsLedgerRows = goodsLedgerRows,
        .ledgerDetail = ledgerDetail,
        .numberColumn = "gl_djh",
        .partyColumn = "kh_name",
        .redMarkColumn = "ls_th",
        .filterControl = "btn_GuoLv",
        .filters = {{"btnAllDJ", "所有单据(&W)", ""}, {"btnXsd", "销售单(&X)", "xs"}, {"btnThd", "退货单(&Y)", "xt"},
                    {"btnRQk", "欠款单据查询(&Z)", "qk"}},
        .activationClearsFilter = false,
        .activationClearsSearch = true,
        .rightsModule = "xsgl",
        .cancelRights = {11, 12, 16},
        .wholeReturnRight = 2,
        .returnKind = "XT",
        .listMenuControls = {"btnRUnCheck", "btnRZdth"},
        .lineReturnCaption = nullptr,
        .payment = {.caption = "销售收款",
                    .menuControl = "btnRSk",
                    .menuCaption = "单据收款(&Y)",
                    .dialog = "TF_Yskgl_Sk",
                    .setting = &SystemParameters::docCollectionEnabled,
                    .onlyInDocuments = "收款只能在“单据表”进行！",
                    .notNeeded = "该单据不需要收款！",
                    .skippedPrefix = "XH"},
        .waybill = true,
        .printAllowed = seesCostAndSales,
        .exportDocumentsCaption = "单据表(&Y)",
        .exportGoodsRowsCaption = "单据明细表(&Z)",
        .startWholeReturn = startSalesWholeReturn,
        .advancedSearch =
            [](shell::FormRegistry& forms) {
                // The search dialog is opened by name and gets no argument that tells who asked,
                // so the caller's name goes into the session first. Setting it after the call
                // would be too late for the dialog.
                forms.session().formCaller = QStringLiteral("xsdjcx");
                return masterdata::runAdvancedSearch(forms, "TF_Xsth_Search");
            },
        .prints = {{{.report = "xsdjcxdjb"}, {.report = "xsdjcxhzb"}, {.report = "xsthmxb"}}},
        .extraView = masterdata::QueryCentreExtraView{.control = "rTjt",
                                                      .caption = "日销售统计图",
                                                      .make = makeChartPage,
                                                      .search = searchChart,
                                                      .reset = resetChart,
                                                      .wholeReturnRefusal = "整单退货不能在统计图界面完成！",
                                                      .panelShown = chartGoodsShown,
                                                      .panelPick = pickChartGoods,
                                                      .panelClose = closeChartGoods},
        .kinds = {"XS", "XT", "XH"},
    };
    return kind;
}

// The base is built first, so its grids, the extra radio button and the extra page can be read
// here. The members are further pointers to the same widgets and own nothing.
TF_Xsdjcx::TF_Xsdjcx(const shell::FormContext& c) : QueryCentre(c, salesCentreKind())
{
    // The pairs follow the order of `grids` in salesCentreKind, which is why the numbers jump: the
    // rows of a goods are cxGrid1View and stand fourth.
    cxGrid2View = documentGrid;
    cxGrid3View = lineGrid;
    cxGrid4View = summaryGrid;
    cxGrid1View = goodsRowGrid;
    cxGrid5View = detailGrid;
    rTjt = rExtra;
    // The cast holds because extraView.make is makeChartPage. Another factory there would have to
    // change this member's type as well.
    chartPage = static_cast<SalesChartPage*>(extraPage);
}

} // namespace tarv::sales
