/*
 * Runs the purchase return window: the shared document window configured for returns, plus a
 * button that returns a whole receipt. The constructor registers the remark box, adds the button
 * and installs the hooks that open the helper dialogs. For a whole return the click handler checks
 * the window, sets the session's formMode to cgth and runs TF_Jthcx; startWholeReturn reads that
 * mode to tell this route from a start elsewhere.
 */
#include "purchasing/cgth.h"

#include "foundation/db/dbo.h"
#include "foundation/documents/copylines.h"
#include "foundation/documents/kindhandles.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgth_pending.h"
#include "purchasing/formparts_p.h"
#include "purchasing/modidatejh.h"
#include "shell/shell.h"
#include "ui/currencyedit.h"
#include "ui/document/goodspicker.h"
#include "ui/document/linedialog.h"
#include "ui/listkit/keybox.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

namespace tarv::purchasing {

namespace {

using namespace foundation;
using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

// Only the unit price and the grand total carry the cost price right; amount and tax columns
// depend on costTaxShown instead. The hidden id and barcode stay in the row.
std::vector<GridColumn> returnLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "th_dj", .caption = "单价", .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Price},
        {.field = "th_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = discountShownWhenSet},
        {.field = "th_sl", .caption = "数量", .kind = ColumnKind::Quantity},
        {.field = "th_je", .caption = "金额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "th_tax", .caption = "税率", .width = 60, .kind = ColumnKind::Number, .shown = ui::costTaxShown},
        {.field = "th_taxdj", .caption = "含税单价", .kind = ColumnKind::Price, .shown = ui::costTaxShown},
        {.field = "th_taxje", .caption = "税额", .kind = ColumnKind::Total, .shown = ui::costTaxShown},
        {.field = "th_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::CostPrice, .kind = ColumnKind::Total},
        {.field = "th_bz", .caption = "备注", .width = 120},
        {.field = "id", .caption = "id", .visible = false},
        {.field = "g_sptm", .caption = "条码", .visible = false},
    };
}

} // namespace

const ui::DocumentWindowKind& returnWindowKind()
{
    // remarkCaller must match the text th that the constructor uses for the remark box and the
    // remarks dialog.
    static const ui::DocumentWindowKind kind{
        .prefix = "CT",
        .formName = "TF_Cgth",
        .caption = "采购退货",
        .pendingCaption = "待审核退货单",
        .module = "cggl",
        .addRight = 2,
        .newGoodsRight = 0,
        .settlementKind = "cg",
        .printKind = "cgth",
        .templateSetting = &SystemParameters::purchaseReturnReportTemplate,
        .remarkCaller = "th",
        .savedLogName = "采购退货单",
        .lineColumns = returnLineColumns,
        .linesStatement = nullptr,
        .pendingKind = returnPendingKind,
        .warehouseCaption = "出货仓库：",
        .dateCaption = "退货日期：",
        .addCaption = "添加商品(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .fixedSettlement = 1,
        .locksPartyWithLines = true,
        .addNeedsParty = true,
        .alwaysToday = true,
    };
    return kind;
}

TF_Cgth::TF_Cgth(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, returnWindowKind(), c.parent), forms_(c.forms)
{
    shell::registerRemarkBox(QStringLiteral("th"), tnote);
    btnZdth = new QPushButton(QStringLiteral("整单退货"));
    btnZdth->setObjectName(QStringLiteral("btnZdth"));
    addCommandButton(btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Cgth::btnZdthClick);

    ui::DocumentWindowHooks hooks;
    // The hooks are gathered in a local object and moved into the window at the end, so each must
    // be filled in before setHooks.
    addLineHooks(hooks, forms_, {.lineDialog = "TF_Cgth_Sele", .picker = "TF_Cgth_Add"});
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    hooks.partnerEditor = supplierEditor(forms_);
    hooks.remarks = [this] { shell::openDocumentRemarks(forms_, QStringLiteral("th")); };
    // Gives an empty string when the editor form cannot be had.
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateJh>(QStringLiteral("TF_ModiDateJh"));
        return editor ? editor->editHeader(QStringLiteral("cgth"), number) : QString();
    };
    // Without the dialog the result is false, so the audit does not count as done.
    hooks.auditDialog = [this](const QString& number) {
        auto* check = forms_.form<TF_Cgth_Check>(QStringLiteral("TF_Cgth_Check"));
        return check && check->check(number);
    };
    setHooks(std::move(hooks));
}

void TF_Cgth::showEvent(QShowEvent* event)
{
    ui::DocumentWindow::showEvent(event);
    // Checked again at each showing, after the base class has done its part.
    btnZdth->setEnabled(canAddGoods());
}

void TF_Cgth::btnZdthClick()
{
    if (!btnZdth->isEnabled()) return;
    Session& s = forms_.session();
    QString refusal;
    // The first condition met decides the message: with lines entered and no supplier, the user is
    // told only to save first. A query form that exists but is hidden does not refuse.
    if (hasLines()) refusal = QStringLiteral("请先保存本次的退货单据！");
    else if (tghs->text().trimmed().isEmpty()) refusal = QStringLiteral("请选择供货商！");
    else if (comCk->count() == 0) refusal = QStringLiteral("请选择仓库！");
    else if (comUser->count() == 0) refusal = QStringLiteral("请选择经办人！");
    else if (QDialog* centre = forms_.existing(QStringLiteral("TF_Jthcx")); centre && centre->isVisible())
        refusal = QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！");
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // The mode must be set before the form runs and cleared after it, or a later start from
    // elsewhere would be taken for one from this button. The lines and buttons are then refreshed.
    s.formMode = QStringLiteral("cgth");
    forms_.exec(QStringLiteral("TF_Jthcx"));
    s.formMode.clear();
    openGridViewData();
    showLineButtons();
}

// Copies from receipt to return and passes on the result of copyDocumentLines. Both numbers are
// strings, so swapping them would still compile.
int copyReceiptLinesToReturn(Db& db, const Session& s, const QString& receipt, const QString& number)
{
    return copyDocumentLines(db, s, foundation::kinds::purchaseReceipt(), receipt, foundation::kinds::purchaseReturn(), number);
}

// Refused when the window cannot be had; otherwise the window decides.
WholeReturn startWholeReturn(shell::FormRegistry& forms, const QString& number)
{
    auto* window = forms.form<TF_Cgth>(QStringLiteral("TF_Cgth"));
    if (!window) return WholeReturn::Refused;
    // Any mode other than cgth, an empty one included, counts as from the menu. The window also
    // gets a function that runs it through the registry.
    const bool fromMenu = forms.session().formMode != QLatin1String("cgth");
    return window->startWholeReturn(number, fromMenu, [&forms] { forms.exec(QStringLiteral("TF_Cgth")); });
}

} // namespace tarv::purchasing
