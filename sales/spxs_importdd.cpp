/*
 * Describes the import of sales orders into a sale as data for the shared OrderImport. One kind
 * ties together three grids, their queries and the filter fragments: the orders, the lines of one
 * order, and the lines of all orders in one list. A column shows a value only if its field name
 * appears in the matching SELECT, so the two have to be edited together. The constructor just
 * passes the finished kind on.
 */
#include "sales/spxs_importdd.h"

#include "foundation/services/session.h"
#include "ui/grid/columns.h"

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;
using ui::quantityColumn;

// Used by both line grids below. It has to stay above them, because objects at namespace scope in
// one file are initialized from top to bottom and the vectors copy it.
const GridColumn discount{.field = "ls_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesDiscountShown};

// Each field, hidden ones included, is a result column of ordersSelect. The hidden keys give the
// codes of customer, warehouse and handler behind the names displayed.
const std::vector<GridColumn> orderColumns = {
    {.field = "kh_name", .caption = "客户名称", .width = 140},
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "ls_xsrq", .caption = "开单日期"},
    {.field = "ck_name", .caption = "出货仓库"},
    ui::totalColumn("ls_yfje", "订单金额", PriceRight::SalesPrice),
    {.field = "ls_qk", .caption = "已导入", .width = 50, .kind = ColumnKind::Number},
    {.field = "ls_checker", .caption = "审核人"},
    {.field = "ls_chkrq", .caption = "审核时间"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "a_name", .caption = "操作员"},
    {.field = "ls_note", .caption = "备注", .width = 140},
    {.field = "gl_djh2", .caption = "原始单号", .width = 110, .shown = &ui::originalNoColumnShown},
    hiddenColumn("id"), hiddenColumn("kh_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
};

// Fed by orderLinesSql. The hidden id is the order line's own, not the order's.
const std::vector<GridColumn> orderLineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 90},
    {.field = "color_name", .caption = "颜色", .width = 60},
    ui::priceColumn("ls_dj", "单价", PriceRight::SalesPrice),
    discount,
    quantityColumn("ls_cksl", "销售数量"),
    quantityColumn("ls_sl", "订单数量"),
    ui::totalColumn("ls_zje", "总金额", PriceRight::SalesPrice),
    {.field = "ls_bz", .caption = "备注", .width = 120},
    hiddenColumn("id"),
};

// Fed by detailSelect. Since lines of different orders stand side by side, each row repeats its
// order's number, date, customer, warehouse and handler.
const std::vector<GridColumn> detailColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "ls_xsrq", .caption = "日期"},
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "规格型号", .width = 90},
    {.field = "color_name", .caption = "颜色", .width = 60},
    quantityColumn("ls_cksl", "销售数量"),
    quantityColumn("ls_sl", "订单数量"),
    ui::priceColumn("ls_dj", "单价", PriceRight::SalesPrice),
    discount,
    ui::totalColumn("ls_zje", "总金额", PriceRight::SalesPrice),
    {.field = "kh_name", .caption = "客户名称", .width = 140},
    {.field = "ck_name", .caption = "仓库"},
    {.field = "u_name", .caption = "经办人"},
    hiddenColumn("id"),
};

// What both views filter on: the order's columns under the alias d.
const char* const ordersSelect =
    "SELECT d.id, d.gl_djh, d.ls_xsrq, d.ck_sn, c.ck_name, d.u_sn, u.u_name, d.kh_sn, g.kh_name, d.ls_yfje, "
    "coalesce(d.ls_qk,0) AS ls_qk, d.ls_checker, d.ls_chkrq, d.a_name, d.ls_note, d.gl_djh2 "
    "FROM qvd_xsd d LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qvd_user u ON u.u_sn=d.u_sn "
    "LEFT JOIN qvd_khxx g ON g.kh_sn=d.kh_sn ";

// The order is joined with an inner JOIN because the status and date conditions test d; the LEFT
// JOINs keep a line whose goods, customer, warehouse or handler record is missing. The text stops
// before WHERE, leaving room for the kind's conditions. Its aliases d, g, l and s are used in
// those fragments, so renaming one here breaks them.
const char* const detailSelect =
    "SELECT l.id, d.gl_djh, d.ls_xsrq, l.g_sn, s.g_name, l.dw_name, s.gg_name, s.color_name, l.ls_cksl, l.ls_sl, l.ls_dj, l.ls_dzl, "
    "l.ls_zje, g.kh_name, c.ck_name, u.u_name "
    "FROM qvd_xssp l JOIN qvd_xsd d ON d.gl_djh=l.gl_djh LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=d.u_sn LEFT JOIN qvd_khxx g ON g.kh_sn=d.kh_sn LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn ";

// Complete as it stands, unlike the two SELECTs above: its single parameter is the order number,
// and the lines come in the order of their ids.
const char* const orderLinesSql =
    "SELECT l.id, l.g_sn, s.g_name, l.dw_name, s.gg_name, s.color_name, l.ls_dj, l.ls_dzl, l.ls_cksl, l.ls_sl, l.ls_zje, l.ls_bz "
    "FROM qvd_xssp l LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

GridFooter totalSum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Total);
}

GridFooter quantitySum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Quantity);
}

} // namespace

// The filter fragments are raw SQL over the aliases of the SELECTs: goodsFields needs l and s,
// which only detailSelect has, while labelFields are bare result names. An order whose ls_qk is
// NULL counts as 0 and so as not imported; one with 1 fails that condition. The kind refers to
// this file's column vectors, so it must first be asked for after they are initialized.
const ui::OrderImportKind& salesOrderImportKind()
{
    static const ui::OrderImportKind kind{
        .form = "TF_Spxs_ImportDD",
        .title = "导入销售订单",
        .target = "XS",
        .orders = {.name = "cxGridDdView", .query = "Q_Cgd", .columns = orderColumns,
                   .footers = {GridFooter::count(QStringLiteral("kh_name")), totalSum("ls_yfje")}},
        .orderLines = {.name = "cxGridDdspView", .query = "Q_Cgsp2", .columns = orderLineColumns,
                       .footers = {GridFooter::count(QStringLiteral("g_sn")), quantitySum("ls_sl"), totalSum("ls_zje")}},
        .lines = {.name = "cxGridMxView", .query = "Q_Zjjh", .columns = detailColumns,
                  .footers = {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("ls_cksl"), quantitySum("ls_sl"), totalSum("ls_zje")}},
        .ordersSelect = ordersSelect,
        .ordersOrder = "ORDER BY d.id DESC",
        .orderLinesSelect = orderLinesSql,
        .linesSelect = detailSelect,
        .linesOrder = "ORDER BY d.gl_djh DESC, l.id DESC",
        .dateColumn = "d.ls_xsrq",
        .statusCondition = "d.ls_status=1",
        .notImported = "coalesce(d.ls_qk,0)=0",
        .keyFields = {"d.gl_djh", "g.kh_name", "g.kh_jm", "g.kh_sn"},
        .goodsFields = {"l.g_sn", "s.g_name", "s.g_jm"},
        .labelFields = {"gl_djh", "kh_name"},
        .warehouseCaption = nullptr,
        .keyCaption = "客户/单据号：",
        .fillWarehouses = nullptr,
        .wholeOrderTakesNumber = false,
    };
    return kind;
}

TF_Spxs_ImportDD::TF_Spxs_ImportDD(const shell::FormContext& c)
    : ui::OrderImport(c.db, c.session, salesOrderImportKind(), c.parent)
{
}

} // namespace tarv::sales
