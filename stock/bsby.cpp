/*
 * Sets up the window for goods losses ("BS") and overflows ("BY") mostly as data: SQL texts, grid
 * columns, captions and rights that the shared document window and its pending tab work from. The
 * loss is the main kind and the overflow its pair, and the SQL macros give the columns of both the
 * same names, so one set of grids and prints serves either. The TF_Bsby constructor then hooks in
 * what data can't express: line dialogs, staff picker, audit and date actions, print variables,
 * and the query tab with its advanced search. Code that depends on the kind asks for it when
 * called, because the user can switch it.
 */
#include "stock/bsby.h"

#include "foundation/documents/kinds.h"
#include "foundation/documents/protocol.h"
#include "masterdata/documentlines.h"
#include "stock/bsby_cx.h"
#include "stock/bsby_query.h"
#include "stock/stockwindow.h"
#include "platform/report/report.h"
#include "shell/modidate.h"
#include "ui/document/pendingtab.h"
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

// Both kinds' lines under one set of names: the window's, the pending tab's and the prints' grids
// serve either.
#define DAMAGE_LINES(p, table)                                                                                                   \
    "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, gc.gc_name, l." p "_sl AS sl, l." p \
    "_dj AS dj, l." p "_zje AS zje, l." p "_note AS dnote, l.t_scrq FROM " table " l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn "     \
    "LEFT JOIN qvd_goodsclass gc ON gc.gc_sn=g.gc_sn "

// `p` is pasted into the column names, so the arguments must be string literals: "bs" gives
// h.bs_bsrq AS rq, h.bs_note AS dnote and h.bs_status=0. Both uses are joined by UNION ALL, so a
// column added here keeps the two halves matched in number and order. The inner joins leave out a
// header whose warehouse or employee has no row, whereas the LEFT JOINs of DAMAGE_LINES keep a
// line whose goods are missing.
#define DAMAGE_HEADERS(p, table, kindText)                                                                                      \
    "SELECT h.id, h.gl_djh, h." p "_" p "rq AS rq, '" kindText "' AS djlx, h." p "_note AS dnote, h.a_name, h.ck_sn, h.u_sn, "  \
    "c.ck_name, c.ck_asn, u.u_name FROM " table " h JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn JOIN qvd_user u ON u.u_sn=h.u_sn "     \
    "WHERE h." p "_status=0"

// The two columns both line grids begin with; each grid appends its own after them.
std::vector<GridColumn> goodsColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
    };
}

// The lines of the document being entered. Each field is an alias from DAMAGE_LINES, and a rename
// there must be followed here. Price and total hang on the cost price right, since these documents
// are valued at cost; id and t_scrq are carried along hidden.
std::vector<GridColumn> damageLineColumns()
{
    std::vector<GridColumn> c = goodsColumns();
    for (GridColumn g : std::vector<GridColumn>{
             {.field = "dw_name", .caption = "单位", .width = 50},
             {.field = "gg_name", .caption = "规格型号", .width = 90},
             {.field = "color_name", .caption = "颜色", .width = 60},
             {.field = "dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
             {.field = "sl", .caption = "数量", .kind = ColumnKind::Quantity},
             {.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
             {.field = "dnote", .caption = "备注", .width = 140},
             hiddenColumn("id"),
             hiddenColumn("t_scrq"),
         })
        c.push_back(std::move(g));
    return c;
}

// The lines of a document waiting for its audit: the goods class is shown in addition, the order
// differs and t_scrq is not carried.
std::vector<GridColumn> pendingLineColumns()
{
    std::vector<GridColumn> c = goodsColumns();
    for (GridColumn g : std::vector<GridColumn>{
             {.field = "gc_name", .caption = "商品类别", .width = 80},
             {.field = "dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
             {.field = "sl", .caption = "数量", .kind = ColumnKind::Quantity},
             {.field = "zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
             {.field = "dw_name", .caption = "单位", .width = 50},
             {.field = "gg_name", .caption = "规格型号", .width = 90},
             {.field = "color_name", .caption = "颜色", .width = 60},
             {.field = "dnote", .caption = "备注", .width = 140},
             hiddenColumn("id"),
         })
        c.push_back(std::move(g));
    return c;
}

} // namespace

// The pending tab lists losses and overflows together, told apart by the djlx text. The union is
// wrapped as `h`, so key and warehouse conditions can name h.gl_djh, h.dnote or h.ck_asn for both
// kinds, and WHERE 1=1 lets each be added with a plain AND. The lines live in separate tables,
// qvd_bssp and qvd_bysp, so there is one line statement per kind, each with the document number as
// its single parameter.
const ui::PendingTabKind& damagePendingKind()
{
    static const ui::PendingTabKind kind = stockPendingKind({
        .prefix = "BS",
        .listQuery = "Q_Bsbysh",
        .lineQuery = "Q_Bsbysh2",
        // The key and the warehouse binding apply to both kinds under their common names.
        .listSelect = "SELECT * FROM (" DAMAGE_HEADERS("bs", "qvd_bsd", "商品报损") " UNION ALL " DAMAGE_HEADERS(
            "by", "qvd_byd", "商品报溢") ") h WHERE 1=1",
        .keyFields = {"h.gl_djh", "h.dnote"},
        .warehouseOperators = "h.ck_asn",
        .listOrder = {"h.gl_djh"},
        .lineSelect = DAMAGE_LINES("bs", "qvd_bssp") "WHERE l.gl_djh=? ORDER BY l.id",
        .numberField = "gl_djh",
        .dateField = "rq",
        .partyNameField = "gl_djh",
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "rq", .caption = "开单日期", .width = 80},
                {.field = "djlx", .caption = "单据类型", .width = 70},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "u_name", .caption = "经办人"},
                {.field = "a_name", .caption = "操作员"},
                {.field = "dnote", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
            },
        .listFooters = {ui::GridFooter::count("gl_djh")},
        .lineColumns = pendingLineColumns(),
        .lineFooters = {ui::GridFooter::count("g_sn"), ui::GridFooter::sum("sl", ColumnKind::Quantity), ui::GridFooter::sum("zje", ColumnKind::Total)},
        .rightsModule = "kcgl",
        .auditRight = 10,
        .listTitle = "待审核报损报溢单",
        .printColumns =
            {
                {"gl_djh", "单据号", 34},
                {"rq", "日期", 24},
                {"ck_name", "仓库名称", 30},
                {"u_name", "经办人", 22},
                {"a_name", "操作员", 22},
                {"djlx", "单据类型", 22},
                {"dnote", "备注", 50},
            },
        .note = "“待审核”的报损报溢单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。",
        .buttonOrder = {"btn_ChaKan", "btn_Dele", "btn_Exit", "btn_Prin", "btn_Check", "btn_Export", "btn_Date"},
        .pairPrefix = "BY",
        .pairLineSelect = DAMAGE_LINES("by", "qvd_bysp") "WHERE l.gl_djh=? ORDER BY l.id",
    });
    return kind;
}

// The fields at the top describe the loss; `pair` and the pair fields give what differs for the
// overflow, with pairTexts holding the loss first and the overflow second. Both line statements
// take two parameters in this order: document number, then operator name. That is one more than
// the pending tab's statements, so the two sorts can't stand in for each other. Designated
// initializers must follow the order in which the struct declares its fields.
const ui::DocumentWindowKind& damageWindowKind()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid for each window.
    static const ui::DocumentWindowKind kind{
        .prefix = "BS",
        .formName = "TF_Bsby",
        .caption = "商品报损",
        .pendingCaption = "报损/报溢审核",
        .module = "kcgl",
        .addRight = 3,
        .newGoodsRight = 0,
        .settlementKind = "cg",
        .printKind = "spbs",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "商品报损单",
        .lineColumns = damageLineColumns,
        .linesStatement = DAMAGE_LINES("bs", "qvd_bssp") "WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id",
        .pendingKind = damagePendingKind,
        .warehouseCaption = "仓库：",
        .dateCaption = "报损日期：",
        .addCaption = "添加商品(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损报溢单，可以在“待审核报损\r\n\r\n报溢单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .locksPartyWithLines = true,
        .alwaysToday = true,
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！",
        .freightBoxes = false,
        .invoiceBoxes = false,
        .costTemplate = "bsby.fr3",
        .plainTemplate = "bsby2.fr3",
        .pair = "BY",
        .pairTexts = {{{.item = "商品报损", .title = "商品报损", .dateCaption = "报损日期：", .savedLogName = "商品报损单", .printKind = "spbs"},
                       {.item = "商品报溢", .title = "商品报溢", .dateCaption = "报溢日期：", .savedLogName = "商品报溢单", .printKind = "spby"}}},
        .pairLinesStatement = DAMAGE_LINES("by", "qvd_bysp") "WHERE l.gl_djh=? AND l.a_name=? ORDER BY l.id",
        .quantityField = "sl",
        .amountField = "zje",
        .tabCaption = "报损/报溢",
        .noWarehouseText = "请添加仓库信息！",
        .partyAdd = false,
    };
    return kind;
}

TF_Bsby::TF_Bsby(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, damageWindowKind(), c.parent), db_(c.db), s_(c.session), forms_(c.forms)
{
    // The kind's own caption names just the loss; the window's title has to cover both.
    setWindowTitle(QStringLiteral("商品报损/报溢"));
    // Anything that finds this box by its object name must ask for "gldjh", although the member is
    // called jsn.
    jsn->setObjectName(QStringLiteral("gldjh"));
    ui::DocumentWindowHooks hooks;
    // The dialogs are given by form name, so these strings must match the names the forms are
    // known by in the registry.
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Bsby_Sele", .picker = "TF_Bsby_Add"});
    // documentKind() is read when the picker opens, not here, so it follows a switch between loss
    // and overflow.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    addAuditAndDateHooks(hooks, db_, s_, forms_);
    // The document's title, its kind's name, and its note under the name the templates read.
    hooks.boxPrintVariables = [this](platform::report::Report& r, const QString&) {
        // Also read at print time: the title is that of the kind the window is on at that moment.
        r.setVariable(QStringLiteral("title"), QString::fromUtf8(documentKind().name));
        r.setVariable(QStringLiteral("dNote"), tnote->text().trimmed());
    };
    // The query tab is given the hooks while they are still filled; setHooks below moves them away
    // and so has to stay last.
    query = ui::StockQueryTab::addTo(*this, db_, s_, damageQueryShape(), "报损/报溢查询", hooks);
    cxTab3 = query->parentWidget();
    // The search dialog is captioned for the kind on display, by the prefix of the tab's current
    // shape. If the registry yields no form, the result is nullopt, which carries no filters.
    query->setAdvancedSearch([this]() -> std::optional<ui::StockQueryFilters> {
        auto* search = forms_.form<TF_Bsby_Cx>(QStringLiteral("TF_Bsby_Cx"));
        return search ? search->ask(QString::fromLatin1(query->currentShape().prefix)) : std::nullopt;
    });
    setHooks(std::move(hooks));
}

void TF_Bsby::FormActivate()
{
    ui::DocumentWindow::FormActivate();
    // The mark sits in the shared session and is cleared once read; otherwise each later
    // activation would jump to the pending page again.
    if (s_.formCaller == QLatin1String("yyfx")) {
        s_.formCaller.clear();
        cxPage->setCurrentIndex(1);
    }
}

} // namespace tarv::stock
