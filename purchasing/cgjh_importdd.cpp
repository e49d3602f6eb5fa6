/*
 * Supplies the shared order import dialog with what it needs to bring audited purchase orders into
 * a receipt: SQL pieces, grid columns, footers and filter expressions. One mode lists orders with
 * the lines of an order, the other lists lines across orders. The table aliases in the select
 * texts tie them to the filter and sort expressions in the kind record, so these must be changed
 * together.
 */
#include "purchasing/cgjh_importdd.h"

#include "purchasing/formparts_p.h"
#include "ui/grid/grid.h"
#include "ui/listkit/combos.h"

#include <QComboBox>

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;
using ui::quantityColumn;

// Stands before the two line lists because they copy it while the file's globals are initialized,
// which runs from top to bottom.
const GridColumn discount{.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet};

const std::vector<GridColumn> orderColumns = {
    {.field = "ghs_name", .caption = "供货商名称", .width = 140},
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "j_jhrq", .caption = "开单日期"},
    {.field = "ck_name", .caption = "入库仓库"},
    ui::totalColumn("j_yfje", "订单金额", PriceRight::CostPrice),
    {.field = "j_qk", .caption = "已导入", .width = 50, .kind = ColumnKind::Number},
    {.field = "j_checker", .caption = "审核人"},
    {.field = "j_chkrq", .caption = "审核时间"},
    {.field = "u_name", .caption = "经办人"},
    {.field = "a_name", .caption = "操作员"},
    {.field = "j_note", .caption = "备注", .width = 140},
    {.field = "gl_djh2", .caption = "原始单号", .width = 110, .shown = &originalNoShown},
    hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
};

// The fields here all come from the select list of orderLinesSql; a further column needs its field
// added there too.
const std::vector<GridColumn> fromOrderLineColumns = {
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "产品规格", .width = 90},
    ui::priceColumn("jh_dj", "单价", PriceRight::CostPrice),
    discount,
    quantityColumn("jh_rksl", "采购数量"),
    quantityColumn("jh_sl", "订单数量"),
    ui::totalColumn("jh_zje", "总金额", PriceRight::CostPrice),
    hiddenColumn("id"),
};

// Rows of several orders are mixed here, so each one also carries its order's number, date,
// supplier and warehouse. The fields come from fromOrderLinesSelect.
const std::vector<GridColumn> fromOrderDetailColumns = {
    {.field = "gl_djh", .caption = "单据号", .width = 110},
    {.field = "j_jhrq", .caption = "日期"},
    {.field = "g_sn", .caption = "商品编号", .width = 90},
    {.field = "g_name", .caption = "商品名称", .width = 160},
    {.field = "dw_name", .caption = "单位", .width = 50},
    {.field = "gg_name", .caption = "产品规格", .width = 90},
    quantityColumn("jh_rksl", "采购数量"),
    quantityColumn("jh_sl", "订单数量"),
    ui::priceColumn("jh_dj", "单价", PriceRight::CostPrice),
    discount,
    ui::totalColumn("jh_zje", "总金额", PriceRight::CostPrice),
    {.field = "ghs_name", .caption = "供货商", .width = 140},
    {.field = "ck_name", .caption = "仓库"},
    hiddenColumn("id"),
};

// What both modes filter on: the order's columns under the alias d.
const char* const ordersSelect =
    "SELECT d.id, d.gl_djh, d.j_jhrq, d.ck_sn, c.ck_name, d.u_sn, u.u_name, d.ghs_sn, g.ghs_name, d.j_yfje, "
    "coalesce(d.j_qk,0) AS j_qk, d.j_checker, d.j_chkrq, d.a_name, d.j_note, d.gl_djh2 "
    "FROM qvd_cgd d LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn LEFT JOIN qvd_user u ON u.u_sn=d.u_sn "
    "LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn ";

// The inner join drops a line that has no order header, while the left joins keep lines whose
// warehouse, employee, supplier or goods record is missing. The text has no WHERE and ends in a
// space, so that conditions and the sort order can follow.
const char* const fromOrderLinesSelect =
    "SELECT l.id, d.gl_djh, d.j_jhrq, l.g_sn, s.g_name, l.dw_name, s.gg_name, l.jh_rksl, l.jh_sl, l.jh_dj, l.jh_dzl, l.jh_zje, "
    "g.ghs_name, c.ck_name "
    "FROM qvd_cgsp l JOIN qvd_cgd d ON d.gl_djh=l.gl_djh LEFT JOIN qvd_ckxx c ON c.ck_sn=d.ck_sn "
    "LEFT JOIN qvd_user u ON u.u_sn=d.u_sn LEFT JOIN qvd_ghsxx g ON g.ghs_sn=d.ghs_sn LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn ";

// The placeholder takes the order number. A line whose goods record is missing still appears, with
// a NULL name and specification.
const char* const orderLinesSql =
    "SELECT l.id, l.g_sn, s.g_name, l.dw_name, s.gg_name, l.jh_dj, l.jh_dzl, l.jh_rksl, l.jh_sl, l.jh_zje "
    "FROM qvd_cgsp l LEFT JOIN qvd_goods s ON s.g_sn=l.g_sn WHERE l.gl_djh=? ORDER BY l.id";

GridFooter totalSum(const char* field)
{
    return GridFooter::sum(QString::fromLatin1(field), ColumnKind::Total);
}

// An operator bound to warehouses gets only those whose ck_asn list holds the operator number,
// which is passed separately from the SQL text. The caption for all warehouses is passed only for
// an operator who is not bound.
void fillOrderImportWarehouses(QComboBox& box, foundation::Db& db, const foundation::Session& s)
{
    if (boundToWarehouses(s))
        ui::fillCodeComboWhere(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                               QStringLiteral("where ") + ui::listHoldsCondition(QStringLiteral("ck_asn")), {}, {s.operatorNo});
    else
        ui::fillCodeCombo(box, db, QStringLiteral("qvd_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"),
                          QString::fromUtf8(ui::allWarehousesCaption));
}

} // namespace

const ui::OrderImportKind& receiptOrderImportKind()
{
    // notImported reads a NULL j_qk as 0, so NULL and 0 pass and 1 does not. keyFields use the
    // aliases d and g, which both modes' selects have; goodsFields need l and s, which
    // ordersSelect lacks, so they fit only the line mode. Orders are sorted by descending number,
    // with the id deciding between equal numbers, and the lines of one order stay together in id
    // order.
    static const ui::OrderImportKind kind{
        .form = "TF_Cgjh_ImportDD",
        .title = "导入采购订单",
        .target = "CJ",
        .orders = {.name = "cxGridDdView", .query = "Q_Cgd3", .columns = orderColumns,
                   .footers = {GridFooter::count(QStringLiteral("ghs_name")), totalSum("j_yfje")}},
        .orderLines = {.name = "cxGridDdspView", .query = "Q_Cgsp3", .columns = fromOrderLineColumns,
                       .footers = {GridFooter::count(QStringLiteral("g_sn")), quantitySum("jh_sl"), totalSum("jh_zje")}},
        .lines = {.name = "cxGridMxView", .query = "Q_Zjjh", .columns = fromOrderDetailColumns,
                  .footers = {GridFooter::count(QStringLiteral("gl_djh")), quantitySum("jh_rksl"), quantitySum("jh_sl"), totalSum("jh_zje")}},
        .ordersSelect = ordersSelect,
        .ordersOrder = "ORDER BY d.gl_djh DESC, d.id DESC",
        .orderLinesSelect = orderLinesSql,
        .linesSelect = fromOrderLinesSelect,
        .linesOrder = "ORDER BY d.gl_djh DESC, l.id",
        .dateColumn = "d.j_jhrq",
        .statusCondition = "d.j_status=1",
        .notImported = "coalesce(d.j_qk,0)=0",
        .keyFields = {"d.gl_djh", "g.ghs_name", "g.ghs_jm", "g.ghs_sn"},
        .goodsFields = {"l.g_sn", "s.g_name", "s.g_jm"},
        .labelFields = {"gl_djh", "ck_name"},
        .warehouseCaption = "收货仓库：",
        .keyCaption = "供货商/单据号：",
        .fillWarehouses = fillOrderImportWarehouses,
    };
    return kind;
}

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(const shell::FormContext& c)
    : ui::OrderImport(c.db, c.session, receiptOrderImportKind(), c.parent)
{
}

} // namespace tarv::purchasing
