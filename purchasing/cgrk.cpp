/*
 * Describes the goods-in window to the generic move window, so this code is nearly all tables: SQL
 * texts, columns, captions, rights and questions. goodsInNames holds the field names from which
 * the line columns, the pending tab and the query tab are derived, and goodsInMoveKind ties these
 * together with the list of receipts still to receive. The constructor passes that kind to
 * ui::MoveWindow along with a way to open forms by name. The kinds are function-local statics,
 * built at first use, and the column fields must match the names their SELECT returns.
 */
#include "purchasing/cgrk.h"

#include "foundation/documents/goodsin.h"
#include "shell/shell.h"
#include "ui/document/pendingtab.h"
#include "ui/document/querytab.h"
#include "ui/grid/grid.h"

namespace tarv::purchasing {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::quantityColumn;

namespace {

// Asked before the rest of a receipt is cancelled. It tells the user that the quantities not yet
// received will no longer come in and that a purchase return is created to balance them, so the
// wording has to stay in step with cancelReceiptRest, which sits beside it in goodsInMoveKind.
inline constexpr auto restCancelAsk = "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n将会自动生成一个新的采购退货单据\r\n\r\n"
                                      "冲平本单据未入库商品的数量，确认吗？";
// The question for a save that audits at once; goodsInWindowKind carries it as auditSaveQuestion.
// It points the user to the query tab by its caption 入库查询, the same text as queryCaption below.
inline constexpr auto auditOnSaveAsk = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“入库查询”功能中取消审核！";
// The counterpart for a save that leaves the document pending; it sends the user to the pending
// tab instead.
inline constexpr auto pendingSaveAsk = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，可以在“待审核\r\n\r\n"
                                       "入库单”面板中，进行修改及审核操作！";

// Has no WHERE and ends in a space, so a condition can be joined straight on. The left joins keep
// a document in the result when its supplier, warehouse or staff member is not found, with NULL in
// the name; an inner join on the supplier would drop the documents saved without one.
const char* const headerColumns =
    "SELECT h.id, h.gl_djh, h.rk_rq, h.rk_zsl, h.ck_sn, h.ghs_sn, h.u_sn, h.rk_note, h.a_name, h.rk_status, h.rk_checker, "
    "h.rk_chkrq, g.ghs_name, c.ck_name, u.u_name "
    "FROM qvd_rkd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn ";

// Here the alias g is the goods table, whereas in headerColumns and auditedLines g is the supplier
// and goods are gd. A condition written for one of these statements can therefore fail or test the
// wrong table in another. The unit comes from the line itself, while name, model and colour come
// from the goods record.
const char* const goodsInLinesSelect =
    "SELECT l.id, l.id2, l.gl_djh, l.g_sn, g.g_name, g.g_jm, g.gg_name, g.color_name, g.g_sccs, l.dw_name, l.rk_sl, l.rk_zsl, "
    "l.j_sn, l.t_jhrq, l.t_scrq, l.a_name FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn ";

// The goods-in lines of audited documents with their header, supplier, warehouse, goods and
// the receipt line each received against.
const char* const auditedLines =
    "FROM qvd_rksp l JOIN qvd_rkd h ON h.gl_djh=l.gl_djh AND h.rk_status=1 LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn "
    "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_goods gd ON gd.g_sn=l.g_sn "
    "LEFT JOIN qvd_jhsp j ON j.id2=l.id2 AND j.j_sn=l.j_sn ";

// The single place for the field names of goods-in. The line columns, the pending tab and the
// query tab are all derived from it, and the window kind keeps its address. The moved quantity is
// rk_sl of the goods-in line and the source quantity is jh_sl of the receipt line; the statements
// below must return both under exactly these names.
const ui::MoveNames goodsInNames{.prefix = "RK",
                                  .partyName = "ghs_name",
                                  .partyCaption = "供货商名称",
                                  .date = "rk_rq",
                                  .total = "rk_zsl",
                                  .note = "rk_note",
                                  .moved = "rk_sl",
                                  .movedCaption = "入库数量",
                                  .sourceNo = "j_sn",
                                  .sourceNoCaption = "进货单号",
                                  .sourceCaption = "进货数量",
                                  .rightsModule = "cggl",
                                  .auditRight = 9,
                                  .pendingTitle = "待审核入库单",
                                  .reportTitles = {"入库单据清单", "商品入库汇总表", "商品入库明细表"},
                                  .summaryMoved = "rk_sl",
                                  .summarySource = "jh_sl",
                                  .linesSource = "jh_sl",
                                  // Goods-in may be saved without a supplier.
                                  .pendingWithoutNames = true};

// Wraps the shared builder in a function without parameters, the form in which goodsInWindowKind
// takes its line columns. The vector is built anew at each call.
std::vector<GridColumn> goodsInLineColumns()
{
    return ui::moveLineColumns(goodsInNames);
}

// Built once from goodsInNames; goodsInWindowKind refers to this function rather than to its
// result.
const ui::PendingTabKind& goodsInPendingKind()
{
    static const ui::PendingTabKind kind = ui::movePendingKind(goodsInNames);
    return kind;
}

// The goods-in lines of audited documents as the query tab's statements read them.
const ui::QueryTabKind& goodsInQueryKind()
{
    // These texts are static because the kind below is given only their constData() pointers. As
    // ordinary locals they would be destroyed on return and leave the static kind with dangling
    // pointers. The status condition keeps the list to audited documents.
    static const QByteArray documents = QByteArray(headerColumns) + "WHERE h.rk_status=1";
    // The condition 1=1 is true for every row and is there so that further conditions can be
    // appended with AND. This statement does not join the header, so it has no h to test and no
    // status condition of its own; which document's lines are read is up to the appended
    // condition.
    static const QByteArray documentLines = QByteArray(goodsInLinesSelect) + "WHERE 1=1";
    // One row per goods number and unit, so goods received both in boxes and in pieces give two
    // rows. hzkey joins the two parts with a bar, for example 1001|箱; coalesce is needed there
    // since joining a NULL unit would make the whole key NULL. The goods fields are wrapped in
    // max() because they are not grouped: each group has one goods number, so max() merely picks
    // its value. The GROUP BY is not here but in summaryTail, so that conditions can go in
    // between.
    static const QByteArray summary = QByteArray("SELECT l.g_sn || '|' || coalesce(l.dw_name,'') AS hzkey, l.g_sn, l.dw_name, sum(l.rk_sl) AS rk_sl, "
                                                 "sum(coalesce(j.jh_sl,0)) AS jh_sl, max(gd.g_name) AS g_name, max(gd.g_kc) AS g_kc, "
                                                 "max(gd.gg_name) AS gg_name, max(gd.color_name) AS color_name, max(gd.g_sccs) AS g_sccs, "
                                                 "max(gd.g_bz) AS g_bz ")
                                      + auditedLines + "WHERE 1=1";
    // The single lines behind a summary row, read from the same joins as the summary so that both
    // cover the same documents. The receipt line is left-joined by id2 and receipt number
    // together; a goods-in line without a match is kept, with jh_sl NULL.
    static const QByteArray summaryLines = QByteArray("SELECT l.id, l.gl_djh, l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, j.jh_sl, "
                                                      "l.rk_sl, l.a_name, l.j_sn, g.ghs_name, l.t_jhrq ")
                                           + auditedLines + "WHERE 1=1";
    // One row per goods-in line, so the header fields such as date, checker and note repeat for
    // each line of a document.
    static const QByteArray lines = QByteArray("SELECT l.id, l.gl_djh, h.rk_rq, h.rk_checker, h.rk_chkrq, h.rk_note, c.ck_name, g.ghs_name, "
                                               "l.g_sn, gd.g_name, l.dw_name, gd.gg_name, gd.color_name, l.rk_sl, j.jh_sl, l.j_sn, l.t_jhrq ")
                                    + auditedLines + "WHERE 1=1";
    // The columns searched by the box for supplier or document number. They rely on h being the
    // goods-in header and g the supplier, which holds in headerColumns and in auditedLines, so the
    // same list can serve the document list and the summary.
    const std::vector<const char*> partyKey = {"h.gl_djh", "g.ghs_name", "g.ghs_jm", "h.ghs_sn"};
    // These use the alias gd, which exists only in the statements built on auditedLines; the
    // document list has no goods to search.
    const std::vector<const char*> goodsKey = {"l.g_sn", "gd.g_name", "gd.g_jm"};
    // Three views share the tab, in the order of the radios: documents, summary per goods, and
    // lines. h.rk_rq can serve as date column for each of them because all three statements have
    // the header as h. The summary must end with summaryTail, after all conditions, or the SQL is
    // invalid. Each column list belongs to one statement: a field added to a list has to be added
    // to that SELECT too.
    static const ui::QueryTabKind kind = ui::moveQueryKind(
        goodsInNames,
        {.dateColumn = "h.rk_rq",
         .warehouseCaption = "收货仓库：",
         .keyCaption = "供货商/单据号：",
         .radios = {"rbDj", "rbHz", "rbMx"},
         .cancelButton = "btn_UnCheck",
         .cancelAllButton = "btn_UnCheckAll",
         .cancelRight = 12,
         .documents = documents.constData(),
         .documentLines = documentLines.constData(),
         .summary = summary.constData(),
         .summaryTail = " GROUP BY l.g_sn, l.dw_name ORDER BY l.g_sn",
         .summaryLines = summaryLines.constData(),
         .lines = lines.constData(),
         .partyKey = partyKey,
         .summaryKey = partyKey,
         .goodsKey = goodsKey,
         .documentColumns = {{.field = "ghs_name", .caption = "供货商名称", .width = 150},
                            {.field = "gl_djh", .caption = "单据号", .width = 120},
                            {.field = "rk_rq", .caption = "开单日期", .width = 90},
                            {.field = "ck_name", .caption = "入库仓库", .width = 90},
                            quantityColumn("rk_zsl", "入库数量"),
                            {.field = "rk_checker", .caption = "审核人"},
                            {.field = "rk_chkrq", .caption = "审核时间", .width = 90},
                            {.field = "u_name", .caption = "经办人"},
                            {.field = "a_name", .caption = "操作员"},
                            {.field = "rk_note", .caption = "备注", .width = 160}},
         .summaryColumns = {{.field = "g_sn", .caption = "商品编号", .width = 90},
                           {.field = "g_name", .caption = "商品名称", .width = 160},
                           {.field = "dw_name", .caption = "单位", .width = 50},
                           quantityColumn("rk_sl", "入库数量"),
                           quantityColumn("jh_sl", "进货数量"),
                           quantityColumn("g_kc", "总库存数"),
                           {.field = "gg_name", .caption = "规格型号", .width = 90},
                           {.field = "color_name", .caption = "颜色", .width = 60},
                           {.field = "g_sccs", .caption = "生产厂商", .width = 100},
                           {.field = "g_bz", .caption = "备注", .width = 120}},
         .summaryLineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                               {.field = "g_sn", .caption = "商品编号", .width = 90},
                               {.field = "g_name", .caption = "商品名称", .width = 150},
                               {.field = "dw_name", .caption = "单位名称", .width = 60},
                               {.field = "gg_name", .caption = "规格名称", .width = 80},
                               {.field = "color_name", .caption = "颜色", .width = 60},
                               quantityColumn("jh_sl", "进货数量"),
                               quantityColumn("rk_sl", "入库数量"),
                               {.field = "a_name", .caption = "操作员"},
                               {.field = "j_sn", .caption = "进货单号", .width = 120},
                               {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                               {.field = "t_jhrq", .caption = "交货日期", .width = 90}},
         .lineColumns = {{.field = "gl_djh", .caption = "单据号", .width = 120},
                         {.field = "rk_rq", .caption = "开单日期", .width = 90},
                         {.field = "g_sn", .caption = "商品编号", .width = 90},
                         {.field = "g_name", .caption = "商品名称", .width = 150},
                         {.field = "dw_name", .caption = "单位", .width = 50},
                         {.field = "gg_name", .caption = "规格型号", .width = 80},
                         {.field = "color_name", .caption = "颜色", .width = 60},
                         quantityColumn("rk_sl", "入库数量"),
                         quantityColumn("jh_sl", "进货数量"),
                         {.field = "j_sn", .caption = "进货单号", .width = 120},
                         {.field = "ck_name", .caption = "仓库", .width = 90},
                         {.field = "ghs_name", .caption = "供货商名称", .width = 140},
                         {.field = "rk_checker", .caption = "审核人"},
                         {.field = "rk_chkrq", .caption = "审核日期", .width = 90},
                         {.field = "rk_note", .caption = "备注", .width = 140}}});
    return kind;
}


// The header columns of receipts still to receive; the fields come from sourceList in
// goodsInMoveKind. The local helper gives both amounts the cost price right, so neither can be
// added without it by oversight.
std::vector<GridColumn> receiptColumns()
{
    const auto money = [](const char* field, const char* text, ColumnKind kind) {
        return GridColumn{.field = field, .caption = text, .priceRight = PriceRight::CostPrice, .kind = kind};
    };
    return {{.field = "j_sn", .caption = "单据号", .width = 120},
            {.field = "j_jhrq", .caption = "开单日期", .width = 90},
            money("j_yfje", "应付金额", ColumnKind::Total),
            money("j_sfje", "实付金额", ColumnKind::Total),
            {.field = "ck_name", .caption = "仓库名称", .width = 90},
            {.field = "ghs_name", .caption = "供货商名称", .width = 150},
            {.field = "u_name", .caption = "经办人"},
            {.field = "a_name", .caption = "操作员"},
            {.field = "j_checker", .caption = "审核人"},
            {.field = "j_chkrq", .caption = "审核日期", .width = 90},
            {.field = "j_note", .caption = "备注", .width = 160}};
}

// The outstanding lines of the chosen receipt, with received beside bought quantity. The price is
// jh_taxdj, the price with tax, although its caption just says 单价. The cancelled quantity has no
// column: a line of 10 with 4 received and 3 cancelled shows 4 and 10, while 3 are still to come.
std::vector<GridColumn> receiptLineColumns()
{
    const auto money = [](const char* field, const char* text, ColumnKind kind) {
        return GridColumn{.field = field, .caption = text, .priceRight = PriceRight::CostPrice, .kind = kind};
    };
    return {{.field = "j_sn", .caption = "单据号", .width = 120},
            {.field = "g_sn", .caption = "商品编号", .width = 90},
            {.field = "g_name", .caption = "商品名称", .width = 150},
            {.field = "dw_name", .caption = "单位", .width = 50},
            {.field = "gg_name", .caption = "规格型号", .width = 80},
            {.field = "color_name", .caption = "颜色", .width = 60},
            quantityColumn("jh_rksl", "入库数量"),
            quantityColumn("jh_sl", "进货数量"),
            money("jh_taxdj", "单价", ColumnKind::Price),
            money("jh_zje", "总金额", ColumnKind::Total)};
}

// Joins the parts above into the one description the move window works from. Window, move, query
// and column lists are given as functions, not as results, so building this kind does not yet
// build those.
const ui::MoveWindowKind& goodsInMoveKind()
{
    // A line is outstanding while bought exceeds received plus cancelled. With 10 bought, 6
    // received and 3 cancelled, 10 > 9 keeps it; one more cancelled gives 10 > 10 and it drops
    // out. The coalesce calls matter because a NULL would make the comparison unknown and hide
    // untouched lines. EXISTS lists a receipt once however many lines are open. sourceList and
    // sourceLines repeat this condition and must change together, or a listed receipt could show
    // no lines. storedHeader renames its columns to neutral names such as party, date and note.
    static const ui::MoveWindowKind kind{
        .window = goodsInWindowKind,
        .move = goodsInMove,
        .query = goodsInQueryKind,
        .queryCaption = "入库查询",
        .sourceCaption = "待入库单据查询",
        .pickerForm = "TF_Cgrk_Add",
        .lineDialogForm = "TF_Cgrk_Sele",
        .newDocKind = "cgjh",
        .pendingDocKind = "cgjhsh",
        .lineMode = "cgjh",
        .pendingLineMode = "cgjh_modish",
        .scanNotFound = goodsInNotFoundText,
        .scanRepeated = goodsInRepeatedText,
        .names = &goodsInNames,
        .cancelAllRight = 12,
        .keyCaption = "按供货商/单据号/单据备注查询：",
        .sourceList = "SELECT h.id, h.j_sn, h.j_jhrq, h.j_yfje, h.j_sfje, h.ck_sn, h.ghs_sn, h.u_sn, h.a_name, h.j_checker, h.j_chkrq, h.j_note, "
                      "h.j_kmmc, c.ck_name, g.ghs_name, u.u_name "
                      "FROM qvd_jhd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
                      "LEFT JOIN qvd_user u ON u.u_sn=h.u_sn "
                      "WHERE h.j_status=1 AND EXISTS (SELECT 1 FROM qvd_jhsp l WHERE l.j_sn=h.j_sn AND l.g_sn<>'00000000' "
                      "AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0))",
        .sourceDate = "h.j_jhrq",
        .sourceKeys = {"h.j_sn", "h.j_note", "g.ghs_name", "g.ghs_jm", "h.ghs_sn"},
        .sourceColumns = receiptColumns,
        .sourceLineColumns = receiptLineColumns,
        .sourceLineSum = "jh_sl",
        .sourceLines = "SELECT l.id, l.j_sn, l.g_sn, g.g_name, l.dw_name, g.gg_name, g.color_name, coalesce(l.jh_rksl,0) AS jh_rksl, "
                       "l.jh_sl, l.jh_taxdj, l.jh_zje FROM qvd_jhsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "
                       "WHERE l.j_sn=? AND l.g_sn<>'00000000' AND l.jh_sl>coalesce(l.jh_rksl,0)+coalesce(l.jh_qxsl,0) ORDER BY l.id",
        .sourceNumber = "j_sn",
        .partyNo = "ghs_sn",
        .partyName = "ghs_name",
        .note = "j_note",
        .wholeButton = "btnZdrk",
        .wholeCaption = "整单入库",
        .restCaption = "取消入库",
        .restCancelAsk = restCancelAsk,
        .cancelRest = cancelReceiptRest,
        .reportFile = "cgrk.fr3",
        .partyVariable = "ghs",
        .partyTable = "qvd_ghsxx",
        .storedHeader = "SELECT c.ck_name, h.rk_rq AS date, h.rk_note AS note, u.u_name, h.ghs_sn AS party, g.ghs_name AS party_name, "
                        "h.rk_checker AS checker FROM qvd_rkd h LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn "
                        "LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn LEFT JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h.gl_djh=? ORDER BY h.id LIMIT 1",
        .printLines = "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, coalesce(nullif(l.g_sptm,''), g.g_sptm) AS g_sptm, "
                      "g.g_bz, l.dw_name, l.rk_sl, l.rk_zsl, l.j_sn, l.t_jhrq, l.t_scrq, l.a_name "
                      "FROM qvd_rksp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? AND coalesce(l.g_sn,'')<>'' ORDER BY l.id",
    };
    return kind;
}

} // namespace

// The document side of the window, covering entry and pending documents; goodsInMoveKind takes it
// through its window member.
const ui::DocumentWindowKind& goodsInWindowKind()
{
    // Compared with a purchase document, the settings for freight, invoice and receipt extras are
    // off and the barcode box is on. The null entries mean that goods-in names no template
    // setting, no remark caller and no lines statement. Both save questions are supplied, one for
    // a save that stays pending and one for a save that audits. handOverKind is the same text as
    // newDocKind in goodsInMoveKind, so the two should be changed together.
    static const ui::DocumentWindowKind kind{
        .prefix = "RK",
        .formName = "TF_Cgrk",
        .caption = "商品入库",
        .pendingCaption = "待审核入库单",
        .module = "cggl",
        .addRight = 8,
        .newGoodsRight = 1,
        .settlementKind = "cg",
        .printKind = "cgrk",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "入库单",
        .lineColumns = goodsInLineColumns,
        .linesStatement = nullptr,
        .pendingKind = goodsInPendingKind,
        .addCaption = "商品添加(F2)",
        .pendingSaveQuestion = pendingSaveAsk,
        .receiptExtras = false,
        // The lines belong to the receipts of one supplier and warehouse.
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .handOverKind = "cgjh",
        .auditSaveQuestion = auditOnSaveAsk,
        .freightBoxes = false,
        .invoiceBoxes = false,
        .quantityCaption = "入库数量：",
        .barcodeBox = true,
        // As its save's log row reads it.
        .emptyAuditOnSaveAudits = false,
    };
    return kind;
}

// The base class gets a function that finds a form by name, which is how the names in pickerForm
// and lineDialogForm become dialogs. It captures the registry by reference and not the context, so
// the context may go away after construction, but the registry must outlive the window.
TF_Cgrk::TF_Cgrk(const shell::FormContext& c)
    : ui::MoveWindow(c.db, c.session, goodsInMoveKind(), [&forms = c.forms](const QString& name) { return forms.form(name); }, c.parent)
{
}

} // namespace tarv::purchasing
