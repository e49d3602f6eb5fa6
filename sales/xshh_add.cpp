/*
 * Sets up the shared goods picker for exchanges and carries its staged rows over into exchange
 * lines. The kind record gives the picker its staging table, texts and switches, and names
 * copyStaged as the function that moves the operator's rows from qvd_tempspxf to qvd_xshhsp. From
 * staging to copy, ts_taxdj holds the taken-back price and ts_lsj the taken-back quantity, so the
 * query, the grid columns and the copy must agree on that reading.
 */
#include "sales/xshh_add.h"

#include "foundation/db/dbo.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QCheckBox>

namespace tarv::sales {

// stagedRows takes the operator's name as its one parameter and lists the newest row first. Its
// ts_dzl>0 test lets through the rows of the line editor, which stores 1 there, and the left join
// keeps a staged row even when its goods record is missing.
const ui::GoodsPickerKind salesExchangePicker = {
    .formName = "TF_Xshh_Add",
    .caption = "增加商品(商品销售)",
    .documentPrefix = "XH",
    .auditedPrefix = "XS",
    .defaultQuantity = false,
    .newGoods = false,
    .listFooter = "商品数：",
    .discountedPrice = false,
    .stagedWidth = 499,
    .salesLists = true,
    .partyCaption = "只显示当前客户的商品信息",
    .counter = "g_xspl",
    .closingQuestion = "所选商品还未保存，是否保存？",
    .eachThroughLineDialog = true,
    .warehouseBox = false,
    .negativeStockCounter = "g_cgpl",
    .stagingTable = "qvd_tempspxf",
    .stagedRows = "SELECT t.*, g.g_name, g.gg_name, g.color_name, g.dw_name, t.ts_dj*t.ts_dzl AS g_sj FROM qvd_tempspxf t "
                  "LEFT JOIN qvd_goods g ON g.g_sn=t.g_sn WHERE t.a_name=? AND t.ts_dzl>0 ORDER BY t.id DESC",
    .copyStaged = &copyExchangeStaging,
};

// Source and target columns pair up by position, so both lists must change together. Giving out 2
// at 30 and taking back 1 at 20 arrives as ls_dj 30, ls_dj2 20 and a net 40 in ls_zje, ls_zhje and
// ls_je. The staged rows are not deleted here.
int copyExchangeStaging(foundation::Db& db, const foundation::Session& s, const QString& number)
{
    // The price given out is also the line's tax price and the net amount its amount: an exchange
    // carries no tax.
    return foundation::execSql(db,
                               QStringLiteral("INSERT INTO qvd_xshhsp (gl_djh, g_sn, ls_dj, ls_taxdj, ls_sl, ls_dj2, ls_sl2, ls_zje, ls_zhje, "
                                              "ls_je, ls_dzl, ls_cbj, ls_zcb, ls_bz, a_name, ls_tax, ls_taxje) "
                                              "SELECT ?, g_sn, ts_dj, ts_dj, ts_sl, ts_taxdj, ts_lsj, ts_zje, ts_zje, ts_zje, 1, ts_cbj, ts_zcb, "
                                              "ts_note, a_name, 0, 0 FROM qvd_tempspxf WHERE a_name=? AND coalesce(g_sn,'')<>'' ORDER BY id"),
                               {number, s.operatorName});
}

TF_Xshh_Add::TF_Xshh_Add(const shell::FormContext& c)
    : GoodsPicker(c.db, c.session, salesExchangePicker, c.parent)
{
    // The base constructor has built the controls by now, so they can be renamed and given
    // columns.
    tsearch->setObjectName(QStringLiteral("tkey"));
    chkSupplier->setObjectName(QStringLiteral("chkKh"));
    cxGrid3->setColumns({
        {.field = "g_name", .caption = "商品名称", .width = 140, .fills = true},
        {.field = "dw_name", .caption = "单位", .width = 40},
        {.field = "gg_name", .caption = "规格型号", .width = 60},
        {.field = "ts_dj", .caption = "换出单价", .width = 70, .priceRight = ui::PriceRight::SalesPrice, .kind = ui::ColumnKind::Price},
        {.field = "ts_sl", .caption = "换出数量", .width = 60, .kind = ui::ColumnKind::Quantity},
        {.field = "ts_taxdj", .caption = "退回单价", .width = 70, .priceRight = ui::PriceRight::SalesPrice, .kind = ui::ColumnKind::Price},
        {.field = "ts_lsj", .caption = "退回数量", .width = 60, .kind = ui::ColumnKind::Quantity},
        {.field = "ts_zje", .caption = "总金额", .width = 90, .priceRight = ui::PriceRight::SalesPrice, .kind = ui::ColumnKind::Total},
    });
    // ts_zje is already net per row, so a row that takes back more than it gives out lowers this
    // sum.
    cxGrid3->setFooters({ui::GridFooter::count(QStringLiteral("g_name"), QStringLiteral("记录数：")),
                         ui::GridFooter::sum(QStringLiteral("ts_sl"), ui::ColumnKind::Quantity),
                         ui::GridFooter::sum(QStringLiteral("ts_lsj"), ui::ColumnKind::Quantity),
                         ui::GridFooter::sum(QStringLiteral("ts_zje"), ui::ColumnKind::Total)});
}

} // namespace tarv::sales
