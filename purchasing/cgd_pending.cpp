#include "purchasing/cgd_pending.h"

#include "purchasing/formparts_p.h"

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

// An order whose supplier, warehouse or employee row is gone drops out of the list.
constexpr auto orderListSelect =
    "SELECT h.id, h.gl_djh, h.j_jhrq, g.ghs_name, c.ck_name, h.j_yfje, h.j_sfje, h.j_yfje-h.j_sfje-h.j_yhje AS wfje,"
    " h.a_name, u.u_name, h.gl_djh2, h.j_note, h.ghs_sn, h.ck_sn, h.u_sn, h.j_status, h.j_jsfs"
    " FROM qvd_cgd h"
    " INNER JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn"
    " INNER JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " INNER JOIN qvd_user u ON u.u_sn=h.u_sn"
    " WHERE h.j_status=0";

constexpr auto orderLineSelect =
    "SELECT l.id, l.gl_djh, l.g_sn, g.g_name, g.gg_name, g.color_name, l.dw_name, l.jh_dj, l.jh_dzl, l.jh_dj*l.jh_dzl AS dj,"
    " l.jh_sl, l.jh_je, l.jh_tax, l.jh_taxdj, l.jh_taxje, l.jh_zje, l.a_name, l.jh_bz, g.g_sccs, g.g_kc, g.g_bz,"
    " l.jh_rksl, l.jh_zsl, l.g_sptm"
    " FROM qvd_cgsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn"
    " WHERE l.gl_djh=? ORDER BY l.id";

} // namespace

const ui::PendingTabKind& orderPendingKind()
{
    static const ui::PendingTabKind kind{
        .prefix = "CD",
        .listQuery = "Q_Shdj",
        .lineQuery = "Q_Shsp",
        .listSelect = orderListSelect,
        .partyFields = {"g.ghs_name", "g.ghs_jm", "g.ghs_sn"},
        .keyFields = {"h.gl_djh", "c.ck_name", "c.ck_sn", "h.j_note"},
        .warehouseOperators = "c.ck_asn",
        .listOrder = {"h.j_jhrq", "h.gl_djh", "h.id"},
        .lineSelect = orderLineSelect,
        .numberField = "gl_djh",
        .dateField = "j_jhrq",
        .partyNameField = "ghs_name",
        .contractField = nullptr,
        .listColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "j_jhrq", .caption = "开单日期", .width = 80},
                {.field = "ghs_name", .caption = "供货商", .width = 140},
                {.field = "ck_name", .caption = "仓库名称", .width = 90},
                {.field = "j_yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "j_sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "u_name", .caption = "经办人"},
                {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &originalNoShown},
                {.field = "j_note", .caption = "备注", .width = 160},
                hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
                hiddenColumn("j_status"), hiddenColumn("j_jsfs"),
            },
        .listFooters =
            {
                GridFooter::count("gl_djh"),
                GridFooter::sum("j_yfje", ColumnKind::Amount),
                GridFooter::sum("j_sfje", ColumnKind::Amount),
            },
        .lineColumns =
            {
                {.field = "gl_djh", .caption = "单据号", .width = 110},
                {.field = "g_sn", .caption = "商品编号", .width = 90},
                {.field = "g_name", .caption = "商品名称", .width = 140},
                {.field = "gg_name", .caption = "规格型号"},
                {.field = "color_name", .caption = "颜色", .width = 60},
                {.field = "dw_name", .caption = "单位", .width = 50},
                {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
                {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
                {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price,
                 .shown = &discountShownWhenSet},
                {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
                {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
                {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
                {.field = "jh_taxje", .caption = "税金", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
                {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
                {.field = "a_name", .caption = "操作员"},
                {.field = "jh_bz", .caption = "备注", .width = 120},
                hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn("jh_rksl"),
                hiddenColumn("jh_zsl"), hiddenColumn("g_sptm"),
            },
        .lineFooters =
            {
                GridFooter::count("gl_djh"),
                GridFooter::sum("jh_zje", ColumnKind::Amount),
                GridFooter::sum("jh_sl", ColumnKind::Quantity),
                GridFooter::sum("jh_taxje", ColumnKind::Amount),
                GridFooter::sum("jh_je", ColumnKind::Amount),
            },
        // An order line changes only through the line dialog.
        .editable = {},
        .rightsModule = "cggl",
        .auditRight = 14,
        // No right of their own: whoever opens the window may change a pending order.
        .addLinesRight = 0,
        .deleteRight = 0,
        .listTitle = "待审核采购订单",
        .printColumns = {},
        .note = nullptr,
        .continuousPrint = false,
        .menuOnlyWithRows = true,
        .listPrint = false,
    };
    return kind;
}

} // namespace tarv::purchasing
