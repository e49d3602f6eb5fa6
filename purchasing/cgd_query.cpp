#include "purchasing/cgd_query.h"

#include "purchasing/formparts_p.h"
#include "ui/document/querytab.h"
#include "ui/grid/grid.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::GridFooter;
using ui::PriceRight;
using ui::hiddenColumn;

constexpr auto documentsSelect =
    "SELECT h.id, h.gl_djh, h.j_jhrq, g.ghs_name, c.ck_name, h.j_yfje, h.j_sfje, h.j_checker, h.j_chkrq, h.gl_djh2, h.a_name,"
    " u.u_name, h.j_note, h.ghs_sn, h.ck_sn, h.u_sn"
    " FROM qvd_cgd h"
    " LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " WHERE h.j_status=1";

constexpr auto documentLinesSelect =
    "SELECT l.*, l.jh_dj*l.jh_dzl AS dj, g.g_name, g.gg_name, g.color_name, g.g_sccs, g.g_kc, g.g_bz"
    " FROM qvd_cgsp l LEFT JOIN qvd_goods g ON g.g_sn=l.g_sn WHERE 1=1";

constexpr auto auditedLinesSelect =
    "SELECT l.id, h.j_jhrq, l.gl_djh, l.g_sn, d.g_name, l.jh_dj, l.jh_dzl, l.jh_tax, l.jh_taxdj, l.jh_je, l.jh_taxje, l.jh_rksl,"
    " l.jh_sl, l.jh_zje, l.dw_name, d.gg_name, g.ghs_name, c.ck_name, u.u_name, h.j_checker, h.j_chkrq, h.j_kmmc, h.j_note, l.jh_bz"
    " FROM qvd_cgsp l"
    " JOIN qvd_cgd h ON h.gl_djh=l.gl_djh AND h.j_status=1"
    " LEFT JOIN qvd_ghsxx g ON g.ghs_sn=h.ghs_sn"
    " LEFT JOIN qvd_ckxx c ON c.ck_sn=h.ck_sn"
    " LEFT JOIN qvd_user u ON u.u_sn=h.u_sn"
    " LEFT JOIN qvd_goods d ON d.g_sn=l.g_sn"
    " WHERE 1=1";

std::vector<GridColumn> auditedOrderColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "j_jhrq", .caption = "开单日期", .width = 80},
        {.field = "ghs_name", .caption = "供货商", .width = 140},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "j_yfje", .caption = "应付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "j_sfje", .caption = "实付金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "j_checker", .caption = "审核人"},
        {.field = "j_chkrq", .caption = "审核日期", .width = 80},
        {.field = "gl_djh2", .caption = "原始单号", .width = 100, .shown = &originalNoShown},
        {.field = "a_name", .caption = "操作员"},
        {.field = "u_name", .caption = "经办人"},
        {.field = "j_note", .caption = "备注", .width = 160},
        hiddenColumn("id"), hiddenColumn("ghs_sn"), hiddenColumn("ck_sn"), hiddenColumn("u_sn"),
    };
}

std::vector<GridColumn> auditedOrderLineColumns()
{
    return {
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 140},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
        {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = &discountShownWhenSet},
        {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税金", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "jh_rksl", .caption = "采购数量", .kind = ColumnKind::Quantity},
        {.field = "a_name", .caption = "操作员"},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"), hiddenColumn("g_bz"), hiddenColumn("jh_zsl"),
        hiddenColumn("g_sptm"),
    };
}

std::vector<GridColumn> auditedOrderDetailColumns()
{
    return {
        {.field = "j_jhrq", .caption = "开单日期", .width = 80},
        {.field = "gl_djh", .caption = "单据号", .width = 110},
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 140},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税额", .kind = ColumnKind::Amount, .shown = &ui::costTaxShown},
        {.field = "jh_rksl", .caption = "采购数量", .kind = ColumnKind::Quantity},
        {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "jh_zje", .caption = "总金额", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Amount},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号"},
        {.field = "ghs_name", .caption = "供货商名称", .width = 140},
        {.field = "ck_name", .caption = "仓库名称", .width = 90},
        {.field = "u_name", .caption = "经办人"},
        {.field = "j_checker", .caption = "审核人"},
        {.field = "j_chkrq", .caption = "审核日期", .width = 80},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"),
    };
}

} // namespace

const ui::QueryTabKind& orderQueryKind()
{
    static const ui::QueryTabKind kind{
        .prefix = "CD",
        .dateColumn = "h.j_jhrq",
        .keyCaption = "单据号/备注/供货商信息：",
        .views = {
            {.radio = "rDjb",
             .caption = "单据表",
             .panel = "RzPanel_Djb",
             .list = {.name = "cxGrid31View",
                      .query = "Q_Cgd",
                      .columns = auditedOrderColumns(),
                      .footers = {GridFooter::count("gl_djh"), GridFooter::sum("j_yfje", ColumnKind::Amount),
                                  GridFooter::sum("j_sfje", ColumnKind::Amount)}},
             .select = documentsSelect,
             .tail = " ORDER BY h.id DESC",
             .keyFields = {"h.gl_djh", "h.j_note", "g.ghs_name", "g.ghs_jm", "g.ghs_sn"},
             .detail = ui::QueryDetail{
                 .grid = {.name = "cxGrid32View",
                          .query = "Q_Cgsp",
                          .columns = auditedOrderLineColumns(),
                          .footers = {GridFooter::count("gl_djh"), GridFooter::sum("jh_zje", ColumnKind::Amount),
                                      GridFooter::sum("jh_sl", ColumnKind::Quantity), GridFooter::sum("jh_taxje", ColumnKind::Amount),
                                      GridFooter::sum("jh_je", ColumnKind::Amount), GridFooter::sum("jh_rksl", ColumnKind::Quantity)}},
                 .caption = "单据的详细信息：",
                 .label = "LMsg",
                 .labelFields = {"ghs_name"},
                 .select = documentLinesSelect},
             .documents = true},
            {.radio = "rMxb",
             .caption = "明细表",
             .panel = "RzPanel_Mxb",
             .list = {.name = "cxGrid33View",
                      .query = "Q_Cgsp2",
                      .columns = auditedOrderDetailColumns(),
                      .footers = {GridFooter::count("j_jhrq"), GridFooter::sum("jh_sl", ColumnKind::Quantity),
                                  GridFooter::sum("jh_zje", ColumnKind::Amount), GridFooter::sum("jh_je", ColumnKind::Amount),
                                  GridFooter::sum("jh_taxje", ColumnKind::Amount), GridFooter::sum("jh_rksl", ColumnKind::Quantity)}},
             .select = auditedLinesSelect,
             .tail = " ORDER BY l.gl_djh DESC, l.id DESC",
             .keyFields = {"l.gl_djh", "h.j_note", "g.ghs_sn", "g.ghs_name", "g.ghs_jm", "l.jh_bz", "d.g_name", "d.g_jm", "l.g_sn",
                           "d.gg_name"}},
        },
        .cancelRight = 15,
        .cancelQuestion = orderCancelQuestion,
        .cancelOnlyDocuments = orderCancelOnlyDocumentsText,
    };
    return kind;
}

OrderQueryTab::OrderQueryTab(foundation::Db& db, foundation::Session& s, QWidget* parent)
    : ui::QueryTab(db, s, orderQueryKind(), parent)
{
    comCk3 = warehouses;
    tKey3 = key;
    btnSearch3 = findChild<QPushButton*>(QStringLiteral("btnSearch3"));
    rDjb = viewButton(0);
    rMxb = viewButton(1);
    RzPanel_Djb = findChild<QWidget*>(QStringLiteral("RzPanel_Djb"));
    cxGrid31View = listGrid(0);
    LMsg = findChild<QLabel*>(QStringLiteral("LMsg"));
    cxGrid32View = detailGrid(0);
    RzPanel_Mxb = findChild<QWidget*>(QStringLiteral("RzPanel_Mxb"));
    cxGrid33View = listGrid(1);
    btn_Chakan3 = findChild<QPushButton*>(QStringLiteral("btn_Chakan3"));
    btn_Export3 = findChild<QPushButton*>(QStringLiteral("btn_Export3"));
    btn_UnChk = findChild<QPushButton*>(QStringLiteral("btn_UnChk"));
    btn_Exit3 = findChild<QPushButton*>(QStringLiteral("btn_Exit3"));
}

} // namespace tarv::purchasing
