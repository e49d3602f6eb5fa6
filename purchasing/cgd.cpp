/*
 * Describes the purchase order window and wires it to the shared document window. A static kind
 * record supplies captions, rights and columns to the base constructor; the constructor then
 * gathers the callbacks for lines, staff, supplier, header and audit in one hooks object and hands
 * it over at the end. The callbacks reach other forms through the registry that forms_ refers to.
 * An audit goes from the confirmation question through checkDj to the shared audit function.
 */
#include "purchasing/cgd.h"

#include "foundation/documents/protocol.h"
#include "masterdata/masterdata.h"
#include "purchasing/cgd_add.h"
#include "purchasing/cgd_import.h"
#include "purchasing/cgd_modi.h"
#include "purchasing/cgd_pending.h"
#include "purchasing/cgd_query.h"
#include "purchasing/cgd_sele.h"
#include "purchasing/cgjh.h"
#include "purchasing/formparts_p.h"
#include "shell/shell.h"
#include "ui/document/pendingtab.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarv::purchasing {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;
using ui::hiddenColumn;

// No cell is edited in place: an order line changes through the line dialog.
std::vector<GridColumn> orderLineColumns()
{
    // The discount and the discounted price share one visibility test, so they appear and vanish
    // together; the four columns tested by costTaxShown do the same. Designated initializers must
    // follow the declaration order of GridColumn's members, so a new attribute cannot go just
    // anywhere in a row.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "jh_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "jh_dzl", .caption = "折扣", .width = 60, .kind = ColumnKind::Number, .shown = &discountShownWhenSet},
        {.field = "dj", .caption = "折后价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price, .shown = &discountShownWhenSet},
        {.field = "jh_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "jh_je", .caption = "金额", .kind = ColumnKind::Total, .shown = &ui::costTaxShown},
        {.field = "jh_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::costTaxShown},
        {.field = "jh_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = &ui::costTaxShown},
        {.field = "jh_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = &ui::costTaxShown},
        {.field = "jh_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "jh_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"), hiddenColumn("g_jm"), hiddenColumn("a_name"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"),
        hiddenColumn("jh_rksl"), hiddenColumn("jh_zsl"), hiddenColumn("g_sptm"),
    };
}

} // namespace

const ui::DocumentWindowKind& orderWindowKind()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. lineColumns and pendingKind name functions and do not call them here. The prefix CD
    // also stands in the picker, pending tab and query records of the order window, so change them
    // together.
    static const ui::DocumentWindowKind kind{
        .prefix = "CD",
        .formName = "TF_Cgd",
        .caption = "采购订单",
        .pendingCaption = "待审核采购订单",
        .module = "cggl",
        .addRight = 13,
        .newGoodsRight = 1,
        .settlementKind = "cg",
        .printKind = "cgd",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "采购订单",
        .lineColumns = orderLineColumns,
        .linesStatement = nullptr,
        .pendingKind = orderPendingKind,
        .dateCaption = "订购日期：",
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单，可以在“待审核\r\n\r\n采购订单”面板中，进行修改及审核操作！",
        .handOverKind = "cgjh",
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购订单查询”功能中取消审核！",
        .inOutMenu = {"从Excel导入采购订单(&E)", "导出采购订单到Excel(&X)"},
        .freightBoxes = false,
        .invoiceBoxes = false,
        .costTemplate = "cgd.fr3",
        .plainTemplate = "cgd2.fr3",
        .newGoodsOnAnyTab = true,
        .newGoodsModule = "qtcz",
    };
    return kind;
}

TF_Cgd::TF_Cgd(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, orderWindowKind(), c.parent), forms_(c.forms)
{
    ui::DocumentWindowHooks hooks;
    // The query tab, addLineHooks and the assignments below all work on this one object, so they
    // have to come before setHooks moves it away.
    query = ui::OrderQueryTab::addTo(*this, c.db, c.session, orderQueryShape, "采购订单查询", hooks);
    addLineHooks(hooks, forms_, {.lineDialog = "TF_Cgd_Sele", .picker = "TF_Cgd_Add", .excelImport = "TF_Cgd_Import", .newGoods = true});
    // The picker sets the employee it hands back, as it does for the receipt window.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    hooks.partnerEditor = supplierEditor(forms_);
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_Cgd_Modi>(QStringLiteral("TF_Cgd_Modi"));
        // A missing editor form gives an empty string, the same answer as a header that was not
        // saved.
        return editor ? editor->editHeader(number) : QString();
    };
    // The && stops at a No, so checkDj runs only after the question is confirmed; a refusal and a
    // failed audit both come back as false.
    hooks.auditDialog = [this](const QString& number) { return ui::msg().confirm(QString::fromUtf8(orderAuditQuestion)) && checkDj(number); };
    setHooks(std::move(hooks));
}

// The confirmation question sits in the audit hook, not here, so a direct call starts the audit at
// once. Callers get the result reduced to true or false.
bool TF_Cgd::checkDj(const QString& number)
{
    ui::MessagePrompter ask;
    return bool(foundation::auditDocument(forms_.dataModule().ADOConn, forms_.session(), number, ask));
}

} // namespace tarv::purchasing
