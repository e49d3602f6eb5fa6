/*
 * Assembles the stocktake window from the shared DocumentWindow, a pending tab description and a
 * set of hooks. While a count is entered the grid shows counted and book quantity side by side;
 * once it is saved as pending, the queries add the difference between them. The constructor hands
 * the window description to the base, renames a few inherited boxes, fills the hooks, gives them
 * to the query tab and then moves them into the window.
 */
#include "stock/kcpd.h"

#include "masterdata/documentlines.h"
#include "stock/kcpd_query.h"
#include "stock/stockwindow.h"
#include "ui/document/pendingtab.h"
#include "ui/listkit/keybox.h"

namespace tarv::stock {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

// Columns for entering a count. There is no difference, price or amount here; those appear only in
// the pending lines. The id and t_scrq fields travel along hidden.
std::vector<GridColumn> countColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "pd_sl", .caption = "盘点数量", .kind = ColumnKind::Quantity},
        {.field = "kc_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
        hiddenColumn("id"),
        hiddenColumn("t_scrq"),
    };
}

// Columns for the stored lines of a pending count. The field cysl is computed by the lineSelect
// statement below, so its alias there and the name here must agree. Price and profit or loss
// amount are bound to the cost price right, while the quantities are not.
std::vector<GridColumn> pendingLineColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "pd_sl", .caption = "盘点数量", .kind = ColumnKind::Quantity},
        {.field = "kc_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
        {.field = "cysl", .caption = "差异数量", .kind = ColumnKind::Quantity},
        {.field = "pd_dj", .caption = "核算单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "pd_zje", .caption = "盈亏金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        hiddenColumn("id"),
    };
}

} // namespace

const ui::PendingTabKind& stocktakePendingKind()
{
    // A lambda called on the spot lets the description be adjusted after stockPendingKind has
    // built it, and still end up const and built only once.
    static const ui::PendingTabKind kind = [] {
        // The difference is counted minus book quantity: 8 counted against 10 on the books gives
        // -2, a shortage, and 12 against 10 gives 2, a surplus. The list uses an inner join, so a
        // count whose warehouse record is missing does not appear, whereas the lines use a left
        // join and stay listed with empty names when the goods record is missing. The line
        // statement takes the document number as its one parameter and puts the highest id first.
        ui::PendingTabKind k = stockPendingKind({
            .prefix = "PD",
            .listQuery = "Q_Kcpd",
            .lineQuery = "Q_Kcpdsp2",
            .listSelect = "SELECT h.*, h.pd_sl-h.kc_sl AS cysl, c.ck_name FROM qvd_kcpd h JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn "
                          "WHERE h.pd_status=0",
            .keyFields = {"h.gl_djh"},
            .warehouseOperators = "c.ck_asn",
            .listOrder = {"h.gl_djh"},
            .lineSelect = "SELECT l.*, l.pd_sl-l.kc_sl AS cysl, g.g_name, g.dw_name, g.gg_name, g.color_name FROM qvd_kcpdsp l "
                          "LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id DESC",
            .numberField = "gl_djh",
            .dateField = "pd_rq",
            .partyNameField = "gl_djh",
            .listColumns =
                {
                    {.field = "gl_djh", .caption = "单据号", .width = 110},
                    {.field = "pd_rq", .caption = "盘点日期", .width = 80},
                    {.field = "pd_sl", .caption = "盘点数量", .kind = ColumnKind::Quantity},
                    {.field = "kc_sl", .caption = "库存数量", .kind = ColumnKind::Quantity},
                    {.field = "cysl", .caption = "差异数量", .kind = ColumnKind::Quantity},
                    {.field = "ck_name", .caption = "仓库名称", .width = 90},
                    {.field = "a_name", .caption = "操作员"},
                    {.field = "pd_note", .caption = "备注", .width = 160},
                    hiddenColumn("id"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                },
            .listFooters = {GridFooter::count("gl_djh")},
            .lineColumns = pendingLineColumns(),
            .lineFooters = {GridFooter::count("g_sn"), GridFooter::sum("pd_sl", ColumnKind::Quantity), GridFooter::sum("kc_sl", ColumnKind::Quantity),
                            GridFooter::sum("cysl", ColumnKind::Quantity), GridFooter::sum("pd_zje", ColumnKind::Total)},
            .rightsModule = "kcgl",
            .auditRight = 9,
            .listTitle = "待审核库存盘点单",
            .printColumns =
                {
                    {"gl_djh", "单据号", 34},
                    {"pd_rq", "盘点日期", 24},
                    {.field = "pd_sl", .caption = "盘点数量", .width = 22, .summed = true, .quantity = true},
                    {.field = "kc_sl", .caption = "库存数量", .width = 22, .summed = true, .quantity = true},
                    {.field = "cysl", .caption = "差异数量", .width = 22, .summed = true, .quantity = true},
                    {"pd_note", "备注", 40},
                    {"a_name", "操作员", 22},
                },
            .note = "“待审核”的盘点单只有变成“已审核”状态后，才会使库存量发生变化。“已审核”状态的单据不允许再修改，“待审核”的单据允许修改",
            .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Exit", "btn_Prin", "btn_Check", "btn_Export", "btn_Date"},
        });
        // These fields are set on the finished result, so they have to come after the call, whose
        // return value would otherwise replace them.
        k.auditCaption = "审核单据(&Z)";
        k.auditAndDeleteMenu = "删除单据(&Y)";
        k.auditMenuViews = true;
        // The question tells the user to right-click in order to audit a single document, so its
        // wording depends on the context menu configured just above.
        k.auditAllQuestion = "您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）";
        k.auditAllGathersRefusals = true;
        return k;
    }();
    return kind;
}

const ui::DocumentWindowKind& stocktakeWindowKind()
{
    // A stocktake concerns one warehouse, so unlike the transfer it sets no in-warehouse caption.
    // It has no template setting either; costTemplate and plainTemplate name the same report file,
    // so both cases print with one layout. The columns and the pending description are passed as
    // functions and are not called here.
    static const ui::DocumentWindowKind kind{
        .prefix = "PD",
        .formName = "TF_Kcpd",
        .caption = "库存盘点",
        .pendingCaption = "待审核盘点单",
        .module = "kcgl",
        .addRight = 2,
        .newGoodsRight = 0,
        .settlementKind = "cg",
        .printKind = "kcpd",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "库存盘点单",
        .lineColumns = countColumns,
        .linesStatement = nullptr,
        .pendingKind = stocktakePendingKind,
        .warehouseCaption = "盘点仓库：",
        .dateCaption = "盘点日期：",
        .addCaption = "产品添加(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！",
        .freightBoxes = false,
        .invoiceBoxes = false,
        .costTemplate = "kcpdd.fr3",
        .plainTemplate = "kcpdd.fr3",
        .quantityCaption = "盘点数量：",
        .tabCaption = "库存盘点单",
        .noWarehouseText = "请添加仓库信息！",
        .partyAdd = false,
        .importBox = true,
        .importCaption = "盘点数据导入",
        .bookCaption = "库存数量：",
        .countFooter = "g_sn",
    };
    return kind;
}

// The base class gets the finished description, while the references are stored for the hooks,
// which outlast the argument c. What they refer to must live at least as long as the window.
TF_Kcpd::TF_Kcpd(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, stocktakeWindowKind(), c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    // The base constructor has already made these three boxes. They are renamed for the stocktake,
    // so a lookup by object name has to use the new names from here on.
    jsn->setObjectName(QStringLiteral("gldjh"));
    tbook->setObjectName(QStringLiteral("tkcsl"));
    trksl->setObjectName(QStringLiteral("tpdsl"));
    ui::DocumentWindowHooks hooks;
    // The three forms are found by these strings at run time, so renaming one in the registry
    // without changing it here would go unnoticed by the compiler.
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Kcpd_Sele", .picker = "TF_Kcpd_Add", .excelImport = "TF_Kcpd_Import"});
    // Capturing this is enough, because the hook reads the registry, document kind and staff box
    // from the window each time it runs.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    addAuditAndDateHooks(hooks, db_, s_, forms_);
    // Takes the hooks while they are still filled, so it has to come before the move in setHooks.
    query = addStocktakeQuery(*this, db_, s_, hooks);
    // The query sits inside a tab page, and it is that page, its parent widget, that cxTab3 points
    // to.
    cxTab3 = query->parentWidget();
    setHooks(std::move(hooks));
}

} // namespace tarv::stock
