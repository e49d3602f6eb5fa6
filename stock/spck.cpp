/*
 * Describes the goods-out window as data for the shared ui::MoveWindow: goods issued against
 * audited sales, pending documents and a query over audited ones. goodsOutMoveKind is the root; it
 * leads to goodsOutWindowKind, goodsOutQueryKind and goodsOutNames, and the window kind leads on
 * to the line columns and the pending kind. The kinds are function-local statics, built on the
 * first call and then shared, so nothing in them may depend on a user or a window. SQL texts and
 * column lists meet only by field name, so a renamed alias has to be changed in both.
 */
#include "stock/spck.h"

#include "foundation/documents/goodsout.h"
#include "shell/shell.h"
#include "stock/spck_add.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/grid/grid.h"

namespace tarv::stock {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::quantityColumn;

namespace {

// This text tells the user what cancelSalesRest will do, down to the new sales document that
// offsets the open quantities. The two are paired in goodsOutMoveKind, so a change in what that
// function books has to reach this wording.
inline constexpr auto restCancelAsk = "您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成一个新的销售单据\r\n\r\n"
                                      "冲平未出库商品的数量，确认吗？";
// The text sends the user to “出库查询”, which must match queryCaption in goodsOutMoveKind.
inline constexpr auto auditOnSaveAsk = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“出库查询”功能中取消审核！";
// The panel named here, split by a line break, is the tab captioned by pendingCaption in
// goodsOutWindowKind; rename both together.
inline constexpr auto pendingSaveAsk = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核\r\n\r\n"
                                       "出库单”面板中，进行修改及审核操作！";

// Left joins keep a document in the list even when its customer, warehouse or user row is gone;
// the name is then null. The trailing space matters, because a WHERE is appended directly.
const char* const headerColumns =
    "SELECT h.id, h.gl_djh, h.ck_rq, h.ck_zsl, h.ck_sn, h.kh_sn, h.u_sn, h.ck_note, h.a_name, h.ck_status, h.ck_checker, "
    "h.ck_chkrq, g.kh_name, c.ck_name, u.u_name "
    "FROM qvd_ckd h LEFT JOIN qvd_khxx g ON g.kh_sn=h.kh_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn ";

// The goods-out lines of audited documents with their header, customer, warehouse, goods and
// the sales line each issued.
const char* const auditedLines =
    "FROM qvd_cksp l JOIN qvd_ckd h ON h.gl_djh=l.gl_djh AND h.ck_status=1 LEFT JOIN qvd_khxx g ON g.kh_sn=h.kh_sn "
    "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_goods gd ON gd.g_sn=l.g_sn "
    "LEFT JOIN qvd_lsxssp x ON x.id2=l.id2 AND x.gl_djh=l.gl_djh2 ";

// The field names here must match what the statements below select: ck_sl and ls_sl for single
// lines, cksl and lssl for the sums of the summary. The pending tab, the query tab and the line
// columns are all derived from this one table, and goodsOutMoveKind keeps its address.
const ui::MoveNames goodsOutNames{.prefix = "CK",
                                   .partyName = "kh_name",
                                   .partyCaption = "客户名称",
                                   .date = "ck_rq",
                                   .total = "ck_zsl",
                                   .note = "ck_note",
                                   .moved = "ck_sl",
                                   .movedCaption = "出库数量",
                                   .sourceNo = "gl_djh2",
                                   .sourceNoCaption = "销售单号",
                                   .sourceCaption = "销售数量",
                                   .rightsModule = "xsgl",
                                   .auditRight = 9,
                                   .pendingTitle = "待审核出库单",
                                   .reportTitles = {"出库单据清单", "商品出库汇总表", "商品出库明细表"},
                                   .summaryMoved = "cksl",
                                   .summarySource = "lssl",
                                   .linesSource = "ls_sl"};

// lineColumns in the window kind takes a function without arguments, while moveLineColumns needs
// the names, so this wrapper supplies them.
std::vector<GridColumn> goodsOutLineColumns()
{
    return ui::moveLineColumns(goodsOutNames);
}

const ui::PendingTabKind& goodsOutPendingKind()
{
    // Built once, on the first call; every later call returns a reference to the same object.
    static const ui::PendingTabKind kind = ui::movePendingKind(goodsOutNames);
    return kind;
}

// The goods-out lines of audited documents as the query tab's statements read them.
const ui::QueryTabKind& goodsOutQueryKind()
{
    // The statement texts are static because the kind below is given their constData() pointers,
    // which must stay valid for as long as that kind is in use.
    static const QByteArray documents = QByteArray(headerColumns) + "WHERE h.ck_status=1";
    // Unlike the statements built on auditedLines, this one does not join the header and so does
    // not test ck_status. WHERE 1=1 leaves room for an AND that narrows it to one document.
    static const QByteArray documentLines =
        "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, l.dw_name, l.ck_sl, l.gl_djh2, l.t_jhrq "
        "FROM qvd_cksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1";
    // Per sales line first, so that a sales line issued twice counts its quantity once.
    static const QByteArray summary = QByteArray("SELECT s.g_sn || '|' || coalesce(s.dw_name,'') AS hzkey, s.g_sn, s.dw_name, sum(s.cksl) AS cksl, "
                                                 "sum(s.lssl) AS lssl, max(s.g_name) AS g_name, max(s.g_kc) AS g_kc, max(s.gg_name) AS gg_name, "
                                                 "max(s.color_name) AS color_name, max(s.g_sccs) AS g_sccs, max(s.g_bz) AS g_bz FROM ("
                                                 "SELECT l.id2, l.g_sn, l.dw_name, sum(l.ck_sl) AS cksl, max(coalesce(x.ls_sl,0)) AS lssl, "
                                                 "max(gd.g_name) AS g_name, max(gd.g_kc) AS g_kc, max(gd.gg_name) AS gg_name, "
                                                 "max(gd.color_name) AS color_name, max(gd.g_sccs) AS g_sccs, max(gd.g_bz) AS g_bz ")
                                      + auditedLines + "WHERE 1=1";
    // Here each goods-out line stays a row of its own, with the full quantity of its sales line
    // beside it. A sales line of 10 issued as 4 and 6 gives two rows with ls_sl 10 each, 20 if
    // added up, while the summary shows 10 sold and 10 issued for it.
    static const QByteArray summaryLines = QByteArray("SELECT l.id, l.gl_djh, l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, x.ls_sl, "
                                                      "l.ck_sl, l.a_name, l.gl_djh2, l.t_jhrq ")
                                           + auditedLines + "WHERE 1=1";
    // The header's date, auditor and note are repeated on each line, so that the line view needs
    // no second query.
    static const QByteArray lines = QByteArray("SELECT l.id, l.gl_djh, h.ck_rq, h.ck_checker, h.ck_chkrq, h.ck_note, c.ck_name, g.kh_name, "
                                               "l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, l.ck_sl, x.ls_sl, l.a_name, l.gl_djh2, l.t_jhrq ")
                                    + auditedLines + "WHERE 1=1";
    // A key may use only aliases its statement defines. The documents statement knows h and g but
    // neither l nor gd, so this list must do without line or goods fields.
    const std::vector<const char*> partyKey = {"h.gl_djh", "g.kh_name", "g.kh_jm", "h.kh_sn"};
    // Adds l.t_ph to the party fields; that works because the summary reads from auditedLines,
    // where l is the goods-out line.
    const std::vector<const char*> summaryKey = {"h.gl_djh", "l.t_ph", "g.kh_name", "g.kh_jm", "h.kh_sn"};
    const std::vector<const char*> goodsKey = {"l.g_sn", "gd.g_name", "gd.g_jm"};
    // The summary text stops inside an open subquery, and summaryTail closes it. Conditions placed
    // between the two therefore filter single lines before either grouping; after the tail they
    // would find no h, l or g. The inner grouping is per id2, goods and unit, the outer per goods
    // and unit, the same pair that hzkey joins as "A01|box", or "A01|" when the unit is null.
    static const ui::QueryTabKind kind = ui::moveQueryKind(
        goodsOutNames,
        {.dateColumn = "h.ck_rq",
         .warehouseCaption = "出货仓库：",
         .keyCaption = "客户/单据号：",
         .radios = {"rDjb", "rHzb", "rMxb"},
         .cancelButton = "btn_UnChk",
         .cancelAllButton = "btn_UnChkAll",
         .cancelRight = 13,
         .searchButton = "btnSearch3",
         .documents = documents.constData(),
         .documentLines = documentLines.constData(),
         .summary = summary.constData(),
         .summaryTail = " GROUP BY l.id2, l.g_sn, l.dw_name) s GROUP BY s.g_sn, s.dw_name ORDER BY s.g_sn",
         .summaryLines = summaryLines.constData(),
         .lines = lines.constData(),
         .partyKey = partyKey,
         .summaryKey = summaryKey,
         .goodsKey = goodsKey,
         .documentColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                            {.field = "ck_rq", .caption = "开单日期", .width = 90},
                            {.field = "ck_name", .caption = "出库仓库", .width = 90},
                            quantityColumn("ck_zsl", "出库数量"),
                            {.field = "kh_name", .caption = "客户名称", .width = 150},
                            {.field = "ck_checker", .caption = "审核人"},
                            {.field = "ck_chkrq", .caption = "审核时间", .width = 90},
                            {.field = "u_name", .caption = "经办人"},
                            {.field = "a_name", .caption = "操作员"},
                            {.field = "ck_note", .caption = "备注", .width = 160}},
         .summaryColumns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                           {.field = "g_name", .caption = "商品名称", .width = 160},
                           {.field = "dw_name", .caption = "单位", .width = 50},
                           {.field = "gg_name", .caption = "规格型号", .width = 90},
                           {.field = "color_name", .caption = "颜色", .width = 60},
                           quantityColumn("g_kc", "总库存数"),
                           quantityColumn("cksl", "出库数量"),
                           quantityColumn("lssl", "销售数量"),
                           {.field = "g_bz", .caption = "备注", .width = 120}},
         .summaryLineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                               {.field = "g_sn", .caption = "商品编号", .width = 90},
                               {.field = "g_name", .caption = "商品名称", .width = 150},
                               {.field = "dw_name", .caption = "单位名称", .width = 60},
                               {.field = "gg_name", .caption = "规格名称", .width = 80},
                               {.field = "color_name", .caption = "颜色", .width = 60},
                               quantityColumn("ck_sl", "出库数量"),
                               quantityColumn("ls_sl", "销售数量"),
                               {.field = "a_name", .caption = "操作员"},
                               {.field = "gl_djh2", .caption = "销售单号", .width = 120},
                               {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
         .lineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                         {.field = "ck_rq", .caption = "开单日期", .width = 90},
                         {.field = "g_sn", .caption = "商品编号", .width = 90},
                         {.field = "g_name", .caption = "商品名称", .width = 150},
                         {.field = "dw_name", .caption = "单位", .width = 50},
                         {.field = "gg_name", .caption = "规格型号", .width = 80},
                         {.field = "color_name", .caption = "颜色", .width = 60},
                         quantityColumn("ck_sl", "出库数量"),
                         quantityColumn("ls_sl", "销售数量"),
                         {.field = "kh_name", .caption = "客户名称", .width = 140},
                         {.field = "ck_checker", .caption = "审核人"},
                         {.field = "ck_chkrq", .caption = "审核日期", .width = 90},
                         {.field = "a_name", .caption = "操作员"},
                         {.field = "gl_djh2", .caption = "销售单号", .width = 120},
                         {.field = "t_jhrq", .caption = "交货日期", .width = 90},
                         {.field = "ck_note", .caption = "备注", .width = 140}}});
    return kind;
}

std::vector<GridColumn> saleColumns()
{
    // Both amounts of a sale get the same sales price right here, so that neither can be added
    // without it.
    const auto money = [](const char* field, const char* text) {
        return GridColumn{.field = field, .caption = text, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total};
    };
    return {{.field = "gl_djh", .caption = "单据号", .width = 120},
            {.field = "ls_xsrq", .caption = "开单日期", .width = 90},
            money("ls_yfje", "应收金额"),
            money("ls_sfje", "实收金额"),
            {.field = "ck_name", .caption = "仓库名称", .width = 90},
            {.field = "kh_name", .caption = "客户商名称", .width = 150},
            {.field = "u_name", .caption = "经办人"},
            {.field = "a_name", .caption = "操作员"},
            {.field = "ls_checker", .caption = "审核人"},
            {.field = "ls_chkrq", .caption = "审核日期", .width = 90},
            {.field = "ls_note", .caption = "备注", .width = 160}};
}

// The issued and sold columns do not tell the whole open quantity, because ls_qxsl is subtracted
// too but not selected. With 10 sold, 6 in ls_cksl and 1 in ls_qxsl, the grid suggests 4 open
// where 3 are.
std::vector<GridColumn> saleLineColumns()
{
    return {{.field = "gl_djh", .caption = "单据号", .width = 120},
            {.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 150},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "gg_name", .caption = "规格型号", .width = 80},
            {.field = "color_name", .caption = "颜色", .width = 60},
            quantityColumn("ls_cksl", "出库数量"),
            quantityColumn("ls_sl", "销售数量"),
            {.field = "ls_taxdj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
            {.field = "ls_zje", .caption = "总金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total}};
}


} // namespace

// For a stored document, storedHeader takes one row, the one with the lowest id should a number
// occur twice. printLines leaves out lines without a goods number and prints the line's own
// barcode, or that of the goods when the line's is null or empty.
const ui::MoveWindowKind& goodsOutMoveKind()
{
    // A sales line is open while ls_sl is greater than ls_cksl plus ls_qxsl, with null counted as
    // 0. For 10 sold, 6 and 1 give 10 > 7 and the line stays; 6 and 4 give 10 > 10 and it drops
    // out. sourceList and sourceLines both carry this test and the exclusion of goods 00000000.
    // Change them together, or a listed sale could show no lines. The window and query kinds are
    // stored as functions, so building this kind does not build them.
    static const ui::MoveWindowKind kind{
        .window = goodsOutWindowKind,
        .move = goodsOutMove,
        .query = goodsOutQueryKind,
        .queryCaption = "出库查询",
        .sourceCaption = "待出库单据查询",
        .pickerForm = "TF_Spck_Add",
        .lineDialogForm = "TF_Spck_Sele",
        .newDocKind = "spck",
        .pendingDocKind = "spcksh",
        .lineMode = "spck",
        .pendingLineMode = "spck_modish",
        .scanNotFound = goodsOutNotFoundText,
        .scanRepeated = goodsInRepeatedText,
        .scanShortStock = goodsOutScanShortText,
        .salesmenOfCustomer = true,
        .names = &goodsOutNames,
        .cancelAllRight = 13,
        .keyCaption = "按客户/单据号/单据备注查询：",
        // A sale with an open line is never marked complete: the mark keeps the complete ones
        // out before their lines are looked at.
        .sourceList = "SELECT h.id, h.gl_djh, h.ls_xsrq, h.ls_yfje, h.ls_sfje, h.ck_sn, h.kh_sn, h.u_sn, h.a_name, h.ls_checker, h.ls_chkrq, "
                      "h.ls_note, h.ls_kmmc, c.ck_name, g.kh_name, u.u_name "
                      "FROM qvd_lsxsd h LEFT JOIN qvd_khxx g ON g.kh_sn=h.kh_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
                      "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn "
                      "WHERE h.ls_crk=0 AND h.ls_status=1 AND EXISTS (SELECT 1 FROM qvd_lsxssp l WHERE l.gl_djh=h.gl_djh AND l.g_sn<>'00000000' "
                      "AND coalesce(l.ls_sl,0)>coalesce(l.ls_cksl,0)+coalesce(l.ls_qxsl,0))",
        .sourceDate = "h.ls_xsrq",
        .sourceKeys = {"h.gl_djh", "h.ls_note", "g.kh_name", "g.kh_jm", "h.kh_sn"},
        .sourceColumns = saleColumns,
        .sourceLineColumns = saleLineColumns,
        .sourceLineSum = "ls_sl",
        .sourceLines = "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, coalesce(l.ls_cksl,0) AS ls_cksl, "
                       "l.ls_sl, l.ls_taxdj, l.ls_zje FROM qvd_lsxssp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
                       "WHERE l.gl_djh=? AND l.g_sn<>'00000000' AND coalesce(l.ls_sl,0)>coalesce(l.ls_cksl,0)+coalesce(l.ls_qxsl,0) ORDER BY l.id",
        .sourceNumber = "gl_djh",
        .partyNo = "kh_sn",
        .partyName = "kh_name",
        .note = "ls_note",
        .wholeButton = "btn_Zdrk4",
        .wholeCaption = "整单出库",
        .wholeShortRefused = wholeSaleShortRefused,
        .wholeShortAsked = wholeSaleShortAsked,
        .restCaption = "取消出库",
        .restCancelAsk = restCancelAsk,
        .cancelRest = cancelSalesRest,
        .reportFile = "spck.fr3",
        .partyVariable = "kh",
        .partyTable = "qvd_khxx",
        .checkerVariable = "chkName",
        .storedHeader = "SELECT c.ck_name, h.ck_rq AS date, h.ck_note AS note, u.u_name, h.kh_sn AS party, g.kh_name AS party_name, "
                        "h.ck_checker AS checker FROM qvd_ckd h LEFT JOIN qvd_khxx g ON g.kh_sn=h.kh_sn "
                        "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h.gl_djh=? ORDER BY h.id LIMIT 1",
        .printLines = "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, coalesce(nullif(l.g_sptm,''), g.g_sptm) AS g_sptm, "
                      "g.g_bz, l.dw_name, l.ck_sl, l.ck_zsl, l.gl_djh2, l.t_jhrq, l.t_scrq, l.a_name "
                      "FROM qvd_cksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND coalesce(l.g_sn,'')<>'' ORDER BY l.id",
    };
    return kind;
}

const ui::DocumentWindowKind& goodsOutWindowKind()
{
    // The prefix CK and the module xsgl also stand in goodsOutNames, and the two places must
    // agree. There are two save questions because a save either leaves the document pending or
    // audits it at once.
    static const ui::DocumentWindowKind kind{
        .prefix = "CK",
        .formName = "TF_Spck",
        .caption = "商品出库",
        .pendingCaption = "待审核出库单",
        .module = "xsgl",
        .addRight = 6,
        .newGoodsRight = 6,
        .settlementKind = "xs",
        .printKind = "spck",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "出库单",
        .lineColumns = goodsOutLineColumns,
        .linesStatement = nullptr,
        .pendingKind = goodsOutPendingKind,
        .warehouseCaption = "出货仓库：",
        .addCaption = "商品添加(F2)",
        .pendingSaveQuestion = pendingSaveAsk,
        .receiptExtras = false,
        // The lines belong to the sales of one customer and warehouse.
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .handOverKind = "spck",
        .auditSaveQuestion = auditOnSaveAsk,
        .freightBoxes = false,
        .invoiceBoxes = false,
        .quantityCaption = "出库数量：",
        .barcodeBox = true,
        .partyCaption = "客户名称：",
        .partyBoxName = "tkh",
    };
    return kind;
}

// The lambda lets the base window get other forms by name. It binds the registry itself instead of
// capturing c, so it does not depend on the constructor's argument, but the registry has to live
// as long as the lambda may be called.
TF_Spck::TF_Spck(const shell::FormContext& c)
    : ui::MoveWindow(c.db, c.session, goodsOutMoveKind(), [&forms = c.forms](const QString& name) { return forms.form(name); }, c.parent)
{
}

} // namespace tarv::stock
