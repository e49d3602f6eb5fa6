/*
 * Configures the shared query centre for purchase receipts and returns. Functions build the column
 * and footer lists, two more lay out the printed lists, and purchaseCentreKind gathers them with
 * the queries, captions, rights and filters into one descriptor. TF_Jthcx passes that descriptor
 * to the base class, which runs the window, and then publishes the base's grids under its own
 * names. Its click handlers do no more than choose a document filter, with codes that must match
 * the descriptor's filter table.
 */
#include "purchasing/jthcx.h"

#include "purchasing/cgth.h"
#include "purchasing/formparts_p.h"
#include "purchasing/purchasequery.h"
#include "ui/listreport.h"

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;

namespace {

// priceRight ties a money column to the cost-price right, while shown asks one of the session
// rules in formparts_p. The payment, freight, contract and original number columns thus appear
// with their settings. The field names must match the aliases of the documentList rows, and
// numberColumn and partyColumn in the descriptor refer to djh and ghs_name here.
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
    // Without the discount the list has seven columns, with it eight. Unit price and total need
    // the cost-price right, the amount and tax columns go by ui::costTaxShown, and the quantity
    // has no condition.
    std::vector<GridColumn> c = {{.field = "gl_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price}};
    // Two conditions apply: the calling grid must ask for the discount column, and
    // discountShownWhenSet must then allow it for the session. It is inserted here so that it
    // stands between price and quantity.
    if (withDiscount) c.push_back({.field = "gl_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = discountShownWhenSet});
    c.push_back({.field = "gl_sl", .caption = "数量", .kind = ColumnKind::Quantity});
    c.push_back({.field = "gl_je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown});
    c.push_back({.field = "gl_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total});
    return c;
}

std::vector<GridColumn> queryDocumentLineColumns()
{
    // The shared money columns go between the goods' identity and its descriptive fields. This is
    // the one ledger grid here that asks for the discount rate: 3 + 8 + 4 gives 15 columns.
    return masterdata::joinedColumns({{{.field = "g_sn", .caption = "商品编号", .width = 90},
                    {.field = "g_name", .caption = "商品名称", .width = 150},
                    {.field = "dw_name", .caption = "单位", .width = 50}},
                   ledgerMoneyColumns(true),
                   {{.field = "gg_name", .caption = "规格型号"},
                    {.field = "color_name", .caption = "颜色", .width = 60},
                    {.field = "a_name", .caption = "操作员"},
                    {.field = "gl_bz", .caption = "备注", .width = 120}}});
}

// One row per goods item, so the fields are the summary query's own sl, je and zje and not the gl_
// names of the ledger grids. The manufacturer column is switched off by a fixed flag, not by a
// session rule. g_kc is the stock quantity beside the purchased one and has no part in the
// amounts.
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

// The supplier leads because this view lists goods rows by whom they were bought from; the
// descriptor's goodsRowsCounted names the same ghs_name column, so the two must be renamed
// together.
std::vector<GridColumn> goodsRowColumns()
{
    return masterdata::joinedColumns({{{.field = "ghs_name", .caption = "供货商名称", .width = 150},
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

// Uses the same ledger fields as goodsRowColumns, but begins with date and number and moves the
// supplier towards the end. It adds the original number, shown by its setting, and keeps two
// remarks apart: gl_bz belongs to the goods line and gl_note to the document.
std::vector<GridColumn> detailColumns()
{
    return masterdata::joinedColumns({{{.field = "gl_kdrq", .caption = "开单日期", .width = 90},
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

// Each footer is attached by field name, so it needs a column of that name in
// queryDocumentColumns. One counts the documents and seven add up money with the same Total kind
// as their columns, which keeps the format of sum and cells alike.
std::vector<GridFooter> documentFooters()
{
    return {GridFooter::count(QStringLiteral("djh")), GridFooter::sum(QStringLiteral("wfje"), ColumnKind::Total),
            GridFooter::sum(QStringLiteral("yhje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("sfje"), ColumnKind::Total),
            GridFooter::sum(QStringLiteral("yfje"), ColumnKind::Total), GridFooter::sum(QStringLiteral("hkje"), ColumnKind::Total),
            GridFooter::sum(QStringLiteral("j_bzf"), ColumnKind::Total), GridFooter::sum(QStringLiteral("j_yf"), ColumnKind::Total)};
}

// The period and print time stand under the title of the first page only.
ui::ListReport periodList(const Session& s, const QString& title, const QString& dataset)
{
    // Both list prints start from this header. [date1] and [date2] have to come from the period
    // map that the print functions pass on to previewListReport, so its keys must bear these
    // names.
    return {.title = title,
            .dataset = dataset,
            .leftHeader = QStringLiteral("查询日期：[date1] 至 [date2]"),
            .rightHeader = QStringLiteral("打印日期：[Date] [Time]"),
            .headerOnEveryPage = false,
            .patterns = ui::listPatterns(s)};
}

void printDocumentList(const Session& s, const NamedQuery& rows, const QHash<QString, QString>& period)
{
    // The dataset name is used again inside the SUM expressions below; changing one without the
    // other would leave the totals pointing at an unknown dataset.
    ui::ListReport list = periodList(s, QStringLiteral("采购进货单据表"), QStringLiteral("Q_Jhd"));
    list.columns = {{"rq", "日期", 24}, {"ghs_name", "供货商名称", 45}, {"djh", "单据号", 30}, {"gtype", "内容摘要", 20},
                    {"yfje", "应付金额", 25, ColumnKind::Total}, {"sfje", "实付金额", 25, ColumnKind::Total},
                    {"u_name", "经办人", 18}, {"a_name", "操作员", 18}, {"dnote", "备注", 52}};
    // The sums are printed as two worded lines instead of a totals row, so the row is turned off
    // to keep them from appearing twice.
    list.totalsRow = false;
    list.totalLines = {QStringLiteral("应付金额合计：[SUM(Q_Jhd.yfje)]元"), QStringLiteral("实付金额合计：[SUM(Q_Jhd.sfje)]元")};
    ui::previewListReport(list, rows, period);
}

void printSummary(const Session& s, const NamedQuery& rows, const QHash<QString, QString>& period)
{
    ui::ListReport list = periodList(s, QStringLiteral("商品采购进货汇总表"), QStringLiteral("Q_Hzb"));
    // Prints a selection of the summary grid's fields. The quantity columns and the total carry
    // their kind so that they are formatted by the session's patterns set in periodList.
    list.columns = {{"g_sn", "商品编号", 28}, {"g_name", "商品名称", 60}, {"dw_name", "单位", 14},
                    {"sl", "数量", 25, ColumnKind::Quantity, true}, {"zje", "总金额", 30, ColumnKind::Total, true},
                    {"g_kc", "库存数量", 25, ColumnKind::Quantity}, {"gg_name", "规格型号", 35}, {"color_name", "颜色", 20}};
    list.lineNumbers = true;
    list.pageNumbers = true;
    list.countLine = true;
    ui::previewListReport(list, rows, period);
}

bool canSeeCost(const SystemParameters& s)
{
    // Controls printing as a whole. The printed columns carry no priceRight of their own, unlike
    // those of the grids, so without this test yfje or zje would reach paper for an operator who
    // may not see cost prices.
    return s.canSeeCostPrice;
}

} // namespace

// The descriptor is built on the first call and lives until the program ends, so the returned
// reference stays valid and later calls give the same object. It must therefore hold nothing that
// depends on one session; rules such as canSeeCost are stored as functions and receive the
// parameters when they are called.
const masterdata::QueryCentreKind& purchaseCentreKind()
{
    // Queries and grids are listed in the same order: documents, their lines, goods summary, goods
    // rows, detail. Grid numbering starts at 2, so Q_Jhd belongs to cxGrid2View. redMarkColumn
    // reads j_th, which no grid column shows, so the document query must deliver it all the same.
    // The payment entry points at docPaymentEnabled, the setting that paymentShown also tests,
    // which lets the menu item and the hkje column appear together. Of the three prints, two are
    // laid out by functions above and the third names the report jthmxb.
    static const masterdata::QueryCentreKind kind{
        .objectName = "TF_Jthcx",
        .caption = "进退货查询",
        .keywordLabel = "按供货商/单据号/单据备注查询：",
        .redMarkNote = "已做过“整单退货”的采购单，“类型”字段显示为红色文字。",
        .queries = {"Q_Jhd", "Q_Jhsp", "Q_Hzb", "Q_Spmx", "Q_Mxb"},
        .grids = {"cxGrid2View", "cxGrid3View", "cxGrid4View", "cxGrid5View", "cxGrid6View"},
        .documentColumns = queryDocumentColumns,
        .documentFooters = documentFooters,
        .lineColumns = queryDocumentLineColumns,
        .summaryColumns = summaryColumns,
        .goodsRowColumns = goodsRowColumns,
        .detailColumns = detailColumns,
        .goodsRowsCounted = "ghs_name",
        .documentList = documentList,
        .documentLedgerRows = documentLedgerRows,
        .goodsSummary = goodsSummary,
        .goodsLedgerRows = goodsLedgerRows,
        .ledgerDetail = ledgerDetail,
        .numberColumn = "djh",
        .partyColumn = "ghs_name",
        .redMarkColumn = "j_th",
        .filterControl = "btn_Filter",
        .filters = {{"btnAllDJ", "所有单据(&W)", ""}, {"btnJhd", "进货单(&X)", "cj"}, {"btnThd", "退货单(&Y)", "ct"},
                    {"btnRQk", "欠款单据查询(&Z)", "qk"}},
        .activationClearsFilter = true,
        .activationClearsSearch = false,
        .rightsModule = "cggl",
        .cancelRights = {10, 11},
        .wholeReturnRight = 2,
        .returnKind = "CT",
        .listMenuControls = {"N_UnChk", "N_Zdth"},
        .lineReturnCaption = "退货(&Z)",
        .payment = {.caption = "采购付款",
                    .menuControl = "N_Fukuan",
                    .menuCaption = "单据付款(&Y)",
                    .dialog = "TF_Yfkgl_Fk",
                    .setting = &SystemParameters::docPaymentEnabled,
                    .onlyInDocuments = "付款只能在“单据表”进行！",
                    .notNeeded = "该单据不需要付款！",
                    .skippedPrefix = nullptr},
        .waybill = false,
        .printAllowed = canSeeCost,
        .exportDocumentsCaption = "采购单据表(&Y)",
        .exportGoodsRowsCaption = "商品采购明细表(&Z)",
        .startWholeReturn = startWholeReturn,
        .advancedSearch = [](shell::FormRegistry& forms) { return masterdata::runAdvancedSearch(forms, "TF_Cgth_Zdth_Search"); },
        .prints = {{{.list = printDocumentList}, {.list = printSummary}, {.report = "jthmxb"}}},
        .extraView = std::nullopt,
        .kinds = {"CJ", "CT"},
    };
    return kind;
}

// The base class receives the descriptor by a call, so it is complete before the base constructor
// starts, whatever the order in which other statics are set up.
TF_Jthcx::TF_Jthcx(const shell::FormContext& c) : QueryCentre(c, purchaseCentreKind())
{
    // These assignments copy the base's pointers, so the grids must exist when the body runs. The
    // numbers follow the descriptor's grid names, from documentGrid as cxGrid2View to detailGrid
    // as cxGrid6View.
    cxGrid2View = documentGrid;
    cxGrid3View = lineGrid;
    cxGrid4View = summaryGrid;
    cxGrid5View = goodsRowGrid;
    cxGrid6View = detailGrid;
}

// An empty code lifts the filter and corresponds to the "" of btnAllDJ in the descriptor.
void TF_Jthcx::btnAllDJClick() { setDocTypeFilter({}); }
// Filter codes are lower case, unlike the document kinds "CJ" and "CT" in the same descriptor, and
// must be written as in its filter table.
void TF_Jthcx::btnJhdClick() { setDocTypeFilter(QStringLiteral("cj")); }
void TF_Jthcx::btnThdClick() { setDocTypeFilter(QStringLiteral("ct")); }
// "qk" selects by outstanding debt and is not a document prefix, so it has no counterpart among
// the descriptor's kinds.
void TF_Jthcx::btnRQkClick() { setDocTypeFilter(QStringLiteral("qk")); }

} // namespace tarv::purchasing
