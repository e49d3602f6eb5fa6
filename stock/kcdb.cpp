/*
 * Assembles the transfer window out of settings and hooks, leaving the working logic to the shared
 * DocumentWindow. Three accessor functions each build a constant description once: the pending
 * tab, the query tab and the window itself, which refers to the pending one. The constructor gives
 * the window description to the base class, fills one hooks object with the transfer's dialogs and
 * print value, lets the query tab use it, and finally moves it into the window.
 */
#include "stock/kcdb.h"

#include "foundation/documents/entry.h"
#include "foundation/documents/protocol.h"
#include "foundation/services/printing.h"
#include "platform/report/report.h"
#include "masterdata/documentlines.h"
#include "stock/stockwindow.h"
#include "shell/modidate.h"
#include "stock/kcdb_cx.h"
#include "ui/document/pendingtab.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace tarv::stock {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;
using ui::hiddenColumn;

// The transfer's goods, its prices by transferPriceSource and its quantity.
std::vector<GridColumn> transferLineColumns()
{
    // The unit price and the sale price each have their own shown condition, while unit price and
    // total also depend on the cost price right. The hidden columns keep their fields in the row
    // without displaying them. Both the entry grid and the pending tab use this list, so a change
    // here reaches both.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "db_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = ui::transferCostShown},
        {.field = "db_sj", .caption = "售价", .kind = ColumnKind::Price, .shown = ui::transferAtSalePriceShown},
        {.field = "db_sl", .caption = "数量", .kind = ColumnKind::Quantity},
        {.field = "db_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        hiddenColumn("id"),
        hiddenColumn("g_sptm"),
        hiddenColumn("t_scrq"),
    };
}

} // namespace

const ui::PendingTabKind& transferPendingKind()
{
    // The warehouse table is joined twice, c for the out-warehouse and c2 for the in-warehouse,
    // which is why their names need the aliases dcck and drck that the columns refer to. These are
    // inner joins, so a pending transfer whose warehouse or handling user has no matching record
    // is not listed. In warehouseOperators the coalesce matters because joining a null to a string
    // gives null in SQL, and one warehouse without operators would then blank out the other's. A
    // transfer has no trading party, so its number fills partyNameField.
    static const ui::PendingTabKind kind = stockPendingKind({
        .prefix = "DB",
        .listQuery = "Q_Kcdbsh",
        .lineQuery = "Q_Kcdbsh2",
        .listSelect = "SELECT h.*, c.ck_name AS dcck, c2.ck_name AS drck, u.u_name FROM qvd_kcdbd h "
                      "JOIN qvd_ckxx c ON c.ck_sn=h.ck_out JOIN qvd_ckxx c2 ON c2.ck_sn=h.ck_in "
                      "JOIN qvd_user u ON u.u_sn=h.u_sn WHERE h.db_status=0",
        .keyFields = {"h.gl_djh", "h.db_note", "h.ck_out", "h.ck_in", "c.ck_jm", "c.ck_name", "c2.ck_jm", "c2.ck_name"},
        // Either warehouse may list the operator.
        .warehouseOperators = "coalesce(c.ck_asn,'')||coalesce(c2.ck_asn,'')",
        .listOrder = {"h.gl_djh"},
        .partyNameField = "gl_djh",
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "dcck", .caption = "调出仓库", .width = 90},
                {.field = "drck", .caption = "调入仓库", .width = 90},
                {.field = "db_dbrq", .caption = "调拨日期", .width = 80},
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "db_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("ck_out"), hiddenColumn("ck_in"), hiddenColumn("u_sn"),
            },
        .listFooters = {ui::GridFooter::count("gl_djh")},
        .lineColumns = transferLineColumns(),
        .rightsModule = "kcgl",
        .auditRight = 8,
        .listTitle = "待审核库存调拨货品单据表",
        .printColumns =
            {
                {"gl_djh", "单据号", 34},
                {"db_dbrq", "调拨日期", 24},
                {"dcck", "调出仓库", 30},
                {"drck", "调入仓库", 30},
                {"u_name", "经办人", 22},
                {"a_name", "操作员", 22},
                {"db_note", "备注", 50},
            },
        .note = "“待审核”的库存调拨单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。",
        .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Check", "btn_Date", "btn_Export", "btn_Prin", "btn_Exit"},
    });
    return kind;
}

const ui::StockQueryShape& transferQueryShape()
{
    // Cancelling takes right 12 of module kcgl, apart from right 8 for auditing in the pending tab
    // and right 1 for adding in the window, so the three can be granted separately.
    static const ui::StockQueryShape shape{.prefix = "DB",
                                           .dateCaption = "调拨日期",
                                           .warehouseCaption = "调出仓库",
                                           .warehouseInCaption = "调入仓库",
                                           .quantityCaption = "调拨数量",
                                           .titles = {"库存调拨货品单据表", "库存调拨货品汇总表", "库存调拨货品明细表"},
                                           .rightsModule = "kcgl",
                                           .cancelRight = 12};
    return shape;
}

const ui::DocumentWindowKind& transferWindowKind()
{
    // lineColumns and pendingKind receive the functions themselves and not their results, so
    // building this description does not yet build the pending one. Designated initialisers must
    // follow the order of the struct's members, so a new setting has to go in at its declared
    // place.
    static const ui::DocumentWindowKind kind{
        .prefix = "DB",
        .formName = "TF_Kcdb",
        .caption = "库存调拨",
        .pendingCaption = "待审核调拨单",
        .module = "kcgl",
        .addRight = 1,
        .newGoodsRight = 0,
        .settlementKind = "cg",
        .printKind = "kcdb",
        .templateSetting = &foundation::SystemParameters::transferReportTemplate,
        .remarkCaller = nullptr,
        .savedLogName = "库存调拨单",
        .lineColumns = transferLineColumns,
        .linesStatement = nullptr,
        .pendingKind = transferPendingKind,
        .warehouseCaption = "调出仓库：",
        .dateCaption = "调拨日期：",
        .addCaption = "添加商品(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n拨单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存调拨查询”功能中取消审核！",
        .inOutMenu = {"从Excel导入库存调拨单(&E)", "导出库存调拨单到Excel(&X)"},
        .freightBoxes = false,
        .invoiceBoxes = false,
        .barcodeBox = true,
        .tabCaption = "库存调拨单",
        .noWarehouseText = "请添加仓库信息！",
        .partyAdd = false,
        .scanCutsAtComma = true,
        .warehouseInCaption = "调入仓库：",
        .importBox = true,
        .noteLength = 100,
    };
    return kind;
}

// The base is constructed first and takes its values from c. The references are kept as members
// because the lambdas below run after c, a constructor argument, may be gone; the database,
// session and registry must therefore outlive the window.
TF_Kcdb::TF_Kcdb(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, transferWindowKind(), c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    // The base constructor has already created this box; only its object name is changed for the
    // transfer.
    jsn->setObjectName(QStringLiteral("gldjh"));
    ui::DocumentWindowHooks hooks;
    // The dialogs are named by string, so the compiler does not notice a wrong name; each must
    // match the name its form is known by in the registry.
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Kcdb_Sele", .picker = "TF_Kcdb_Add", .excelImport = "TF_Kcdb_Import"});
    // The document kind and the staff box are read when the hook runs, not when it is set up here.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    addAuditAndDateHooks(hooks, db_, s_, forms_);
    // The sale value the stored transfer prints, of the lines on screen.
    hooks.boxPrintVariables = [this](platform::report::Report& r, const QString& number) {
        // The text is worked out at print time from the document number, and a report template
        // reads it under the variable name yf.
        r.setVariable(QStringLiteral("yf"), foundation::transferSaleValueInWords(db_, number, s_.operatorName));
    };
    // This has to run before setHooks, which moves the hooks away. The caption is also quoted in
    // auditSaveQuestion, which sends the user to this tab to cancel an audit, so change the two
    // together.
    query = ui::StockQueryTab::addTo(*this, db_, s_, transferQueryShape(), "库存调拨查询", hooks);
    cxTab3 = query->parentWidget();
    query->setAdvancedSearch([this]() -> std::optional<ui::StockQueryFilters> {
        // The form can come back null, in which case the search yields an empty optional instead
        // of dereferencing it.
        auto* search = forms_.form<TF_Kcdb_Cx>(QStringLiteral("TF_Kcdb_Cx"));
        return search ? search->ask() : std::nullopt;
    });
    // Must stay last, since hooks may no longer be relied on after the move.
    setHooks(std::move(hooks));
}

} // namespace tarv::stock
