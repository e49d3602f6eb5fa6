/*
 * Sets up the shared document window for sales orders through descriptions and hooks instead of
 * overridden methods. The constructor first adds the query tab, then fills the hooks for lines,
 * staff, customer, header and audit, and finally hands them to the base window. Helper forms are
 * fetched from the registry by name at the moment a hook runs. An audit goes from the confirming
 * question through checkDj to the foundation's audit routine.
 */
#include "sales/spdd.h"

#include "foundation/documents/protocol.h"
#include "masterdata/documentlines.h"
#include "sales/spdd_modi.h"
#include "sales/spdd_pending.h"
#include "sales/spxs.h"
#include "ui/document/orderquery.h"
#include "ui/document/pendingtab.h"
#include "ui/messages.h"

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;
using ui::hiddenColumn;

// No cell is edited in place: an order line changes through the line dialog.
std::vector<GridColumn> orderLineColumns()
{
    // The discount columns share one visibility test and the tax columns another, so each group
    // appears or disappears as a whole. The hidden columns at the end keep their fields in the
    // grid's description without showing them.
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "ls_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &ui::retailColumnShown},
        {.field = "ls_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
        {.field = "ls_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesDiscountShown},
        {.field = "dj", .caption = "折后价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = &ui::salesDiscountShown},
        {.field = "ls_sl", .caption = "订单数量", .kind = ColumnKind::Quantity},
        {.field = "ls_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = &ui::salesPricedTaxShown},
        {.field = "ls_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = &ui::salesPricedTaxShown},
        {.field = "ls_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price,
         .shown = &ui::salesPricedTaxShown},
        {.field = "ls_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total,
         .shown = &ui::salesPricedTaxShown},
        {.field = "ls_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "ls_bz", .caption = "备注", .width = 120},
        hiddenColumn("id"), hiddenColumn("g_jm"), hiddenColumn("a_name"), hiddenColumn("g_sccs"), hiddenColumn("g_kc"),
        hiddenColumn("ls_zsl"), hiddenColumn("g_sptm"), hiddenColumn("t_zp"),
    };
}

// Right 20 is the last of three neighbouring rights in module xsgl: the window kind uses 18 for
// adding, the pending tab 19 for auditing, and this shape 20 for cancelling.
const ui::OrderQueryShape queryShape{
    .prefix = "XD",
    .partyCaption = "客户名称",
    .partyLineCaption = "客户名称",
    .keyCaption = "单据号/备注/客户信息：",
    .payableCaption = "应收金额",
    .paidCaption = "实收金额",
    .movedCaption = "销售数量",
    .priceRight = PriceRight::SalesPrice,
    .taxShown = &ui::salesPricedTaxShown,
    .discountShown = &ui::salesDiscountShown,
    .originalNoShown = &ui::originalNoColumnShown,
    .rightsModule = "xsgl",
    .cancelRight = 20,
};

} // namespace

const ui::OrderQueryShape& salesOrderQueryShape()
{
    return queryShape;
}

const ui::DocumentWindowKind& salesOrderWindowKind()
{
    // The two save questions quote the captions of the pending tab and the query tab, so renaming
    // a tab means changing these texts too. The pending kind is given as a function, not as a
    // finished object. Unlike the sale, the order names no template setting, no remark caller and
    // no lines statement of its own.
    static const ui::DocumentWindowKind kind{
        .prefix = "XD",
        .formName = "TF_Spdd",
        .caption = "销售订单",
        .pendingCaption = "待审核销售订单",
        .module = "xsgl",
        .addRight = 18,
        .newGoodsRight = 18,
        .settlementKind = "xs",
        .printKind = "spdd",
        .templateSetting = nullptr,
        .remarkCaller = nullptr,
        .savedLogName = "销售订单",
        .lineColumns = orderLineColumns,
        .linesStatement = nullptr,
        .pendingKind = salesOrderPendingKind,
        .warehouseCaption = "出货仓库：",
        .dateCaption = "开单日期：",
        .addCaption = "商品添加(F2)",
        .lineMenu = {"增加商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售订单，可以在“待审核\r\n\r\n销售订单”面板中，进行修改及审核操作！",
        .handOverKind = "spxs",
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售订单查询”功能中取消审核！",
        .inOutMenu = {"从Excel导入商品销售单(&E)", "导出商品销售单到Excel(&X)"},
        .freightBoxes = false,
        .invoiceBoxes = false,
        .costTemplate = "xsd.fr3",
        .plainTemplate = "xsd2.fr3",
        .salesPriceTemplates = true,
        .scanCutsAtComma = true,
    };
    return kind;
}

// The hooks capture this and reach the registry through forms_, so the registry must outlive the
// window.
TF_Spdd::TF_Spdd(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, salesOrderWindowKind(), c.parent), forms_(c.forms)
{
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));

    ui::DocumentWindowHooks hooks;
    // This has to come before the activated hook is replaced below, because that hook takes over
    // the one found here and calls it.
    query = ui::OrderQueryTab::addTo(*this, c.db, c.session, queryShape, "销售订单查询", hooks);
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Spdd_Sele", .picker = "TF_Spdd_Add", .excelImport = "TF_Spdd_Import"});
    // The picker opens for the order too, but the order reads nothing back from it.
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind()); };
    hooks.partnerEditor = salesCustomerEditor(forms_);
    // A form the registry cannot supply gives an empty number, which reads the same as an edit
    // that was not saved.
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_Spdd_Modi>(QStringLiteral("TF_Spdd_Modi"));
        return editor ? editor->editHeader(number) : QString();
    };
    // Answering no ends the expression before checkDj runs, so the hook returns true only for an
    // order that was really audited.
    hooks.auditDialog = [this](const QString& number) {
        return ui::msg().confirm(QString::fromUtf8(salesOrderAuditQuestion)) && checkDj(number);
    };
    // The previous hook is copied into the lambda before the assignment replaces it. Assigning
    // followCustomerSalesmen directly, as the sale does, would lose the reset of the query tab.
    hooks.activated = [resetQuery = hooks.activated, followSalesmen = ui::followCustomerSalesmen(*this, c.db, c.session)] {
        resetQuery();
        followSalesmen();
    };
    // The local hooks are moved away here, so a hook assigned after this line would not reach the
    // window.
    setHooks(std::move(hooks));
}

// Asks no opening question of its own: the confirmation sits in the audit hook, and a direct
// caller goes straight to the audit. The prompter lets the audit routine put questions while it
// runs, and its result is reduced to audited or not.
bool TF_Spdd::checkDj(const QString& number)
{
    ui::MessagePrompter ask;
    return bool(foundation::auditDocument(forms_.dataModule().ADOConn, forms_.session(), number, ask));
}

} // namespace tarv::sales
