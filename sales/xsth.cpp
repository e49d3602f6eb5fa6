/*
 * Runs the window in which a customer's goods come back. salesReturnWindowKind() describes the
 * return as data for the shared DocumentWindow, and the constructor adds the hooks that open the
 * line dialog, the picker, the header editor and the audit check through the form registry. A
 * whole sale can be returned instead: btnZdthClick() puts the session into mode "xsth" and runs
 * the sales query centre, and startSalesWholeReturn() hands a sale number to the window. That
 * function reads the mode to learn who asked, so it has to be set before the centre opens.
 */
#include "sales/xsth.h"

#include "masterdata/documentlines.h"
#include "masterdata/masterdata.h"
#include "sales/modidatexs.h"
#include "sales/spxs_pending.h"
#include "sales/spxs.h"
#include "sales/xsth_check.h"
#include "ui/currencyedit.h"
#include "ui/listkit/combos.h"
#include "ui/listkit/keybox.h"
#include "ui/listkit/partnerchooser.h"
#include "ui/messages.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tarv::sales {

namespace {

using ui::ColumnKind;
using ui::GridColumn;
using ui::PriceRight;

// The retail, discount and tax columns depend on a function in .shown; where salesPricedTaxShown
// hides th_je and the tax fields, th_dj and th_zje still give price and total. Hidden id and
// g_sptm stay in the grid as data.
std::vector<GridColumn> salesReturnLineColumns()
{
    return {
        {.field = "g_sn", .caption = "商品编号", .width = 90},
        {.field = "g_name", .caption = "商品名称", .width = 160},
        {.field = "dw_name", .caption = "单位", .width = 50},
        {.field = "gg_name", .caption = "规格型号", .width = 90},
        {.field = "color_name", .caption = "颜色", .width = 60},
        {.field = "th_lsj", .caption = "零售价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = ui::retailColumnShown},
        {.field = "th_dj", .caption = "单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price},
        {.field = "th_dzl", .caption = "打折率", .width = 60, .kind = ColumnKind::Number, .shown = ui::salesDiscountShown},
        {.field = "th_sl", .caption = "数量", .kind = ColumnKind::Quantity},
        {.field = "th_je", .caption = "金额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = ui::salesPricedTaxShown},
        {.field = "th_tax", .caption = "税率", .width = 60, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Number, .shown = ui::salesPricedTaxShown},
        {.field = "th_taxdj", .caption = "含税单价", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Price, .shown = ui::salesPricedTaxShown},
        {.field = "th_taxje", .caption = "税额", .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total, .shown = ui::salesPricedTaxShown},
        {.field = "th_zje", .caption = "总金额", .width = 90, .priceRight = PriceRight::SalesPrice, .kind = ColumnKind::Total},
        {.field = "th_bz", .caption = "备注", .width = 120},
        {.field = "id", .caption = "id", .visible = false},
        {.field = "g_sptm", .caption = "条码", .visible = false},
    };
}

} // namespace

const ui::DocumentWindowKind& salesReturnWindowKind()
{
    // Built on the first call and kept for the whole run, so the reference handed to the base
    // class stays valid. The prefix "XT" stands in salesReturnPendingKind() and salesReturnPicker
    // too; change them together.
    static const ui::DocumentWindowKind kind{
        .prefix = "XT",
        .formName = "TF_Xsth",
        .caption = "顾客退货",
        .pendingCaption = "待审核退货单",
        .module = "xsgl",
        .addRight = 2,
        .newGoodsRight = 0,
        .settlementKind = "xs",
        .printKind = "xsth",
        .templateSetting = &foundation::SystemParameters::salesReturnReportTemplate,
        .remarkCaller = "xsth",
        .savedLogName = "销售退货单",
        .lineColumns = salesReturnLineColumns,
        .linesStatement = nullptr,
        .pendingKind = salesReturnPendingKind,
        .warehouseCaption = "退货仓库：",
        .dateCaption = "退货日期：",
        .addCaption = "添加商品(F2)",
        .lineMenu = {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)"},
        .pendingSaveQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n退货单”面板中，进行修改及审核操作！",
        .receiptExtras = false,
        .fixedSettlement = 1,
        .locksPartyWithLines = true,
        .addNeedsParty = true,
        .alwaysToday = true,
        .auditSaveQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“销售退货查询”功能中取消审核！",
        .tabCaption = "销售退货",
        .noWarehouseText = "请添加仓库信息！",
        .partyAdd = false,
    };
    return kind;
}

TF_Xsth::TF_Xsth(const shell::FormContext& c)
    : ui::DocumentWindow(c.db, c.session, salesReturnWindowKind(), c.parent), db_(c.db), forms_(c.forms)
{
    // The return's own names of the shared boxes.
    tghs->setObjectName(QStringLiteral("tkh"));
    jsn->setObjectName(QStringLiteral("gldjh"));
    tsfje->setObjectName(QStringLiteral("tssje"));
    // The key equals remarkCaller in the window kind; both must change together.
    shell::registerRemarkBox(QStringLiteral("xsth"), tnote);
    btnZdth = new QPushButton(QStringLiteral("整单退货(F7)"));
    btnZdth->setObjectName(QStringLiteral("btnZdth"));
    addCommandButton(btnZdth);
    connect(btnZdth, &QPushButton::clicked, this, &TF_Xsth::btnZdthClick);

    // The hooks are gathered here and moved into the base in one go, so nothing may be added to
    // this object after setHooks().
    ui::DocumentWindowHooks hooks;
    masterdata::addLineHooks(hooks, forms_, {.lineDialog = "TF_Xsth_Sele", .picker = "TF_Xsth_Add"});
    hooks.staffPicker = [this] { shell::pickStaff(forms_, documentKind(), *comUser); };
    // An empty number counts as not edited, and the customer editor is not opened for it.
    hooks.partnerEditor = [this](const QString& number) { return !number.isEmpty() && masterdata::editCustomer(forms_, number); };
    hooks.headerEditor = [this](const QString& number) {
        auto* editor = forms_.form<TF_ModiDateXs>(QStringLiteral("TF_ModiDateXs"));
        // Without the form the answer is an empty text, the same type the editor itself returns.
        return editor ? editor->editHeader(QStringLiteral("xsth"), number) : QString();
    };
    hooks.auditDialog = [this](const QString& number) {
        auto* check = forms_.form<TF_Xsth_Check>(QStringLiteral("TF_Xsth_Check"));
        return check && check->check(number);
    };
    hooks.activated = ui::followCustomerSalesmen(*this, c.db, c.session);
    setHooks(std::move(hooks));
}

void TF_Xsth::showEvent(QShowEvent* event)
{
    ui::DocumentWindow::showEvent(event);
    // Asked again at each show instead of once in the constructor, so the button follows what
    // canAddGoods() says at that time.
    btnZdth->setEnabled(canAddGoods());
}

void TF_Xsth::keyPressEvent(QKeyEvent* event)
{
    // With the add commands only, and not while the customer panel has the keys.
    if (event->key() == Qt::Key_F7 && !RzPanelGhs->isVisible()) {
        // F7 is consumed even while the button is disabled; it reaches the base class only while
        // the customer panel is visible.
        if (btnZdth->isEnabled()) btnZdthClick();
        return;
    }
    ui::DocumentWindow::keyPressEvent(event);
}

void TF_Xsth::btnZdthClick()
{
    // The method is public and can be called without the button, so the enabled state is tested
    // here as well.
    if (!btnZdth->isEnabled()) return;
    foundation::Session& s = forms_.session();
    QString refusal;
    // Only the first refusal that applies is shown. With no warehouse and no customer, for
    // example, the operator reads about the warehouse first. A query centre already on screen is
    // refused too, because it was not opened in return mode by this click.
    if (comCk->count() == 0) refusal = QStringLiteral("请添加仓库信息！");
    else if (hasLines()) refusal = QStringLiteral("请先保存本次的退货单据！");
    else if (tghs->text().trimmed().isEmpty()) refusal = QStringLiteral("请选择客户！");
    else if (QDialog* centre = forms_.existing(QStringLiteral("TF_Xsdjcx")); centre && centre->isVisible())
        refusal = QStringLiteral("“销售单据查询”已经打开，请先关闭“顾客退货”窗口再选择退货单据！");
    if (!refusal.isEmpty()) {
        ui::msg().notice(refusal);
        return;
    }
    // exec() returns after the centre has closed, so the mode covers just that run. Left set, it
    // would make a later start from the menu look like one from this window.
    s.formMode = QStringLiteral("xsth");
    forms_.exec(QStringLiteral("TF_Xsdjcx"));
    s.formMode.clear();
    // The centre may have put the lines of a sale into this return, so the grid is read again
    // before the line buttons are brought up to date.
    openGridViewData();
    showLineButtons();
}

ui::WholeReturn startSalesWholeReturn(shell::FormRegistry& forms, const QString& number)
{
    auto* window = forms.form<TF_Xsth>(QStringLiteral("TF_Xsth"));
    if (!window) return ui::WholeReturn::Refused;
    // During btnZdthClick() the mode is "xsth" and fromMenu is false; with the mode cleared it is
    // true. The window gets the callback to open itself when it was not the one that asked.
    const bool fromMenu = forms.session().formMode != QLatin1String("xsth");
    return window->startWholeReturn(number, fromMenu, [&forms] { forms.exec(QStringLiteral("TF_Xsth")); });
}

} // namespace tarv::sales
